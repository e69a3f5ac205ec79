#pragma once

#include "baton/CycleHost.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

namespace veltrona {

// The main window's indicators as the upload cycle last set them, with the one-off events
// (beeps, bring to front) that arrived since the last update.
struct CycleIndicators {
    IndicatorColour led = IndicatorColour::Red;
    std::string idLabel = "Id : ";
    IndicatorColour idColour = IndicatorColour::WindowText;
    std::string versionLabel = "Version : ";
    std::string dateLabel = "Date : ";
    IndicatorColour dateColour = IndicatorColour::WindowText;
    std::string timeLabel = "Time : ";
    IndicatorColour timeColour = IndicatorColour::WindowText;
    bool clockWarning = false;
    bool noData = false;
    int gaugePosition = 0;
    int gaugeMaximum = 100;
    IndicatorColour gaugeColour = IndicatorColour::Blue;
    std::string caption; // empty until the cycle sets one
    int beeps = 0;
    bool bringToFront = false;
};

// A synchronised call the window refused because the program is closing; the download stays in
// Raw.txt for the close to offer.
class SynchronisedCallRefused : public std::runtime_error {
public:
    SynchronisedCallRefused() : std::runtime_error("the program is closing") {}
};

// The upload cycle's host in the window program. The cycle thread's indicator calls are
// collected and handed to the window thread at most 25 times a second (indicatorsChanged); the
// status text is read by the window's 1 s timer. DoRaw and the cleared-without-upload entry run
// on the window thread while the cycle thread waits. Such a call is held back while the window is
// busy with other work (a processing run, whose progress steps run nested event loops) and runs
// when that work ends; once the window has begun to close it is refused, so stopping the cycle can
// never wait on a cycle that waits on the window.
class QtCycleHost : public QObject, public CycleHost {
    Q_OBJECT
public:
    explicit QtCycleHost(QObject* parent = nullptr);
    ~QtCycleHost() override;

    // The window thread's side of the synchronised calls. Exceptions they throw are the window's
    // to show; the cycle goes on.
    std::function<void()> onDoRaw;
    std::function<void(const std::string& idLabel)> onClearedWithoutUpload;

    // Work on the window thread during which no synchronised call may start (nested).
    void beginWork();
    void endWork();
    bool working() const;
    // The window is closing: a waiting or later synchronised call is refused.
    void shutDown();

    // The baton switches the cycle reads: a whole copy, published by the window thread.
    void publishBatonSettings(const BatonSettings& settings);

    std::string statusText() const;
    // A problem with the ports that the status line keeps showing until the cable is found.
    void setPortNotice(const std::string& text);
    std::string portNotice() const;

    // CycleHost, called on the cycle thread.
    void SetLed(IndicatorColour colour) override;
    void SetIdLabel(const std::string& text) override;
    void SetIdLabelColour(IndicatorColour colour) override;
    void SetVersionLabel(const std::string& text) override;
    void SetDateLabel(const std::string& text, IndicatorColour colour) override;
    void SetTimeLabel(const std::string& text, IndicatorColour colour) override;
    void SetClockWarningVisible(bool visible) override;
    void SetNoDataVisible(bool visible) override;
    void SetGauge(int position, int maximum) override;
    void SetGaugeColour(IndicatorColour colour) override;
    void SetCaption(const std::string& caption) override;
    void SetStatusText(const std::string& text) override;
    void Beep() override;
    void BringToFront() override;
    void SetIdDialogNumber(const std::string& text) override;
    BatonSettings ReadBatonSettings() override;
    void DoRaw() override;
    void ClearedWithoutUpload(const std::string& idLabel) override;
    void IdButtonRead(const std::string& id) override;

    // The indicators as they stand (for a window that opens late, and tests).
    CycleIndicators indicators() const;

signals:
    // Window thread, at most every 40 ms.
    void indicatorsChanged(const veltrona::CycleIndicators& indicators);
    // Frame 24: an Id button touched to the station.
    void idButtonRead(const QString& id);
    // The Id dialog's number field after an automatic increment.
    void idDialogNumberChanged(const QString& text);

private:
    enum class CallKind { DoRaw, Cleared };
    struct Call {
        CallKind kind;
        std::string idLabel;
        bool running = false;
        bool done = false;
    };

    template <typename Change> void change(Change&& apply);
    void scheduleFlush();
    void flush();
    void synchronised(CallKind kind, const std::string& idLabel);
    void servePending();

    mutable std::mutex mutex_;
    CycleIndicators indicators_;
    bool flushPosted_ = false;
    std::string statusText_;
    std::string portNotice_;
    BatonSettings batonSettings_;
    QTimer flushTimer_;
    QElapsedTimer sinceFlush_;

    std::condition_variable callDone_;
    Call* pending_ = nullptr;
    bool closing_ = false;
    bool parked_ = false;
    int workDepth_ = 0; // window thread only
};

} // namespace veltrona
