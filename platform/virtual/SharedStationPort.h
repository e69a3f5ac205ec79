#pragma once

#include "platform/SerialPort.h"
#include "platform/virtual/VirtualStation.h"

#include <cstdint>
#include <string>

namespace veltrona {

// A port onto a virtual station that someone else owns: the cycle owns its port, while the
// program or benchmark that made the station still places and takes batons (the station is
// thread-safe).
class SharedStationPort : public SerialPort {
public:
    explicit SharedStationPort(VirtualStation& s) : s_(s) {}
    void open(const std::string& name) override { s_.open(name); }
    void close() override { s_.close(); }
    bool isOpen() const override { return s_.isOpen(); }
    void setDtr(bool on) override { s_.setDtr(on); }
    void setBreak(bool on) override { s_.setBreak(on); }
    std::size_t write(const std::string& bytes) override { return s_.write(bytes); }
    std::size_t bytesWaiting() override { return s_.bytesWaiting(); }
    std::string read(std::size_t n) override { return s_.read(n); }
    bool waitForBytes(std::uint64_t ms) override { return s_.waitForBytes(ms); }

private:
    VirtualStation& s_;
};

} // namespace veltrona
