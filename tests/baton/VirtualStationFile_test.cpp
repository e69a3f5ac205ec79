/*
 * Tests the text format for virtual batons: parsing identity, version, clock, chips, blocks and
 * fault lines, rejecting bad lines with their line number, and writing a baton back out. A write
 * followed by a parse must give back the same baton without its faults. The shipped demo baton
 * must parse. A last test checks the line log that WireLogPort writes for open, DTR, writes,
 * reads, break and close against a virtual station and clock.
 */
#include "baton/WireLogPort.h"
#include "platform/virtual/VirtualClock.h"
#include "platform/virtual/VirtualStation.h"
#include "platform/virtual/VirtualStationFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace veltrona {
namespace {

// Reads from an in-memory stream, so each test can give its text inline.
VirtualBaton Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseVirtualBatonFile(in);
}

TEST(VirtualBatonFile, DescribesIdentityClockAndChips) {
    // The text mixes CRLF and LF line ends, a comment after `#`, and blocks written both with
    // spaces and as one run of hex digits.
    const VirtualBaton b = Parse("# demo\r\n"
                                 "identity BriC0042\r\n"
                                 "version 16 27\r\n"
                                 "clock seconds -120\r\n"
                                 "chip 2\r\n"
                                 "00A1B2 08 09 22 15 00   # first round\r\n"
                                 "00A1B30809223100\r\n"
                                 "chip 0\n"
                                 "fill 8\n"
                                 "00A1B4 08 09 22 45\n"
                                 "chip 6\n"
                                 "unusable\n");
    EXPECT_EQ(b.identity, "BriC0042");
    EXPECT_EQ(b.clockKind, VirtualBaton::ClockKind::SecondsCounter);
    EXPECT_EQ(b.clockOffsetSeconds, -120);
    // Three `chip` lines give three chips, keyed by the numbers 2, 0 and 6.
    ASSERT_EQ(b.chips.size(), 3u);
    EXPECT_EQ(b.chips.at(2).fillLevel, 24);
    // The unspaced hex line gives the same bytes as a spaced one would; it is the second block
    // stored for chip 2.
    EXPECT_EQ(b.chips.at(2).storedBlocks().at(1),
              (std::array<std::uint8_t, 8>{0x00, 0xA1, 0xB3, 0x08, 0x09, 0x22, 0x31, 0x00}));
    EXPECT_EQ(b.chips.at(0).fillLevel, 8);
    // Chip 0 has a `fill` line and a block line, yet the parser stores no blocks for it.
    EXPECT_TRUE(b.chips.at(0).storedBlocks().empty());
    EXPECT_FALSE(b.chips.at(6).usable);
}

