// The Qt host of the upload cycle: coalesced indicators, synchronised calls that wait for the
// window's own work and are refused once the window closes.
#include "baton/gui/QtCycleHost.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace veltrona {
namespace {

bool waitUntil(const std::function<bool()>& done, int limitMs = 20000) {
    for (int waited = 0; waited < limitMs; waited += 5) {
        if (done())
            return true;
        QTest::qWait(5);
    }
    return done();
}

TEST(QtCycleHost, AFloodOfIndicatorCallsReachesTheWindowCoalescedWithTheLastValues) {
    QtCycleHost host;
    QSignalSpy updates(&host, &QtCycleHost::indicatorsChanged);
    std::thread cycle([&] {
        for (int i = 1; i <= 20000; ++i)
            host.SetGauge(i, 20000);
        host.SetLed(IndicatorColour::Lime);
        host.Beep();
        host.Beep();
    });
    cycle.join();
    ASSERT_TRUE(waitUntil([&] {
        return !updates.isEmpty() &&
               updates.last().at(0).value<CycleIndicators>().led == IndicatorColour::Lime;
    }));
    QTest::qWait(100);
    EXPECT_LE(updates.count(), 3) << "coalesced, not one update per call";
    int beeps = 0;
    for (const auto& u : updates)
        beeps += u.at(0).value<CycleIndicators>().beeps;
    EXPECT_EQ(beeps, 2) << "one-off events are counted, not coalesced away";
    const CycleIndicators last = updates.last().at(0).value<CycleIndicators>();
    EXPECT_EQ(last.gaugePosition, 20000);
    EXPECT_EQ(last.gaugeMaximum, 20000);
}

TEST(QtCycleHost, DoRawRunsOnTheWindowThreadAfterTheWorkInProgressEnds) {
    QtCycleHost host;
    std::vector<std::string> order;
    host.onDoRaw = [&] {
        EXPECT_EQ(QThread::currentThread(), host.thread());
        order.push_back("DoRaw");
    };
    host.beginWork(); // the window is processing an import
    std::atomic<bool> returned{false};
    std::thread cycle([&] {
        host.DoRaw();
        returned = true;
    });
    // Events run (as progress steps do) but the call waits for the work to end.
    QTest::qWait(200);
    EXPECT_TRUE(order.empty()) << "no processing inside a running one";
    EXPECT_FALSE(returned);
    order.push_back("import ends");
    host.endWork();
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }));
    cycle.join();
    EXPECT_EQ(order, (std::vector<std::string>{"import ends", "DoRaw"}));
}

TEST(QtCycleHost, AtCloseAWaitingCallIsRefusedSoStoppingTheCycleCannotDeadlock) {
    QtCycleHost host;
    int runs = 0;
    host.onClearedWithoutUpload = [&](const std::string&) { ++runs; };
    std::atomic<int> refused{0};
    host.beginWork();
    std::thread cycle([&] {
        try {
            host.ClearedWithoutUpload("Id : Brin0042");
        } catch (const SynchronisedCallRefused&) {
            ++refused;
        }
        // Later calls are refused at once.
        try {
            host.DoRaw();
        } catch (const SynchronisedCallRefused&) {
            ++refused;
        }
    });
    QTest::qWait(50);
    // The window closes: it refuses the call and then joins the cycle, without running events.
    host.shutDown();
    cycle.join();
    EXPECT_EQ(refused, 2);
    host.endWork();
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
}

TEST(QtCycleHost, TheCycleReadsTheBatonSwitchesTheWindowPublished) {
    QtCycleHost host;
    host.publishBatonSettings({false, true, false});
    BatonSettings read;
    std::thread cycle([&] { read = host.ReadBatonSettings(); });
    cycle.join();
    EXPECT_FALSE(read.updateDateTimeAutomatically);
    EXPECT_TRUE(read.uploadVeltronaData);
    EXPECT_FALSE(read.clearVeltronaMemory);
}

} // namespace
} // namespace veltrona
