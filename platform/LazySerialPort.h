#pragma once

#include "platform/SerialPort.h"

#include <functional>
#include <memory>

namespace veltrona {

// A port made by its first use, so that a port bound to the thread that creates it (the real
// one) is created on the upload cycle's thread although the cycle is set up on another.
class LazySerialPort : public SerialPort {
public:
    explicit LazySerialPort(std::function<std::unique_ptr<SerialPort>()> make)
        : make_(std::move(make)) {}

    void open(const std::string& name) override { port().open(name); }
    void close() override {
        if (port_)
            port_->close();
    }
    bool isOpen() const override { return port_ && port_->isOpen(); }
    void setDtr(bool on) override { port().setDtr(on); }
    void setBreak(bool on) override { port().setBreak(on); }
    std::size_t write(const std::string& bytes) override { return port().write(bytes); }
    std::size_t bytesWaiting() override { return port().bytesWaiting(); }
    std::string read(std::size_t n) override { return port().read(n); }
    bool waitForBytes(std::uint64_t timeoutMs) override { return port().waitForBytes(timeoutMs); }
    // Destroys the port on the thread that used it (call there before the thread ends).
    void release() { port_.reset(); }

private:
    SerialPort& port() {
        if (!port_)
            port_ = make_();
        return *port_;
    }

    std::function<std::unique_ptr<SerialPort>()> make_;
    std::unique_ptr<SerialPort> port_;
};

} // namespace veltrona
