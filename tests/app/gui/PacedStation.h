#pragma once

// What the main-window tests share: waiting on the window thread, and the virtual station on
// virtual time behind a serial port.

#include "platform/SerialPort.h"
#include "platform/virtual/VirtualClock.h"
#include "platform/virtual/VirtualStation.h"

#include <QTest>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace veltrona::test {

// Runs the window thread's events until `done` holds; false when it never did. The limit only
// bounds a broken run; nothing is timed.
inline bool waitUntil(const std::function<bool()>& done, int limitMs = 120000) {
    for (int waited = 0; waited < limitMs; waited += 5) {
        if (done())
            return true;
        QTest::qWait(5);
    }
    return done();
}

// The virtual station on virtual time, paced so the idle cycle does not race through hours of
// virtual time: every virtual millisecond waited costs 20 real microseconds.
class PacedStationPort : public SerialPort {
public:
    PacedStationPort(VirtualStation& s, VirtualClock& c) : s_(s), clock_(c) {}
    void open(const std::string& name) override { s_.open(name); }
    void close() override { s_.close(); }
    bool isOpen() const override { return s_.isOpen(); }
    void setDtr(bool on) override { s_.setDtr(on); }
    void setBreak(bool on) override { s_.setBreak(on); }
    std::size_t write(const std::string& bytes) override { return s_.write(bytes); }
    std::size_t bytesWaiting() override { return s_.bytesWaiting(); }
    std::string read(std::size_t n) override { return s_.read(n); }
    bool waitForBytes(std::uint64_t ms) override {
        const std::uint64_t before = clock_.tickMs();
        const bool arrived = s_.waitForBytes(ms);
        std::this_thread::sleep_for(std::chrono::microseconds(20 * (clock_.tickMs() - before)));
        return arrived;
    }

private:
    VirtualStation& s_;
    VirtualClock& clock_;
};

} // namespace veltrona::test
