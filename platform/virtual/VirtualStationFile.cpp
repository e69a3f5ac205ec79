/*
 * Reads a line-based text description of a virtual baton and writes one back. Each line starts
 * with a keyword (identity, version, clock, delay, fault, chip, header, fill, unusable) or is a
 * bare row of hex block bytes; '#' starts a comment and blank lines are skipped. Header, fill,
 * unusable and block rows apply to the chip named by the latest chip line, and any error throws
 * VirtualBatonFileError carrying the line number. WriteVirtualBatonFile emits identity, version,
 * clock, delay and every chip using the same keywords.
 */
#include "platform/virtual/VirtualStationFile.h"

#include "platform/Chars.h"

#include "platform/TextFile.h"

#include <fstream>
#include <sstream>

namespace veltrona {

namespace {

// The hex digits of `text` (spaces ignored) as bytes; nullopt when anything else is there.
std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text) {
    // Spaces and tabs may fall anywhere between digits: "16 27" and "1627" both give {0x16, 0x27};
    // an odd digit count or no digits gives nullopt.
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        if (hexDigit(c) < 0)
            return std::nullopt;
        digits.push_back(c);
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(hexDigit(digits[i]) * 16 + hexDigit(digits[i + 1])));
    return out;
}

std::string trim(const std::string& s) {
    // Only spaces and tabs are trimmed; an all-blank string gives an empty one.
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

struct FaultKindName {
    const char* name;
    StationFault::Kind kind;
};
// The kind names accepted on a fault line, compared after case folding.
constexpr FaultKindName kFaultKinds[] = {
    {"stray-bytes", StationFault::Kind::StrayBytes},
    {"wrong-check-byte", StationFault::Kind::WrongCheckByte},
    {"drop-bytes", StationFault::Kind::DropBytes},
    {"no-answer", StationFault::Kind::NoAnswer},
    {"refuse", StationFault::Kind::Refuse},
    {"baton-off", StationFault::Kind::BatonOff},
};

// Bytes separated by single spaces, the form block rows are read in: "FF FF 00 ...".
std::string hexText(const std::array<std::uint8_t, 8>& block) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i > 0)
            out.push_back(' ');
        out.push_back(digits[block[i] >> 4]);
        out.push_back(digits[block[i] & 0x0F]);
    }
    return out;
}

} // namespace

