/*
 * Tests RawFileGuard, which admits one holder at a time and hands out `Hold` objects whose
 * destruction or `release()` ends the hold. The first test covers refusal while held, moving a
 * hold and release on scope exit. The second test has a thread wait in `acquireFor` until another
 * holder lets go.
 */
#include "baton/RawFileGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace veltrona {
namespace {

using Holder = RawFileGuard::Holder;
using namespace std::chrono_literals;

TEST(RawFileGuard, OneHolderAtATimeUntilItsHoldEnds) {
    RawFileGuard guard;
    EXPECT_EQ(guard.holder(), Holder::None);
    {
        auto report = guard.tryAcquire(Holder::Report);
        ASSERT_TRUE(report);
        EXPECT_EQ(guard.holder(), Holder::Report);
        // While Report holds, every other request is refused, including a second one by Report
        // itself and a timed one that waits 1 ms.
        EXPECT_FALSE(guard.tryAcquire(Holder::Download));
        EXPECT_FALSE(guard.tryAcquire(Holder::Report));
        EXPECT_FALSE(guard.acquireFor(Holder::Download, 1ms));
        // Moving the hold does not release it; releasing the moved-from one does nothing.
        RawFileGuard::Hold moved = std::move(report);
        report.release();
        EXPECT_EQ(guard.holder(), Holder::Report);
    }
    // Leaving the scope destroys `moved`, which ends the hold.
    EXPECT_EQ(guard.holder(), Holder::None);
    auto download = guard.tryAcquire(Holder::Download);
    EXPECT_TRUE(download);
    download.release();
    // The temporary hold from this `tryAcquire` is destroyed at the end of the statement, so the
    // guard is free again afterwards.
    EXPECT_TRUE(guard.tryAcquire(Holder::Report));
}

TEST(RawFileGuard, AWaitingDownloadStartsWhenTheReportEnds) {
    RawFileGuard guard;
    auto report = guard.tryAcquire(Holder::Report);
    std::atomic<bool> waiting{false}, got{false};
    std::thread cycle([&] {
        waiting = true;
        // The 60 s limit is far longer than the test runs; it only bounds the wait if the release
        // never comes.
        auto hold = guard.acquireFor(Holder::Download, 60s);
        got = static_cast<bool>(hold);
    });
    // The main thread spins until the thread has started, so the release below happens while the
    // download is about to wait or is already waiting.
    while (!waiting)
        std::this_thread::yield();
    EXPECT_FALSE(got);
    report.release();
    cycle.join();
    EXPECT_TRUE(got);
    // The thread's hold was destroyed when its lambda returned, so no holder remains after the
    // join.
    EXPECT_EQ(guard.holder(), Holder::None);
}

} // namespace
} // namespace veltrona
