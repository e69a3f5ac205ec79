#include "sites/gui/EditMask.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrona::gui {
namespace {

TEST(EditMask, TranslatesTheClassicLetters) {
    struct Row {
        const char* classic;
        const char* qt;
    } rows[] = {
        {"A000;1;_", "N999;_"},       // Id number
        {">AAAAAA;1;?", ">NNNNNN;?"}, // read-in box
        {"!90h00;1;_", "09\\h99;_"},  // times: the "h" is a literal
        {"00h\\0\\0;1;_", "99\\h\\0\\0;_"},
        {"999;1;_", "000;_"},
        {"9;1;_", "0;_"},
        {"LlCc#", "AaXx#"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(qtInputMask(r.classic).toStdString(), r.qt) << r.classic;
}

// Each translated mask takes and refuses the keys the classic mask does: the text after typing
// (without blank positions) and whether the field is complete.
TEST(EditMask, TranslatedMasksAcceptAndRefuseAsTheClassicOnes) {
    struct Row {
        const char* classic;
        const char* typed;
        const char* text;
        bool complete;
    } rows[] = {
        // One letter or digit, then three digits.
        {"A000;1;_", "a123", "a123", true},
        {"A000;1;_", "7123", "7123", true},
        {"A000;1;_", "1a23", "123", false}, // a letter where a digit is required is refused
        {"A000;1;_", "12", "12", false},
        {"A000;1;_", "12345", "1234", true}, // at most four characters
        {"A000;1;_", "+123", "123", false},  // not a letter or digit
        // Six letters or digits, shown in upper case.
        {">AAAAAA;1;?", "ab12cd", "AB12CD", true},
        {">AAAAAA;1;?", "ab-12", "AB12", false},
        {">AAAAAA;1;?", "o1l2", "O1L2", false},
        // Two digits (the first optional), the letter h kept in the text, two digits.
        {"!90h00;1;_", "0630", "06h30", true},
        {"!90h00;1;_", "2400", "24h00", true},
        {"!90h00;1;_", "6", "6h", false},
        {"!90h00;1;_", "ab", "h", false}, // letters refused; "h" is never typed
        {"!90h00;1;_", "06h30", "06h30", true},
        // The failed-patrol dialog's hours: minutes fixed to 00.
        {"00h\\0\\0;1;_", "06", "06h00", true},
        {"00h\\0\\0;1;_", "0630", "06h00", true},
        {"00h\\0\\0;1;_", "6", "6h00", false},
        // Up to three digits.
        {"999;1;_", "15", "15", true},
        {"999;1;_", "1a5", "15", true},
        {"999;1;_", "1234", "123", true},
        {"999;1;_", "", "", true},
        // One digit.
        {"9;1;_", "3", "3", true},
        {"9;1;_", "x", "", true},
    };
    for (const Row& r : rows) {
        QLineEdit edit;
        setEditMask(&edit, r.classic);
        edit.setFocus();
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, r.typed);
        EXPECT_EQ(edit.text().toStdString(), r.text) << r.classic << " typed " << r.typed;
        EXPECT_EQ(edit.hasAcceptableInput(), r.complete) << r.classic << " typed " << r.typed;
    }
}

} // namespace
} // namespace veltrona::gui
