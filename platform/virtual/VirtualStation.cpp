/*
 * Simulates the upload station, its cable and a baton behind an in-process serial port, timing
 * every byte on a virtual or steady clock. Bytes the PC writes are scheduled on the transmit line,
 * echoed into the receive queue as the port kind and DTR allow, and fed one at a time into the
 * station's frame buffer. Each complete frame is recorded, checked, matched against queued faults
 * and answered by answer, with the reply queued after the reply latency. Every queued byte carries
 * the nanosecond it becomes readable, so bytesWaiting, read and waitForBytes see only bytes
 * already due. All public methods except the constructors lock mutex_, directly or through inject,
 * and the private helpers expect it held.
 */
#include "platform/virtual/VirtualStation.h"

#include "baton/Frames.h"
#include "platform/virtual/VirtualClock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace veltrona {

namespace {

// The station's own CRC8 (1-Wire: reflected 0x8C, initial 0).
std::uint8_t crc8(const std::string& s, std::size_t n) {
    // Covers only the first n bytes, least significant bit first; running it over data followed by
    // its own CRC gives 0, which execute uses for the block-write frame's second check byte.
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto b = static_cast<std::uint8_t>(s[i]);
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((crc ^ b) & 1) != 0;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix)
                crc ^= 0x8C;
            b = static_cast<std::uint8_t>(b >> 1);
        }
    }
    return crc;
}

// Appends the CRC of the whole string as its last byte, the form every reply and the Id-button
// frame take.
std::string withCrc(std::string s) {
    s.push_back(static_cast<char>(crc8(s, s.size())));
    return s;
}

// Casting through uint8_t keeps only the low eight bits of v.
char ch(int v) {
    return static_cast<char>(static_cast<std::uint8_t>(v));
}
char ch(FrameCode code) {
    return static_cast<char>(code);
}
std::uint8_t u8(char c) {
    return static_cast<std::uint8_t>(c);
}

// Packs a two-digit decimal into BCD: 59 becomes 5*16+9 = 0x59, and fromBcd(0x59) gives 5*10+9 =
// 59; only 0..99 round-trip.
std::uint8_t bcd(int v) {
    return static_cast<std::uint8_t>((v / 10) * 16 + v % 10);
}
int fromBcd(std::uint8_t b) {
    return (b >> 4) * 10 + (b & 0x0F);
}

// Counts seconds from 1899-12-30 00:00:00, so 1899-12-31 00:00:01 gives 86400 + 1 = 86401.
std::int64_t secondsSince1899(const DateTime& t) {
    return (daysFromCivil(t.year, t.month, t.day) - daysFromCivil(1899, 12, 30)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

// Inverse of secondsSince1899 for non-negative counts: 86401 splits into one day, 1899-12-31, and
// a remainder of 1 second.
DateTime fromSeconds1899(std::int64_t secs) {
    DateTime r;
    civilFromDays(daysFromCivil(1899, 12, 30) + secs / 86400, r.year, r.month, r.day);
    std::int64_t rest = secs % 86400;
    r.hour = static_cast<int>(rest / 3600);
    r.minute = static_cast<int>(rest % 3600 / 60);
    r.second = static_cast<int>(rest % 60);
    return r;
}

// Subtracted from the seconds since 1899-12-30 to form the 32-bit counter value the baton reports,
// and added back when a counter value is set.
constexpr std::int64_t kSecondsCounterBase = 2209161599LL;

// The length of each command frame the station understands; 0 for any other first byte.
int frameLength(std::uint8_t code) {
    // stationByte discards any byte for which this returns 0, so it both sizes frames and decides
    // which bytes can start one.
    switch (static_cast<FrameCode>(code)) {
    case FrameCode::Identity:
    case FrameCode::Clock:
    case FrameCode::NextBlock:
    case FrameCode::SecondsClock:
        return 2;
    case FrameCode::FillLevel:
        return 3;
    case FrameCode::SetFillLevel:
        return 5;
    case FrameCode::SetId:
    case FrameCode::BlockPointer:
    case FrameCode::SetSecondsClock:
        return 6;
    case FrameCode::SetClock:
    case FrameCode::BlockWrite:
        return 10;
    default:
        return 0;
    }
}

// Upper-case hex with no separators: bytes 0x24 0xAB give "24AB", the form receivedFrames returns.
std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        out.push_back(digits[u8(c) >> 4]);
        out.push_back(digits[u8(c) & 0x0F]);
    }
    return out;
}

