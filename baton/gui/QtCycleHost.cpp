/*
 * Carries the upload cycle's calls from its thread to the window thread. Indicator setters change
 * a shared CycleIndicators under mutex_, and the first change since the last flush posts one
 * queued scheduleFlush. The single-shot timer then emits a copy no sooner than 40 ms after the
 * previous emission. DoRaw and ClearedWithoutUpload post servePending to the window thread and
 * block on callDone_ until the call has run or closing refuses it. servePending parks a call while
 * beginWork/endWork work is open, and endWork re-posts it.
 */
#include "baton/gui/QtCycleHost.h"

#include "platform/widgets/WinText.h"

#include <QMetaObject>

#include <algorithm>

namespace veltrona {

namespace {
// 25 indicator updates a second at most.
constexpr int FlushIntervalMs = 40;
} // namespace

QtCycleHost::QtCycleHost(QObject* parent) : QObject(parent) {
    // Single-shot: each flush has to be scheduled again by scheduleFlush.
    flushTimer_.setSingleShot(true);
    connect(&flushTimer_, &QTimer::timeout, this, &QtCycleHost::flush);
    // Started here so that the first flush, once 40 ms have passed since construction, runs
    // without delay.
    sinceFlush_.start();
}

QtCycleHost::~QtCycleHost() {
    // Marks the host as closing and wakes a waiting synchronised call so that it ends refused.
    shutDown();
}

template <typename Change> void QtCycleHost::change(Change&& apply) {
    bool post = false;
    {
        std::lock_guard lock(mutex_);
        apply(indicators_);
        // Only the first change after a flush posts. Later changes ride on the same pending flush,
        // so a burst of setters costs one queued call.
        post = !flushPosted_;
        flushPosted_ = true;
    }
    if (post)
        QMetaObject::invokeMethod(
            this, [this] { scheduleFlush(); }, Qt::QueuedConnection);
}

void QtCycleHost::scheduleFlush() {
    const qint64 waited = sinceFlush_.elapsed();
    // For example, 15 ms since the last flush gives a 25 ms delay, and 50 ms gives 0.
    const int delay = waited >= FlushIntervalMs ? 0 : FlushIntervalMs - static_cast<int>(waited);
    // A timer that is already running keeps its earlier deadline.
    if (!flushTimer_.isActive())
        flushTimer_.start(delay);
}

void QtCycleHost::flush() {
    CycleIndicators copy;
    {
        std::lock_guard lock(mutex_);
        copy = indicators_;
        // Beeps and bringToFront are one-off events, reset once copied so each is emitted once;
        // the other fields persist. Clearing flushPosted_ lets the next change post again.
        indicators_.beeps = 0;
        indicators_.bringToFront = false;
        flushPosted_ = false;
    }
    // Restarted after the copy so that the next delay counts from this emission.
    sinceFlush_.restart();
    emit indicatorsChanged(copy);
}

CycleIndicators QtCycleHost::indicators() const {
    std::lock_guard lock(mutex_);
    return indicators_;
}

void QtCycleHost::SetLed(IndicatorColour colour) {
    change([&](CycleIndicators& s) { s.led = colour; });
    // Past the cable search the cycle turns the LED yellow: the port problem is solved.
    if (colour != IndicatorColour::Red)
        setPortNotice("");
}

void QtCycleHost::SetIdLabel(const std::string& text) {
    change([&](CycleIndicators& s) { s.idLabel = text; });
}

void QtCycleHost::SetIdLabelColour(IndicatorColour colour) {
    change([&](CycleIndicators& s) { s.idColour = colour; });
}

void QtCycleHost::SetVersionLabel(const std::string& text) {
    change([&](CycleIndicators& s) { s.versionLabel = text; });
}

void QtCycleHost::SetDateLabel(const std::string& text, IndicatorColour colour) {
    change([&](CycleIndicators& s) {
        s.dateLabel = text;
        s.dateColour = colour;
    });
}

void QtCycleHost::SetTimeLabel(const std::string& text, IndicatorColour colour) {
    change([&](CycleIndicators& s) {
        s.timeLabel = text;
        s.timeColour = colour;
    });
}

void QtCycleHost::SetClockWarningVisible(bool visible) {
    change([&](CycleIndicators& s) { s.clockWarning = visible; });
}

void QtCycleHost::SetNoDataVisible(bool visible) {
    change([&](CycleIndicators& s) { s.noData = visible; });
}

void QtCycleHost::SetGauge(int position, int maximum) {
    change([&](CycleIndicators& s) {
        s.gaugePosition = position;
        s.gaugeMaximum = maximum;
    });
}

void QtCycleHost::SetGaugeColour(IndicatorColour colour) {
    change([&](CycleIndicators& s) { s.gaugeColour = colour; });
}

void QtCycleHost::SetCaption(const std::string& caption) {
    change([&](CycleIndicators& s) { s.caption = caption; });
}

void QtCycleHost::SetStatusText(const std::string& text) {
    // The status text skips the flush; the window reads it through statusText().
    std::lock_guard lock(mutex_);
    statusText_ = text;
}

std::string QtCycleHost::statusText() const {
    std::lock_guard lock(mutex_);
    return statusText_;
}

void QtCycleHost::setPortNotice(const std::string& text) {
    std::lock_guard lock(mutex_);
    portNotice_ = text;
}

std::string QtCycleHost::portNotice() const {
    std::lock_guard lock(mutex_);
    return portNotice_;
}

void QtCycleHost::Beep() {
    change([](CycleIndicators& s) { ++s.beeps; });
}

void QtCycleHost::BringToFront() {
    change([](CycleIndicators& s) { s.bringToFront = true; });
}

void QtCycleHost::SetIdDialogNumber(const std::string& text) {
    emit idDialogNumberChanged(widgets::toQt(text));
}

void QtCycleHost::IdButtonRead(const std::string& id) {
    emit idButtonRead(widgets::toQt(id));
}

void QtCycleHost::publishBatonSettings(const BatonSettings& settings) {
    std::lock_guard lock(mutex_);
    // The whole struct is replaced under mutex_, so ReadBatonSettings always returns one complete
    // copy.
    batonSettings_ = settings;
}

BatonSettings QtCycleHost::ReadBatonSettings() {
    std::lock_guard lock(mutex_);
    return batonSettings_;
}

void QtCycleHost::DoRaw() {
    synchronised(CallKind::DoRaw, std::string());
}

void QtCycleHost::ClearedWithoutUpload(const std::string& idLabel) {
    synchronised(CallKind::Cleared, idLabel);
}

void QtCycleHost::synchronised(CallKind kind, const std::string& idLabel) {
    Call call{kind, idLabel};
    std::unique_lock lock(mutex_);
    if (closing_)
        throw SynchronisedCallRefused();
    // pending_ points at a Call on this stack frame; the wait below does not end while the call is
    // running, and the pointer is cleared before the frame goes.
    pending_ = &call;
    QMetaObject::invokeMethod(
        this, [this] { servePending(); }, Qt::QueuedConnection);
    // Wakes when the call has run, or when closing has begun before it started. A call that is
    // already running is waited out even during closing, because servePending still writes into
    // it.
    callDone_.wait(lock, [&] { return call.done || (closing_ && !call.running); });
    if (pending_ == &call)
        pending_ = nullptr;
    // A call that is not done was refused by closing before it ran.
    if (!call.done)
        throw SynchronisedCallRefused();
}

void QtCycleHost::servePending() {
    Call* call = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Nothing to do when no call waits, when an earlier queued serve has already started it,
        // or when the window is closing.
        if (!pending_ || pending_->running || closing_)
            return;
        // While window work is open, the call is parked rather than run inside that work's nested
        // event loops.
        if (workDepth_ > 0) {
            parked_ = true; // endWork serves it
            return;
        }
        call = pending_;
        call->running = true;
    }
    // workDepth_ is used only on the window thread, so it changes outside mutex_; raising it here
    // makes a nested servePending park instead of re-entering.
    ++workDepth_;
    try {
        if (call->kind == CallKind::DoRaw) {
            if (onDoRaw)
                onDoRaw();
        } else if (onClearedWithoutUpload) {
            onClearedWithoutUpload(call->idLabel);
        }
    } catch (...) {
        // The handlers show their own errors; nothing may reach the cycle's wait.
    }
    --workDepth_;
    {
        std::lock_guard lock(mutex_);
        call->done = true;
        // pending_ is cleared under the lock before notifying, so the woken cycle thread finds no
        // pointer into its own frame.
        pending_ = nullptr;
    }
    callDone_.notify_all();
    // Serves any call parked while the depth was raised.
    if (workDepth_ == 0 && parked_) {
        parked_ = false;
        servePending();
    }
}

void QtCycleHost::beginWork() {
    ++workDepth_;
}

void QtCycleHost::endWork() {
    // Clamped at zero so that an unmatched endWork cannot drive the depth negative.
    workDepth_ = std::max(0, workDepth_ - 1);
    if (workDepth_ == 0 && parked_) {
        parked_ = false;
        // Posted rather than called, so the parked call runs from the event loop after the code
        // that ended the work has returned.
        QMetaObject::invokeMethod(
            this, [this] { servePending(); }, Qt::QueuedConnection);
    }
}

bool QtCycleHost::working() const {
    return workDepth_ > 0;
}

void QtCycleHost::shutDown() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    // Waiting calls that have not started then see closing_ and throw SynchronisedCallRefused.
    callDone_.notify_all();
}

} // namespace veltrona
