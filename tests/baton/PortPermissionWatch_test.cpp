/*
 * Checks that PortPermissionWatch, wrapped around a fake port, turns a refused device into a
 * single notice per device while still passing every failure on. The fake `Ports` refuses
 * `/dev/ttyUSB0` and `/dev/ttyS0` with a permission error, reports any other name except
 * `/dev/ttyACM0` as missing, and opens `/dev/ttyACM0`. The test tries three names on three passes,
 * then opens the good one through the watch.
 */
#include "baton/PortPermissionWatch.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace veltrona {
namespace {

// Ports that exist but refuse this user, ports that do not exist, and one that opens.
class Ports : public SerialPort {
public:
    // Both permission errors and missing devices are thrown, so the watch sees the two kinds of
    // failure it must tell apart.
    void open(const std::string& name) override {
        if (name == "/dev/ttyUSB0" || name == "/dev/ttyS0")
            throw SerialPermissionError(name);
        if (name != "/dev/ttyACM0")
            throw SerialError("cannot open " + name + ": no such device");
        open_ = true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void setDtr(bool) override {}
    void setBreak(bool) override {}
    std::size_t write(const std::string& b) override { return b.size(); }
    std::size_t bytesWaiting() override { return 0; }
    std::string read(std::size_t) override { return {}; }
    bool waitForBytes(std::uint64_t) override { return false; }

private:
    bool open_ = false;
};

TEST(PortPermissionWatch, SaysOncePerDeviceThatThePortIsRefusedAndTheSearchGoesOn) {
    Ports ports;
    std::vector<std::string> notices;
    PortPermissionWatch port(ports, [&](const std::string& n) { notices.push_back(n); });
    int failures = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (const char* name : {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0"}) {
            try {
                port.open(name);
            } catch (const SerialError&) {
                ++failures;
            }
        }
    // Three passes over three names make 9 failures: the watch must rethrow every one, refused or
    // missing.
    EXPECT_EQ(failures, 9) << "every failure still reaches the search";
    // Only the two refused devices appear, once each, although each was refused on all three
    // passes; the missing `/dev/ttyUSB1` gives no notice.
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "no permission for /dev/ttyUSB0: add your user to the dialout group",
                           "no permission for /dev/ttyS0: add your user to the dialout group"}));
    // A successful open still goes through the watch to the fake port.
    port.open("/dev/ttyACM0");
    EXPECT_TRUE(port.isOpen());
}

} // namespace
} // namespace veltrona