// Used only without a VirtualClock; waitForBytes turns these values back into steady_clock time
// points, so both count from the steady clock's epoch.
std::uint64_t steadyNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

// Block 0, the header, is skipped: fill 24 gives n = 3 and returns blocks 1 and 2, fewer if the
// chip holds fewer, and nothing at fill 8 or below.
std::vector<std::array<std::uint8_t, 8>> VirtualChip::storedBlocks() const {
    std::vector<std::array<std::uint8_t, 8>> out;
    const int n = fillLevel / 8;
    for (int k = 1; k < n && k < static_cast<int>(blocks.size()); ++k)
        out.push_back(blocks[static_cast<std::size_t>(k)]);
    return out;
}

// The virtual clock serves both as the PC's wall clock for baton time and as the tick source for
// line timing.
VirtualStation::VirtualStation(VirtualClock& clock) : wallClock_(&clock), clock_(&clock) {}

// clock_ stays null, which switches nowNs and waitForBytes to the steady clock.
VirtualStation::VirtualStation(const Clock& wallClock) : wallClock_(&wallClock), clock_(nullptr) {}

std::uint64_t VirtualStation::nowNs() const {
    // Virtual milliseconds scale to nanoseconds so both modes share one unit for arrival times.
    return clock_ ? clock_->tickMs() * 1000000ULL : steadyNs();
}

void VirtualStation::setPort(const std::string& name, VirtualPortKind kind) {
    std::lock_guard lock(mutex_);
    ports_[name] = kind;
}

void VirtualStation::setByteTimeNs(std::uint64_t ns) {
    std::lock_guard lock(mutex_);
    byteNs_ = ns;
}

void VirtualStation::setReplyLatencyNs(std::uint64_t ns) {
    std::lock_guard lock(mutex_);
    latencyNs_ = ns;
}

void VirtualStation::placeBaton(VirtualBaton baton) {
    std::lock_guard lock(mutex_);
    baton_ = std::move(baton);
    batonOn_ = true;
    // Dropping any partial frame keeps it from merging with bytes meant for the new baton; the
    // notify wakes a real-time waitForBytes.
    stationBuf_.clear();
    cv_.notify_all();
}

void VirtualStation::removeBaton() {
    // baton_ is kept, so baton() still returns the last one taken off.
    std::lock_guard lock(mutex_);
    batonOn_ = false;
    stationBuf_.clear();
}

bool VirtualStation::batonPresent() const {
    std::lock_guard lock(mutex_);
    return batonOn_;
}

VirtualBaton VirtualStation::baton() const {
    std::lock_guard lock(mutex_);
    return baton_;
}

