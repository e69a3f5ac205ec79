// Download speed against the line's own limit, and the CPU an idle upload cycle costs, with the
// virtual upload station in real time at 9600 baud 8N2 (11 bit times a byte).
#include "app/MessageTable.h"
#include "app/Trace.h"
#include "baton/CycleShared.h"
#include "baton/RawUploadFile.h"
#include "baton/uThread.h"
#include "platform/qt/SystemClock.h"
#include "platform/virtual/NullCycleHost.h"
#include "platform/virtual/VirtualStation.h"
#include "sites/FailedPatrolProgramme.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace veltrona;

namespace {

// Returns nanoseconds of the monotonic steady clock, so the measured spans do not move with
// changes to the wall clock.
std::uint64_t steadyNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Times the block read: from the first 0D request to the last read before the chip is cleared.
class TimingPort : public SerialPort {
public:
    // Keeps a reference to the station's port and forwards every call to it. The wrapper does not
    // own the port.
    explicit TimingPort(SerialPort& inner) : inner_(inner) {}
    void open(const std::string& name) override { inner_.open(name); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void setDtr(bool on) override { inner_.setDtr(on); }
    void setBreak(bool on) override { inner_.setBreak(on); }
    std::size_t write(const std::string& bytes) override {
        // The first 0D request starts the timing. Later requests leave firstRequestNs unchanged.
        if (bytes == std::string("\x0D\xFD", 2) && firstRequestNs == 0)
            firstRequestNs = steadyNs();
        // The first frame after timing began whose leading byte is 0x11, the clear, ends the span
        // at the last read rather than at this write.
        if (!bytes.empty() && bytes[0] == 0x11 && firstRequestNs != 0 && endNs == 0)
            endNs = lastReadNs;
        return inner_.write(bytes);
    }
    std::size_t bytesWaiting() override { return inner_.bytesWaiting(); }
    std::string read(std::size_t n) override {
        std::string s = inner_.read(n);
        // Every non-empty read moves lastReadNs, so endNs becomes the time of the last byte
        // received before the clear.
        if (!s.empty())
            lastReadNs = steadyNs();
        return s;
    }
    bool waitForBytes(std::uint64_t timeoutMs) override { return inner_.waitForBytes(timeoutMs); }

    // Zero means the event was not seen. endNs stays 0 if no clear follows the reads.
    std::uint64_t firstRequestNs = 0, lastReadNs = 0, endNs = 0;

private:
    SerialPort& inner_;
};

class QuietHost : public NullCycleHost {
public:
    explicit QuietHost(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // Records one less than the number of lines RawUploadFile reads back, before appendDone adds
    // to the file.
    void DoRaw() override {
        lines = RawUploadFile::InWorkDir(dir_).lines().size() - 1;
        RawUploadFile::InWorkDir(dir_).appendDone();
    }
    std::size_t lines = 0;

private:
    std::filesystem::path dir_;
};

// Returns the user and system CPU time of the whole process in seconds. Seconds and microseconds
// are summed separately, then joined.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const int blocks = 1000; // header block included
    // The idle measurement lasts for the number of seconds in the first argument, 20 when no
    // argument is given.
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 20;
    // The process id in the directory name keeps concurrent runs apart.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("veltrona-baton-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    SystemClock clock;
    VirtualStation station(clock);
    station.setPort(SerialPortDeviceName(1), VirtualPortKind::Cable);
    // The cycle talks to the station through the timing wrapper, so every byte sent or read passes
    // the stamps above.
    TimingPort port(station);
    Trace trace(clock, 1);
    trace.setWorkDir(dir);
    MessageTable messages;
    messages.SetDefaultMessages(trace);
    QuietHost host(dir);
    CycleShared shared;
    FailedPatrolStore failedPatrol;
    TCommsThread cycle(
        CycleContext{port, clock, trace, messages, host, shared, failedPatrol, dir, "1"});

    VirtualBaton baton;
    baton.identity = "Brin0001";
    VirtualChip& chip = baton.chips[0];
    // Blocks 1 to 999 follow the header block. Byte 6 holds k % 60 as two BCD digits: for example,
    // k 75 gives 15, which is 0x15.
    for (int k = 1; k < blocks; ++k)
        chip.blocks.push_back({0x00, 0xA1, static_cast<std::uint8_t>(k), 0x08, 0x09, 0x10,
                               static_cast<std::uint8_t>(k % 60 / 10 * 16 + k % 10), 0});
    // A level of 8000 covers all 1000 blocks of 8, so every block is read.
    chip.fillLevel = 8 * blocks;

    if (!cycle.CableSearch())
        return 1;
    cycle.StartCycle();
    station.placeBaton(baton);
    const std::uint64_t runStart = steadyNs();
    // Passes run until PollingClock() reports true.
    while (!cycle.PollingClock())
        cycle.RunPass();
    const double runSeconds = static_cast<double>(steadyNs() - runStart) / 1e9;

    const double byteSeconds = 11.0 / 9600.0;
    // Worked number: 1000 * 12 bytes * 11 bits / 9600 = 13.75 s.
    const double lineLimit = blocks * 12 * byteSeconds; // 0D request echoed + 10-byte reply
    const double measured = static_cast<double>(port.endNs - port.firstRequestNs) / 1e9;
    std::printf("baton download: %d blocks, %zu clocking lines stored\n", blocks, host.lines);
    std::printf("  block read time      %.3f s (first 0D request to last block received)\n",
                measured);
    std::printf("  line limit           %.3f s (%d x 12 bytes x 11 bits at 9600 baud)\n", lineLimit,
                blocks);
    // Worked number: a measured 14.5 s against the 13.75 s limit prints 94.8 %.
    std::printf("  efficiency           %.1f %% of the line limit (target >= 95 %%)\n",
                100.0 * lineLimit / measured);
    std::printf("  whole cycle          %.3f s (with the protocol's fixed waits)\n", runSeconds);

    station.removeBaton();
    // The idle measurement starts only once the cycle is in Look and has noticed that the baton is
    // gone.
    while (!(cycle.State() == static_cast<int>(CycleState::Look) && !cycle.BatonSeen()))
        cycle.RunPass();
    const double cpu0 = cpuSeconds();
    const std::uint64_t idleStart = steadyNs();
    // RunPass is called back to back, so the CPU time over this span is the cost of idle passes.
    while (steadyNs() - idleStart < static_cast<std::uint64_t>(idleSeconds) * 1000000000ULL)
        cycle.RunPass();
    const double wall = static_cast<double>(steadyNs() - idleStart) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    std::printf("idle cycle (no baton, break pulsing): %.1f s measured\n", wall);
    std::printf("  CPU time             %.4f s, %.4f s per idle minute, %.3f %% of one core\n", cpu,
                cpu * 60.0 / wall, 100.0 * cpu / wall);
    cycle.Finish();
    std::filesystem::remove_all(dir);
    return 0;
}