TEST(VirtualBatonFile, RejectsWhatItDoesNotUnderstandNamingTheLine) {
    // Each row holds a text and the line number its error message must name.
    const std::pair<const char*, const char*> rows[] = {
        {"identity Brin0001\nchip 3\n", "line 2"},
        {"00A1B2 08 09 22 15 00\n", "line 1"},
        {"chip 0\n00A1B2 08 09\n", "line 2"},
        {"clock atomic\n", "line 1"},
        {"identity Brin0001\nbogus words\n", "line 2"},
        {"fault melt 11 1\n", "line 1"},
        {"fault refuse 1122 1\n", "line 1"},
        {"fault refuse 11 0\n", "line 1"},
        {"fault stray-bytes 0D 1\n", "line 1"},
        {"fault drop-bytes 0D 1 many\n", "line 1"},
    };
    for (const auto& [text, where] : rows) {
        try {
            Parse(text);
            // `ADD_FAILURE` rather than an assertion, so the remaining rows still run after one is
            // wrongly accepted.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const VirtualBatonFileError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
}

TEST(VirtualBatonFile, FaultLinesNameKindCommandAndOccurrence) {
    // Keywords and fault names are matched without regard to case (`FAULT Drop-Bytes`), and hex
    // takes lower case (`0d`).
    const VirtualBaton b = Parse("identity Brin0001\n"
                                 "fault wrong-check-byte 11 2\n"
                                 "chip 0\n"
                                 "FAULT Drop-Bytes 0d 3 2\n"
                                 "fault stray-bytes 0D 1 77 F0\n"
                                 "fault baton-off 09 4\n");
    ASSERT_EQ(b.faults.size(), 4u);
    EXPECT_EQ(b.faults[0].kind, StationFault::Kind::WrongCheckByte);
    EXPECT_EQ(b.faults[0].command, 0x11);
    EXPECT_EQ(b.faults[0].occurrence, 2);
    EXPECT_EQ(b.faults[1].kind, StationFault::Kind::DropBytes);
    // The second field of a fault is the command byte; for `drop-bytes`, `3` is read as the
    // occurrence and the last `2` as the count.
    EXPECT_EQ(b.faults[1].command, 0x0D);
    EXPECT_EQ(b.faults[1].count, 2);
    // Hex pairs after the occurrence of a `stray-bytes` line become the bytes it inserts.
    EXPECT_EQ(b.faults[2].bytes, "\x77\xF0");
    EXPECT_EQ(b.faults[3].kind, StationFault::Kind::BatonOff);
}

TEST(VirtualBatonFile, AWrittenBatonLoadsBackAsItWas) {
    VirtualBaton b = Parse("identity BriC0042\nversion 16 28\nclock seconds -120\ndelay 7\n"
                           "chip 2\nheader 0102030405060708\n00A1B2 08 09 22 15 00\n"
                           "00A1B3 08 09 22 31 00\nfill 16\nchip 6\nunusable\n"
                           "fault refuse 11 1\n");
    b.clockUnset = false;
    std::ostringstream out;
    WriteVirtualBatonFile(out, b);
    std::istringstream in(out.str());
    const VirtualBaton back = ParseVirtualBatonFile(in);
    EXPECT_EQ(back.identity, b.identity);
    EXPECT_EQ(back.version, b.version);
    EXPECT_EQ(back.clockKind, b.clockKind);
    EXPECT_EQ(back.clockOffsetSeconds, b.clockOffsetSeconds);
    EXPECT_EQ(back.delayByte, b.delayByte);
    ASSERT_EQ(back.chips.size(), b.chips.size());
    // `at()` throws if the reloaded baton lacks a chip number, so a missing chip fails the test.
    for (const auto& [n, chip] : b.chips) {
        EXPECT_EQ(back.chips.at(n).blocks, chip.blocks) << "chip " << n;
        EXPECT_EQ(back.chips.at(n).fillLevel, chip.fillLevel) << "chip " << n;
        EXPECT_EQ(back.chips.at(n).usable, chip.usable) << "chip " << n;
    }
    // The faults were the run's; the saved baton carries none.
    EXPECT_TRUE(back.faults.empty());
}

TEST(VirtualBatonFile, ShippedDemoBatonParses) {
    // Reads the demo file from the source tree, so the test depends on that file staying there.
    const VirtualBaton b =
        LoadVirtualBatonFile(std::string(VELTRONA_SOURCE_DIR) + "/demo/baton.txt");
    std::size_t clockings = 0;
    for (const auto& [n, chip] : b.chips)
        clockings += chip.storedBlocks().size();
    EXPECT_EQ(b.identity, "Brin0042");
    // Adds up the stored blocks over every chip; the demo must hold at least 24.
    EXPECT_GE(clockings, 24u);
}

TEST(WireLog, RecordsTheLineAsASnifferWould) {
    VirtualClock clock;
    VirtualStation station(clock);
    station.setPort("COM7", VirtualPortKind::Cable);
    std::ostringstream out;
    WireLogPort port(station, clock, out);
    // The station has a port only under COM7, so COM8 fails, and the expected log below shows that
    // a failed open writes no line.
    EXPECT_THROW(port.open("COM8"), SerialError);
    port.open("COM7");
    port.setDtr(true);
    port.write("\x01\x5E");
    // Each log line starts with the virtual time in ms: lines before this advance carry 0, lines
    // after it carry 5.
    clock.advance(5);
    port.read(port.bytesWaiting());
    port.read(port.bytesWaiting()); // nothing waiting: no line
    port.setBreak(true);
    port.close();
    // `>` marks bytes written and `<` bytes read, each as space-separated hex pairs.
    EXPECT_EQ(out.str(), "0 OPEN COM7\n"
                         "0 DTR 1\n"
                         "0 > 01 5E\n"
                         "5 < 01 5E\n"
                         "5 BREAK 1\n"
                         "5 CLOSE\n");
}

} // namespace
} // namespace veltrona