void VirtualStation::addFault(StationFault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void VirtualStation::onBatonChanged(std::function<void(const VirtualBaton&)> hook) {
    std::lock_guard lock(mutex_);
    batonChanged_ = std::move(hook);
}

void VirtualStation::inject(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    // Injected bytes are dropped unless a cable is open; on a cable they queue behind bytes
    // already on the receive line.
    if (openKind_ == VirtualPortKind::Cable)
        deliver(bytes, nowNs());
    cv_.notify_all();
}

void VirtualStation::touchIdButton(const std::string& sixHex) {
    std::string frame(1, ch(FrameCode::IdButton));
    // "A1B2C3" yields the code byte then A1, B2, C3; at most three bytes are taken, an odd last
    // digit is ignored, and std::stoi throws on a pair that is not hex.
    for (std::size_t i = 0; i + 1 < sixHex.size() && frame.size() < 4; i += 2)
        frame.push_back(ch(std::stoi(sixHex.substr(i, 2), nullptr, 16)));
    inject(withCrc(frame));
}

std::vector<std::string> VirtualStation::receivedFrames() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool VirtualStation::waitForFrames(const std::function<bool(const std::vector<std::string>&)>& done,
                                   std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate overload rechecks done after every wakeup, so spurious wakeups and frames that
    // do not yet satisfy it keep it waiting; execute notifies framesChanged_.
    return framesChanged_.wait_for(lock, limit, [&] { return done(received_); });
}

int VirtualStation::bytesLostInBreak() const {
    std::lock_guard lock(mutex_);
    return lostInBreak_;
}

int VirtualStation::helloCount() const {
    std::lock_guard lock(mutex_);
    return hellos_;
}

void VirtualStation::open(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto it = ports_.find(name);
    // Only one port can be open at a time; names never given to setPort and names set Absent both
    // fail.
    if (it == ports_.end() || it->second == VirtualPortKind::Absent)
        throw SerialError("cannot open " + name + ": no such port");
    if (openKind_ != VirtualPortKind::Absent)
        throw SerialError("cannot open " + name + ": a port is already open");
    openName_ = name;
    openKind_ = it->second;
    // Each open starts with DTR and break off, no pending received bytes and no partial station
    // frame.
    dtr_ = false;
    break_ = false;
    rx_.clear();
    stationBuf_.clear();
}

void VirtualStation::close() {
    std::lock_guard lock(mutex_);
    openName_.clear();
    openKind_ = VirtualPortKind::Absent;
    dtr_ = false;
    break_ = false;
    rx_.clear();
}

bool VirtualStation::isOpen() const {
    std::lock_guard lock(mutex_);
    return openKind_ != VirtualPortKind::Absent;
}

void VirtualStation::setDtr(bool on) {
    std::lock_guard lock(mutex_);
    if (openKind_ == VirtualPortKind::Absent)
        throw SerialError("DTR: the port is not open");
    dtr_ = on;
}

void VirtualStation::setBreak(bool on) {
    std::lock_guard lock(mutex_);
    if (openKind_ == VirtualPortKind::Absent)
        return;
    // True only on an on-to-off transition, so repeated setBreak(false) greets once.
    const bool released = break_ && !on;
    break_ = on;
    // The station greets a baton each time the PC releases the break.
    if (released && batonOn_ && openKind_ == VirtualPortKind::Cable) {
        // The greeting is counted for helloCount and queued after the reply latency.
        ++hellos_;
        deliver(std::string{ch(FrameCode::Identity), ch(frames::HelloSecondByte)},
                nowNs() + latencyNs_);
        cv_.notify_all();
    }
}

std::size_t VirtualStation::write(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    if (openKind_ == VirtualPortKind::Absent || bytes.empty())
        return 0;
    const std::uint64_t now = nowNs();
    // A stray-bytes fault is matched on the first byte of each write call and counted per call in
    // writeCounts_; its bytes are queued ahead of this write's echoes, once the transmit line is
    // free.
    if (auto stray = takeFault(u8(bytes[0]), true))
        deliver(stray->bytes, std::max(now, txFreeNs_));
    for (char c : bytes) {
        // Bytes are serialised on the transmit line: with byteNs_ 1145833 and an idle line at now
        // 0, three bytes start at 0, 1145833 and 2291666, and txFreeNs_ ends at 3437499.
        const std::uint64_t start = std::max(now, txFreeNs_);
        const std::uint64_t done = start + byteNs_;
        txFreeNs_ = done;
        // Bytes written during a break still use line time but reach neither the echo nor the
        // station.
        if (break_) {
            ++lostInBreak_;
            continue;
        }
        // A loop-back plug echoes regardless of DTR, the cable only with DTR on; the echo is
        // scheduled from the byte's start, so deliver makes it readable one byte time later.
        if (openKind_ == VirtualPortKind::LoopBack || (openKind_ == VirtualPortKind::Cable && dtr_))
            deliver(std::string(1, c), start);
        // The station takes each byte once it has fully arrived, whatever DTR says.
        if (openKind_ == VirtualPortKind::Cable)
            stationByte(u8(c), done);
    }
    cv_.notify_all();
    return bytes.size();
}

void VirtualStation::deliver(const std::string& bytes, std::uint64_t readyNs) {
    for (char c : bytes) {
        // Each byte becomes readable one byte time after the later of its ready time and the
        // receive line freeing: two bytes ready at 100000 ns on an idle line arrive at 1245833 and
        // 2391666 ns. rxFreeNs_ only grows, so rx_ stays sorted by atNs.
        const std::uint64_t at = std::max(rxFreeNs_, readyNs) + byteNs_;
        rxFreeNs_ = at;
        rx_.push_back({at, c});
    }
}

std::size_t VirtualStation::dueLocked() const {
    const std::uint64_t now = nowNs();
    std::size_t n = 0;
    // Counts only the leading run of due bytes, relying on rx_ being sorted.
    while (n < rx_.size() && rx_[n].atNs <= now)
        ++n;
    return n;
}

std::size_t VirtualStation::bytesWaiting() {
    std::lock_guard lock(mutex_);
    return dueLocked();
}

std::string VirtualStation::read(std::size_t n) {
    std::lock_guard lock(mutex_);
    // Returns at most n bytes and only those already due, possibly none.
    const std::size_t due = std::min(n, dueLocked());
    std::string out;
    out.reserve(due);
    for (std::size_t i = 0; i < due; ++i) {
        out.push_back(rx_.front().byte);
        rx_.pop_front();
    }
    return out;
}

bool VirtualStation::waitForBytes(std::uint64_t timeoutMs) {
    std::unique_lock lock(mutex_);
    if (dueLocked() > 0)
        return true;
    if (clock_) {
        const std::uint64_t now = nowNs();
        const std::uint64_t deadline = now + timeoutMs * 1000000ULL;
        // Virtual time jumps instead of sleeping: a head byte due at 2391666 ns with now 0
        // advances (2391666 + 999999) / 1000000 = 3 ms, rounding up so the byte is due on return.
        if (openKind_ != VirtualPortKind::Absent && !rx_.empty() && rx_.front().atNs <= deadline) {
            clock_->advance((rx_.front().atNs - now + 999999ULL) / 1000000ULL);
            return true;
        }
        // Nothing arrives within the timeout, so the whole timeout passes in virtual time.
        clock_->advance(timeoutMs);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (dueLocked() > 0)
            return true;
        const auto t = std::chrono::steady_clock::now();
        if (t >= deadline)
            return false;
        // Real time sleeps until the deadline or the head byte's due time, whichever is sooner;
        // write, inject, placeBaton and the break greeting notify cv_ so the loop recomputes.
        auto until = deadline;
        if (!rx_.empty()) {
            const auto due = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::nanoseconds(rx_.front().atNs)));
            until = std::min(until, due);
        }
        cv_.wait_until(lock, until);
    }
}