VirtualBaton ParseVirtualBatonFile(std::istream& in) {
    VirtualBaton baton;
    baton.chips.clear();
    // Points into baton.chips, whose map nodes stay in place when further chips are added.
    VirtualChip* chip = nullptr;
    // Chips with an explicit fill line; the rest get a fill from their block count after the loop.
    std::map<int, bool> fillGiven;
    int currentChip = -1;
    // Counts every line, blank and comment lines included, so messages name the file's own line.
    int lineNo = 0;
    // fail throws, so nothing after a fail call in the same branch runs.
    const auto fail = [&](const std::string& why) {
        throw VirtualBatonFileError("virtual baton file, line " + std::to_string(lineNo) + ": " +
                                    why);
    };
    for (const std::string& raw : textfile::readLines(in)) {
        ++lineNo;
        std::string line = raw;
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        line = trim(line);
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        // Only the keyword is case-folded; its argument keeps its case.
        const std::string key = textfile::foldCase(keyword);
        std::string rest;
        std::getline(words, rest);
        rest = trim(rest);
        if (key == "identity") {
            // Inner spaces stay; the length is checked after trimming.
            if (rest.empty() || rest.size() > 8)
                fail("the identity has one to eight characters");
            baton.identity = rest;
        } else if (key == "version") {
            const auto bytes = hexBytes(rest);
            if (!bytes || bytes->size() != 2)
                fail("version needs two hex bytes");
            baton.version = {(*bytes)[0], (*bytes)[1]};
        } else if (key == "clock") {
            std::istringstream parts(rest);
            std::string kind, offset;
            // "clock bcd +3600" sets kind and offset; "unset" marks the clock unset, and a missing
            // offset leaves 0.
            parts >> kind >> offset;
            kind = textfile::foldCase(kind);
            if (kind == "bcd")
                baton.clockKind = VirtualBaton::ClockKind::Bcd;
            else if (kind == "seconds")
                baton.clockKind = VirtualBaton::ClockKind::SecondsCounter;
            else
                fail("clock kind is bcd or seconds");
            if (textfile::foldCase(offset) == "unset") {
                baton.clockUnset = true;
            } else if (!offset.empty()) {
                try {
                    baton.clockOffsetSeconds = std::stoll(offset);
                } catch (const std::exception&) {
                    fail("clock offset is a number of seconds");
                }
            }
        } else if (key == "delay") {
            try {
                baton.delayByte = static_cast<std::uint8_t>(std::stoi(rest));
            } catch (const std::exception&) {
                fail("delay is a number");
            }
        } else if (key == "fault") {
            std::istringstream parts(rest);
            std::string kind, command, occurrence, extra;
            // "fault drop-bytes 4B 2 3" drops 3 bytes from the reply to the second 4B frame;
            // without the count drop-bytes keeps its default of 1.
            parts >> kind >> command >> occurrence;
            std::getline(parts, extra);
            extra = trim(extra);
            StationFault fault;
            bool known = false;
            for (const auto& k : kFaultKinds) {
                if (textfile::foldCase(kind) == k.name) {
                    fault.kind = k.kind;
                    known = true;
                }
            }
            if (!known)
                fail("fault kinds are stray-bytes, wrong-check-byte, drop-bytes, no-answer, "
                     "refuse, baton-off");
            const auto code = hexBytes(command);
            if (!code || code->size() != 1)
                fail("a fault names its command frame by one hex byte");
            fault.command = (*code)[0];
            try {
                fault.occurrence = std::stoi(occurrence);
            } catch (const std::exception&) {
                fail("a fault's occurrence is a number");
            }
            if (fault.occurrence < 1)
                fail("a fault's occurrence is a number");
            // Only stray-bytes and drop-bytes take trailing text; any other kind fails on extra
            // words.
            if (fault.kind == StationFault::Kind::StrayBytes) {
                const auto bytes = hexBytes(extra);
                if (!bytes)
                    fail("stray-bytes needs the bytes in hex");
                fault.bytes.assign(bytes->begin(), bytes->end());
            } else if (fault.kind == StationFault::Kind::DropBytes && !extra.empty()) {
                try {
                    fault.count = std::stoi(extra);
                } catch (const std::exception&) {
                    fail("drop-bytes takes a number of bytes");
                }
            } else if (!extra.empty()) {
                fail("not understood: " + raw);
            }
            baton.faults.push_back(fault);
        } else if (key == "chip") {
            int n = -1;
            try {
                n = std::stoi(rest);
            } catch (const std::exception&) {
            }
            // A non-number leaves n at -1, so it fails here too.
            if (n < 0 || n > 14 || n % 2 != 0)
                fail("chip numbers are 0, 2, ... 14");
            currentChip = n;
            chip = &baton.chips[n];
        } else if (key == "header" || key == "fill" || key == "unusable") {
            if (!chip)
                fail(keyword + " comes after a chip line");
            if (key == "unusable") {
                chip->usable = false;
            } else if (key == "fill") {
                try {
                    chip->fillLevel = std::stoi(rest);
                } catch (const std::exception&) {
                    fail("fill is a number of bytes");
                }
                fillGiven[currentChip] = true;
            } else {
                const auto bytes = hexBytes(rest);
                if (!bytes || bytes->size() != 8)
                    fail("header needs eight hex bytes");
                // Replaces block 0, which every chip starts with, without adding a block.
                std::copy(bytes->begin(), bytes->end(), chip->blocks[0].begin());
            }
        } else {
            const auto bytes = hexBytes(line);
            if (!bytes)
                fail("not understood: " + raw);
            if (!chip)
                fail("a block comes after a chip line");
            // Shorter rows are padded with 00 bytes, since block starts zero-initialised.
            if (bytes->size() < 6 || bytes->size() > 8)
                fail("a block has six to eight bytes");
            std::array<std::uint8_t, 8> block{};
            std::copy(bytes->begin(), bytes->end(), block.begin());
            chip->blocks.push_back(block);
        }
    }
    for (auto& [n, c] : baton.chips) {
        // Without a fill line the fill covers every block, header included: a header and three
        // rows give 8 * 4 = 32.
        if (!fillGiven[n])
            c.fillLevel = static_cast<int>(8 * c.blocks.size());
    }
    return baton;
}

VirtualBaton LoadVirtualBatonFile(const std::filesystem::path& file) {
    // Reads the whole file into memory first, then parses it as a stream.
    std::istringstream in(textfile::readAll(file));
    return ParseVirtualBatonFile(in);
}

} // namespace veltrona

namespace veltrona {

void WriteVirtualBatonFile(std::ostream& out, const VirtualBaton& baton) {
    const auto line = [&](const std::string& text) { textfile::writeLine(out, text); };
    line("identity " + baton.identity);
    // hexText of a zero-padded block cut to five characters leaves the two version bytes, such as
    // "16 27".
    line("version " + hexText({baton.version[0], baton.version[1], 0, 0, 0, 0, 0, 0}).substr(0, 5));
    const char* kind = baton.clockKind == VirtualBaton::ClockKind::Bcd ? "bcd" : "seconds";
    // Non-negative offsets get an explicit '+', which std::stoll accepts when read back.
    if (baton.clockUnset)
        line(std::string("clock ") + kind + " unset");
    else
        line(std::string("clock ") + kind + " " + (baton.clockOffsetSeconds >= 0 ? "+" : "") +
             std::to_string(baton.clockOffsetSeconds));
    line("delay " + std::to_string(baton.delayByte));
    // std::map yields chips in ascending number.
    for (const auto& [number, chip] : baton.chips) {
        line("chip " + std::to_string(number));
        if (!chip.blocks.empty())
            line("header " + hexText(chip.blocks.front()));
        for (std::size_t k = 1; k < chip.blocks.size(); ++k)
            line(hexText(chip.blocks[k]));
        // Always written, so reloading keeps a fill that differs from the block count.
        line("fill " + std::to_string(chip.fillLevel));
        if (!chip.usable)
            line("unusable");
    }
}

void SaveVirtualBatonFile(const std::filesystem::path& file, const VirtualBaton& baton,
                          textfile::FileSync sync) {
    // The writer runs through textfile::replaceFile with the caller's sync mode.
    textfile::replaceFile(
        file, [&](std::ostream& out) { WriteVirtualBatonFile(out, baton); }, std::nullopt, sync);
}

} // namespace veltrona
