#pragma once

#include "platform/SerialPort.h"

#include <functional>
#include <set>
#include <string>

namespace veltrona {

// Passes every call to the port beneath; when opening a port is refused for lack of permission,
// reports it once per device ("no permission for /dev/ttyUSB0: add your user to the dialout
// group") before the search goes on to the next port. Runs on the cycle thread.
class PortPermissionWatch : public SerialPort {
public:
    PortPermissionWatch(SerialPort& port, std::function<void(const std::string& notice)> report)
        : port_(port), report_(std::move(report)) {}

    void open(const std::string& name) override;
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    void setDtr(bool on) override { port_.setDtr(on); }
    void setBreak(bool on) override { port_.setBreak(on); }
    std::size_t write(const std::string& bytes) override { return port_.write(bytes); }
    std::size_t bytesWaiting() override { return port_.bytesWaiting(); }
    std::string read(std::size_t n) override { return port_.read(n); }
    bool waitForBytes(std::uint64_t timeoutMs) override { return port_.waitForBytes(timeoutMs); }

    // The notice for a device this user may not open.
    static std::string NoticeFor(const std::string& device);

private:
    SerialPort& port_;
    std::function<void(const std::string&)> report_;
    std::set<std::string> reported_;
};

} // namespace veltrona
