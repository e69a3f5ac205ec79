/*
 * Checks the conversion between byte strings and QString. Every byte from 1 to 255 must come back
 * unchanged. Bytes 0x80 to 0x9F map to Windows code page characters, and characters the byte range
 * cannot hold become '?'.
 */
#include "platform/widgets/WinText.h"

#include <gtest/gtest.h>

namespace veltrona::widgets {
namespace {

TEST(WinText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(fromQt(toQt(all)), all);
}

TEST(WinText, MapsTheWindowsRangeAndReplacesWhatItCannotHold) {
    EXPECT_EQ(toQt("\x80 \x93x\x94 \xe9"), QString::fromUtf8("\u20ac \u201cx\u201d \u00e9"));
    EXPECT_EQ(fromQt(QString::fromUtf8("\u20ac \u4e2d")), std::string("\x80 ?"));
}

} // namespace
} // namespace veltrona::widgets