std::optional<StationFault> VirtualStation::takeFault(std::uint8_t command, bool writeLevel) {
    // Write-level counts are raised here once per write call; frame-level counts were already
    // raised by execute, so occurrence 1 means the first such frame.
    const int count = writeLevel ? ++writeCounts_[command] : frameCounts_[command];
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        const bool isWriteFault = it->kind == StationFault::Kind::StrayBytes;
        // The first matching fault is removed and returned, so each fires at most once; StrayBytes
        // faults match only at write level, every other kind only at frame level.
        if (isWriteFault == writeLevel && it->command == command && it->occurrence == count) {
            StationFault f = *it;
            faults_.erase(it);
            return f;
        }
    }
    return std::nullopt;
}

void VirtualStation::stationByte(std::uint8_t b, std::uint64_t atNs) {
    // Without a baton the station ignores bytes and keeps no partial frame.
    if (!batonOn_) {
        stationBuf_.clear();
        return;
    }
    stationBuf_.push_back(static_cast<char>(b));
    // Leading bytes that cannot start a known frame are discarded, so noise before a command does
    // not shift it.
    while (!stationBuf_.empty() && frameLength(u8(stationBuf_[0])) == 0)
        stationBuf_.erase(0, 1);
    if (stationBuf_.empty())
        return;
    const auto len = static_cast<std::size_t>(frameLength(u8(stationBuf_[0])));
    // One byte arrives per call, so at most one frame completes each time.
    if (stationBuf_.size() < len)
        return;
    const std::string frame = stationBuf_.substr(0, len);
    stationBuf_.erase(0, len);
    execute(frame, atNs);
}

VirtualChip& VirtualStation::chip(int number) {
    // std::map::operator[] creates a default chip, one FF header block and fill 8, for a number
    // not yet present.
    return baton_.chips[number];
}

