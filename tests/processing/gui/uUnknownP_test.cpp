/*
 * Checks the unknown-checkpoint dialog, gui::TfrmUnknownP, on a workspace with sites Alpha and
 * Bravo. A record waiting in 2.$$$ is written to 1.$$$ when the second site is chosen and Button1
 * is pressed. Escape, or the Ignore radio button followed by Button1, closes the dialog without
 * writing 0.$$$. Pressing Button1 with no site chosen keeps the dialog open and shows messages 32
 * to 34 joined by carriage returns.
 */
#include "processing/gui/uUnknownP.h"

#include "tests/sites/gui/GuiWorld.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

namespace veltrona::test {
namespace {

class UnknownPTest : public GuiWorld {
protected:
    UnknownPTest() {
        addSite("Alpha", {"111111 = Gate"});
        addSite("Bravo", {"222222 = Store"});
        startUp();
        unknown = std::make_unique<gui::TfrmUnknownP>(ws, *model);
    }
    std::unique_ptr<gui::TfrmUnknownP> unknown;
};

TEST_F(UnknownPTest, UnknownCheckpointsDialogKeepsTheChosenSiteAndEscapeIgnores) {
    // One pending record with an unknown checkpoint, for the dialog to place.
    dir.writeLines("2.$$$", {"000000ABCDEF1108091405"});
    unknown->show();
    auto* combo = control<QComboBox>(unknown.get(), "ComboBox1");
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    // A message box over the window re-activates it: the choice stays.
    unknown->activateWindow();
    pump();
    EXPECT_EQ(combo->currentIndex(), 1);
    control<QPushButton>(unknown.get(), "Button1")->click();
    EXPECT_EQ(dir.readLines("1.$$$"), std::vector<std::string>{"000000ABCDEF1108091405"});

    // Escape: nothing placed.
    unknown->show();
    EXPECT_EQ(combo->currentIndex(), 0); // a new showing starts at the first site
    QTest::keyClick(unknown.get(), Qt::Key_Escape);
    EXPECT_FALSE(unknown->isVisible());
    EXPECT_FALSE(fs::exists(dir / "0.$$$"));
}

TEST_F(UnknownPTest, NoSiteChosenKeepsTheDialogOpenWithMessages32To34) {
    dir.writeLines("2.$$$", {"000000ABCDEF1108091405"});
    unknown->show();
    // Index -1 leaves the combo box with no site selected.
    control<QComboBox>(unknown.get(), "ComboBox1")->setCurrentIndex(-1);
    control<QPushButton>(unknown.get(), "Button1")->click();
    EXPECT_TRUE(unknown->isVisible());
    EXPECT_EQ(prompts.messages,
              std::vector<std::string>{ws.messages.Message(32) + "\r" + ws.messages.Message(33) +
                                       "\r" + ws.messages.Message(34)});
    // Ignore: closes, nothing placed.
    control<QRadioButton>(unknown.get(), "RadioButton3")->click();
    // Choosing Ignore disables the site list, since no site is needed.
    EXPECT_FALSE(control<QComboBox>(unknown.get(), "ComboBox1")->isEnabled());
    control<QPushButton>(unknown.get(), "Button1")->click();
    EXPECT_FALSE(unknown->isVisible());
    EXPECT_FALSE(fs::exists(dir / "0.$$$"));
}

} // namespace
} // namespace veltrona::test
