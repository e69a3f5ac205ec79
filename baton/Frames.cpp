/*
 * Builds the byte frames sent to a baton and reads the fields of its answers. Each request is a
 * code byte from CodeByte plus arguments, ended by a CRC-8 over the bytes before it, and
 * FrameValid checks received frames the same way. Clocks come two ways: BCD fields, or a 32-bit
 * little-endian seconds counter for identities whose fourth character is 'C'. Both are turned into
 * display texts.
 */
#include "baton/Frames.h"

#include <cstdio>

namespace veltrona::frames {

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(static_cast<std::uint8_t>(v)));
    return s;
}

int code(FrameCode c) {
    return CodeByte(c);
}

std::uint8_t at(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// Whole seconds from 30 December 1899 00:00 to the local time.
std::int64_t secondsSince1899(const DateTime& t) {
    const std::int64_t days = daysFromCivil(t.year, t.month, t.day) - daysFromCivil(1899, 12, 30);
    // Local time with no time-zone or daylight shift; 31 December 1899 06:00 gives 86400 + 21600 =
    // 108000.
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// Two hex digits read as a decimal number ("09" -> 9); nullopt when they are not decimal digits.
std::optional<int> hexAsDecimal(std::uint8_t b) {
    const int hi = b >> 4;
    const int lo = b & 0x0F;
    // Example: 0x09 gives 9 and 0x25 gives 25, while 0x3F is refused because its low digit is
    // above 9.
    if (hi > 9 || lo > 9)
        return std::nullopt;
    return hi * 10 + lo;
}

} // namespace

std::uint8_t Crc8(std::string_view s) {
    return Crc8(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

std::string Hex(std::uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0x0F]};
}

std::string HexDump(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (std::size_t i = 0; i < s.size(); ++i)
        out += Hex(at(s, i)) + " ";
    return out;
}

std::string WithCrc(std::string_view s) {
    std::string out(s);
    out.push_back(static_cast<char>(Crc8(s)));
    return out;
}

std::string IdentityRequest() {
    return WithCrc(bytes({code(FrameCode::Identity)}));
}
std::string ClockRequest() {
    return WithCrc(bytes({code(FrameCode::Clock)}));
}
std::string SecondsClockRequest() {
    return WithCrc(bytes({code(FrameCode::SecondsClock)}));
}
std::string NextBlockRequest() {
    return WithCrc(bytes({code(FrameCode::NextBlock)}));
}
std::string HelloAnswer() {
    return std::string(20, static_cast<char>(FrameCode::Calibration));
}
std::string CableProbe() {
    return "Emty";
}

std::uint8_t Bcd(int value) {
    // Example: 45 gives 4 * 16 + 5 = 0x45; the result is meant for values 0 to 99.
    return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

std::string SetClockFrame(const DateTime& t) {
    // The year goes as two BCD bytes, century first (2024 becomes 0x20, 0x24), followed by month,
    // day, hour, minute, second and the day of the week.
    return WithCrc(bytes({code(FrameCode::SetClock), Bcd(t.year / 100), Bcd(t.year % 100),
                          Bcd(t.month), Bcd(t.day), Bcd(t.hour), Bcd(t.minute), Bcd(t.second),
                          dayOfWeek(t.year, t.month, t.day)}));
}

std::uint32_t SecondsCounterValue(const DateTime& t) {
    return static_cast<std::uint32_t>(secondsSince1899(t) - 2209161599LL);
}

DateTime SecondsCounterMoment(std::uint32_t value) {
    // Uses the same fixed offset as SecondsCounterValue, so a counter read back gives the moment
    // that was written.
    const std::int64_t secs = static_cast<std::int64_t>(value) + 2209161599LL;
    DateTime r;
    // Whole days go onto the 1899 epoch and the remainder becomes hours, minutes and seconds; the
    // sum is never negative here.
    civilFromDays(daysFromCivil(1899, 12, 30) + secs / 86400, r.year, r.month, r.day);
    std::int64_t rest = secs % 86400;
    r.hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    r.minute = static_cast<int>(rest / 60);
    r.second = static_cast<int>(rest % 60);
    return r;
}

std::string SetSecondsClockFrame(const DateTime& t) {
    const std::uint32_t v = SecondsCounterValue(t);
    return WithCrc(bytes({code(FrameCode::SetSecondsClock), static_cast<int>(v & 0xFF),
                          static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
                          static_cast<int>((v >> 24) & 0xFF)}));
}

std::string SetIdFrame(std::string_view id) {
    std::string f = bytes({code(FrameCode::SetId)});
    // The identity is cut or padded to four characters with '0', so "AB" becomes "AB00".
    f += std::string(id.substr(0, 4));
    f.resize(5, '0');
    return WithCrc(f);
}

std::string FillLevelRequest(int chip) {
    return WithCrc(bytes({code(FrameCode::FillLevel), chip & 0xFF}));
}

std::string BlockPointerFrame(int chip, int address) {
    // The address goes high byte first: 300 gives 0x01, 0x2C.
    return WithCrc(bytes(
        {code(FrameCode::BlockPointer), chip & 0xFF, (address / 256) & 0xFF, address % 256, 0x08}));
}

std::string BlockWriteFrame(const std::array<std::uint8_t, 7>& entry) {
    std::string f = bytes({code(FrameCode::BlockWrite)});
    for (std::uint8_t b : entry)
        f.push_back(static_cast<char>(b));
    f = WithCrc(f);
    return WithCrc(f);
}

std::string SetFillLevelFrame(int chip, int level) {
    return WithCrc(
        bytes({code(FrameCode::SetFillLevel), chip & 0xFF, (level / 256) & 0xFF, level % 256}));
}

bool FrameValid(const std::uint8_t* rx, int held, int length) {
    // The last of `length` bytes is the check byte; a frame not yet fully held is invalid.
    return held >= length && Crc8(rx, static_cast<std::size_t>(length - 1)) == rx[length - 1];
}

// An acknowledgement is three bytes, with the status in the second byte and the check byte in the
// third; a status of 1 is positive, 0 negative, and anything else OtherStatus.
Ack ParseAck(const std::uint8_t* rx, int held) {
    if (held < 3)
        return Ack::Incomplete;
    if (!FrameValid(rx, held, 3))
        return Ack::BadCheck;
    if (rx[1] == 1)
        return Ack::Positive;
    if (rx[1] == 0)
        return Ack::Negative;
    return Ack::OtherStatus;
}

std::string FilterIdentity(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out.push_back(c);
    }
    return out;
}

bool IsSecondsCounterBaton(std::string_view identity) {
    return identity.size() >= 4 && identity[3] == 'C';
}

bool IsFamilyBaton(std::string_view identity) {
    const std::string_view head = identity.substr(0, 4);
    return head == "Brin" || head == "BRIN" || head == "BriC";
}

ClockDisplay BcdClockDisplay(const std::uint8_t* rx, const DateTime& now,
                             const std::string& dateCaption, const std::string& timeCaption) {
    ClockDisplay d;
    // These bytes are compared as hex against a fixed pattern; on a match the clock is shown as
    // "?" and is not compared.
    const std::string unsetProbe = Hex(rx[4]) + Hex(rx[3]) + Hex(rx[5]) + Hex(rx[6]) + Hex(rx[7]);
    if (unsetProbe == "3F1FFFFFFF") {
        d.date = dateCaption + " ?";
        d.time = timeCaption + " ?";
        return d;
    }
    d.compared = true;
    const auto yh = hexAsDecimal(rx[1]);
    const auto yl = hexAsDecimal(rx[2]);
    const auto mo = hexAsDecimal(rx[3]);
    const auto dy = hexAsDecimal(rx[4]);
    const auto hr = hexAsDecimal(rx[5]);
    const auto mi = hexAsDecimal(rx[6]);
    // A field that is not decimal or is out of range leaves mismatch true. A valid date counts as
    // a mismatch only when it differs from now by more than 60 seconds; the baton's seconds are
    // taken as 0, so a now of 10:00:30 against a baton time of 10:00 is 30 seconds and matches.
    d.mismatch = true;
    if (yh && yl && mo && dy && hr && mi && *mo >= 1 && *mo <= 12 && *dy >= 1 && *hr <= 23 &&
        *mi <= 59) {
        const int year = *yh * 100 + *yl;
        if (*dy <= daysInMonth(year, *mo)) {
            const DateTime baton{year, *mo, *dy, *hr, *mi, 0, 0};
            const std::int64_t diff = secondsSince1899(now) - secondsSince1899(baton);
            d.mismatch = diff < -60 || diff > 60;
        }
    }
    // The texts show the raw hex of each byte, so even a malformed clock is displayed, as
    // day/month/year and hour:minute.second.
    d.date = dateCaption + " " + Hex(rx[4]) + "/" + Hex(rx[3]) + "/" + Hex(rx[1]) + Hex(rx[2]);
    d.time = timeCaption + " " + Hex(rx[5]) + ":" + Hex(rx[6]) + "." + Hex(rx[7]);
    return d;
}

ClockDisplay SecondsClockDisplay(const std::uint8_t* rx, const std::string& dateCaption,
                                 const std::string& timeCaption) {
    const std::uint32_t v =
        static_cast<std::uint32_t>(rx[1]) | (static_cast<std::uint32_t>(rx[2]) << 8) |
        (static_cast<std::uint32_t>(rx[3]) << 16) | (static_cast<std::uint32_t>(rx[4]) << 24);
    const DateTime m = SecondsCounterMoment(v);
    ClockDisplay d;
    d.date = dateCaption + " " + twoDigits(m.day) + "/" + twoDigits(m.month) + "/" +
             std::to_string(m.year);
    d.time = timeCaption + " " + twoDigits(m.hour) + ":" + twoDigits(m.minute) + "." +
             twoDigits(m.second);
    return d;
}

std::optional<int> ChipDisplayNumber(int chipMem) {
    // Integer division truncates toward zero, so 0 or 1 shows chip 2 and 6 shows chip 5, while -2
    // or -3 give k = -1 and no number.
    const int k = chipMem / 2;
    if (k == -1)
        return std::nullopt;
    return k + 2;
}

} // namespace veltrona::frames