void VirtualStation::execute(const std::string& frame, std::uint64_t atNs) {
    const std::uint8_t code = u8(frame[0]);
    // Every complete frame is recorded and counted before its check byte is verified or any fault
    // applies.
    received_.push_back(hex(frame));
    framesChanged_.notify_all();
    ++frameCounts_[code];
    const std::optional<StationFault> fault = takeFault(code, false);
    // The baton is taken away and any partial frame discarded; nothing is executed or answered.
    if (fault && fault->kind == StationFault::Kind::BatonOff) {
        batonOn_ = false;
        stationBuf_.clear();
        return;
    }
    if (fault && fault->kind == StationFault::Kind::NoAnswer)
        return;
    const std::size_t n = frame.size();
    // A block-write frame carries two check bytes: byte 8 is the CRC of bytes 0..7, and the CRC
    // over all ten bytes is 0 only when byte 9 is the CRC of bytes 0..8. Other frames end in one
    // CRC; failing frames get no reply.
    const bool valid = code == CodeByte(FrameCode::BlockWrite)
                           ? crc8(frame, 8) == u8(frame[8]) && crc8(frame, 10) == 0
                           : crc8(frame, n - 1) == u8(frame[n - 1]);
    if (!valid)
        return;
    std::string reply;
    // A refused frame never reaches answer, so the baton stays unchanged; the negative ack is the
    // command code plus one with status 0.
    if (fault && fault->kind == StationFault::Kind::Refuse)
        reply = withCrc(std::string{ch(code + 1), ch(0)});
    else
        reply = answer(frame);
    const FrameCode command = static_cast<FrameCode>(code);
    const bool changes = command == FrameCode::SetClock || command == FrameCode::SetSecondsClock ||
                         command == FrameCode::SetId || command == FrameCode::BlockWrite ||
                         command == FrameCode::SetFillLevel;
    // The hook runs with mutex_ held and receives baton_ after answer has changed it; refused
    // frames do not call it.
    if (changes && batonChanged_ && (!fault || fault->kind != StationFault::Kind::Refuse))
        batonChanged_(baton_);
    if (fault && fault->kind == StationFault::Kind::WrongCheckByte && !reply.empty())
        reply.back() = static_cast<char>(~u8(reply.back()));
    // A count at least the reply's length empties it, and deliver then queues nothing.
    if (fault && fault->kind == StationFault::Kind::DropBytes)
        reply.resize(reply.size() -
                     std::min<std::size_t>(reply.size(), static_cast<std::size_t>(fault->count)));
    deliver(reply, atNs + latencyNs_);
}

std::string VirtualStation::answer(const std::string& f) {
    const std::uint8_t code = u8(f[0]);
    const DateTime pcNow = wallClock_->now();
    // A positive ack is the reply code, status 1 and the CRC.
    const auto ack = [](FrameCode reply) { return withCrc(std::string{ch(reply), ch(1)}); };
    switch (static_cast<FrameCode>(code)) {
    case FrameCode::Identity: {
        // The identity follows the two version bytes, padded with spaces or cut to eight
        // characters.
        std::string r{ch(FrameCode::IdentityReply), ch(baton_.version[0]), ch(baton_.version[1])};
        std::string id = baton_.identity;
        id.resize(8, ' ');
        return withCrc(r + id);
    }
    case FrameCode::Clock: {
        // An unset clock answers a fixed pattern instead of a date, still followed by the delay
        // byte.
        if (baton_.clockUnset)
            return withCrc(std::string{ch(FrameCode::ClockReply), ch(0x20), ch(0x00), ch(0x1F),
                                       ch(0x3F), ch(0xFF), ch(0xFF), ch(0xFF),
                                       ch(baton_.delayByte)});
        // Baton time is PC time plus clockOffsetSeconds, sent as BCD century, year, month, day,
        // hour, minute and second: year 2024 goes out as 20 24.
        const DateTime t = fromSeconds1899(secondsSince1899(pcNow) + baton_.clockOffsetSeconds);
        return withCrc(std::string{ch(FrameCode::ClockReply), ch(bcd(t.year / 100)),
                                   ch(bcd(t.year % 100)), ch(bcd(t.month)), ch(bcd(t.day)),
                                   ch(bcd(t.hour)), ch(bcd(t.minute)), ch(bcd(t.second)),
                                   ch(baton_.delayByte)});
    }
    case FrameCode::SetClock: {
        // The set time's seconds are taken as 0; the stored offset is that time minus the PC's
        // time now.
        const DateTime set{fromBcd(u8(f[1])) * 100 + fromBcd(u8(f[2])),
                           fromBcd(u8(f[3])),
                           fromBcd(u8(f[4])),
                           fromBcd(u8(f[5])),
                           fromBcd(u8(f[6])),
                           fromBcd(u8(f[7])),
                           0};
        baton_.clockUnset = false;
        baton_.clockOffsetSeconds = secondsSince1899(set) - secondsSince1899(pcNow);
        return ack(FrameCode::SetClockAck);
    }
    case FrameCode::SecondsClock: {
        // Sent least significant byte first; the cast keeps only the low 32 bits.
        const auto v = static_cast<std::uint32_t>(secondsSince1899(pcNow) +
                                                  baton_.clockOffsetSeconds - kSecondsCounterBase);
        return withCrc(std::string{ch(FrameCode::SecondsClockReply), ch(static_cast<int>(v & 0xFF)),
                                   ch(static_cast<int>((v >> 8) & 0xFF)),
                                   ch(static_cast<int>((v >> 16) & 0xFF)),
                                   ch(static_cast<int>((v >> 24) & 0xFF))});
    }
    case FrameCode::SetSecondsClock: {
        // Read little-endian, mirroring the SecondsClock reply.
        const std::uint32_t v = static_cast<std::uint32_t>(u8(f[1])) |
                                (static_cast<std::uint32_t>(u8(f[2])) << 8) |
                                (static_cast<std::uint32_t>(u8(f[3])) << 16) |
                                (static_cast<std::uint32_t>(u8(f[4])) << 24);
        baton_.clockUnset = false;
        baton_.clockOffsetSeconds =
            static_cast<std::int64_t>(v) + kSecondsCounterBase - secondsSince1899(pcNow);
        return ack(FrameCode::SetSecondsClockAck);
    }
    case FrameCode::SetId: {
        std::string id = baton_.identity;
        id.resize(8, ' ');
        // Only the last four characters change: "Brin0001" with frame bytes "0042" becomes
        // "Brin0042".
        baton_.identity = id.substr(0, 4) + f.substr(1, 4);
        return ack(FrameCode::SetIdAck);
    }
    case FrameCode::FillLevel: {
        const int number = u8(f[1]);
        const auto it = baton_.chips.find(number);
        // An unusable chip reads 80 00; a chip absent from the baton reads as empty, fill 8; the
        // fill goes out big-endian.
        if (it != baton_.chips.end() && !it->second.usable)
            return withCrc(std::string{ch(FrameCode::FillLevelReply), ch(0x80), ch(0x00)});
        const int fill = it == baton_.chips.end() ? 8 : it->second.fillLevel;
        return withCrc(
            std::string{ch(FrameCode::FillLevelReply), ch((fill >> 8) & 0xFF), ch(fill & 0xFF)});
    }
    case FrameCode::BlockPointer:
        pointerChip_ = u8(f[1]);
        // The frame's big-endian byte address becomes a block index: 00 10 points at 16 / 8 =
        // block 2. The pointer persists for following NextBlock and BlockWrite frames.
        pointerBlock_ = (u8(f[2]) * 256 + u8(f[3])) / 8;
        return ack(FrameCode::BlockPointerAck);
    case FrameCode::NextBlock: {
        std::string r(1, ch(FrameCode::DataBlock));
        const VirtualChip& c = chip(pointerChip_);
        // Blocks past the chip's end read as eight FF bytes; the pointer advances either way.
        if (pointerBlock_ < static_cast<int>(c.blocks.size())) {
            for (std::uint8_t b : c.blocks[static_cast<std::size_t>(pointerBlock_)])
                r.push_back(ch(b));
        } else {
            r.append(8, ch(0xFF));
        }
        ++pointerBlock_;
        return withCrc(r);
    }
    case FrameCode::BlockWrite: {
        VirtualChip& c = chip(pointerChip_);
        // Writing past the end first fills the gap with FF blocks: pointer 5 on a two-block chip
        // grows it to six.
        if (static_cast<int>(c.blocks.size()) <= pointerBlock_)
            c.blocks.resize(static_cast<std::size_t>(pointerBlock_ + 1),
                            {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        auto& block = c.blocks[static_cast<std::size_t>(pointerBlock_)];
        for (std::size_t i = 0; i < 8; ++i)
            block[i] = u8(f[i + 1]);
        ++pointerBlock_;
        return ack(FrameCode::BlockWriteAck);
    }
    case FrameCode::SetFillLevel:
        // Big-endian, as FillLevel reports it; an unknown chip number is created.
        chip(u8(f[1])).fillLevel = u8(f[2]) * 256 + u8(f[3]);
        return ack(FrameCode::SetFillLevelAck);
    default:
        return {};
    }
}

} // namespace veltrona
