/*
 * Exercises the filling of a user's working folder from the installed data folder and the choice
 * of the folder a run starts in. FillWorkDir copies the visible top-level shipped files that are
 * missing, keeps any the user has or has changed, replaces its own untouched earlier copies on an
 * upgrade, and records what it shipped in a hidden list; DescribeFill turns its result into one
 * line. SharedDataDir and DefaultUserWorkDir supply folders that PrepareStartDir picks between
 * from the command line, asking through the prompts before filling where needed.
 * LanguageFileMissing decides whether a folder lacks the language its settings name.
 */
#include "app/UserWorkDir.h"

#include "platform/FileError.h"
#include "platform/virtual/RecordingPrompts.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace veltrona {
namespace {

using Names = std::vector<std::string>;

// What every entry of a folder is called, hidden ones included, in name order.
Names entries(const fs::path& dir) {
    // The names are sorted because directory_iterator gives no order, so the comparisons below do
    // not depend on the file system.
    Names names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An installed layout: bin/ beside share/veltrona/ with the shipped files, a demo folder and a
// hidden file that must not travel.
class UserWorkDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.writeBytes("share/veltrona/English.lng", "lang\r\n");
        root.writeBytes("share/veltrona/Veltrona.ini", "LanguageFile=English.lng\r\n");
        // Built with an explicit length so the NUL byte stays in the content and the copy has to
        // be byte-exact.
        root.writeBytes("share/veltrona/logo.gif", std::string("GIF89a\0\1", 8));
        root.writeBytes("share/veltrona/Basic.pdf", "%PDF");
        // The hidden file and the demo subfolder are there only to prove that they are left out of
        // the fill.
        root.writeBytes("share/veltrona/.hidden", "x");
        root.writeBytes("share/veltrona/demo/Veltrona.ini", "demo");
        fs::create_directories(root / "bin");
    }

    fs::path data() const { return root / "share/veltrona"; }
    fs::path work() const { return root / "home/Veltrona"; }

    test::TempWorkDir root;
};

TEST_F(UserWorkDirTest, FirstFillCreatesTheFolderAndCopiesTheShippedFilesOnly) {
    const WorkDirFill fill = FillWorkDir(data(), work());

    const Names shipped{"Basic.pdf", "English.lng", "Veltrona.ini", "logo.gif"};
    EXPECT_EQ(fill.copied, shipped);
    EXPECT_TRUE(fill.kept.empty());
    // No demo folder (it would become a site), no hidden file, no temporary left behind; only
    // the hidden list of what was copied.
    Names expected = shipped;
    // The hidden list sorts first, as '.' orders before every letter in byte comparison.
    expected.insert(expected.begin(), ".veltrona-shipped");
    EXPECT_EQ(entries(work()), expected);
    for (const auto& name : shipped)
        EXPECT_EQ(root.readBytes("home/Veltrona/" + name), root.readBytes("share/veltrona/" + name))
            << name;
    // The folder given to DescribeFill is only text in the line; it need not exist.
    EXPECT_EQ(DescribeFill(fill, "/h/Veltrona"),
              "copied 4 files in /h/Veltrona: Basic.pdf, English.lng, Veltrona.ini, logo.gif");
}

TEST_F(UserWorkDirTest, FilesTheUserHasInAnyLetterCaseAreNeverOverwritten) {
    // This differs from the shipped Veltrona.ini only in letter case, so it counts as present and
    // is kept.
    root.writeBytes("home/Veltrona/veltrona.INI", "ReportHeader=Mine\r\n");
    root.writeBytes("home/Veltrona/logo.gif", "my own logo");
    // A copy cut short by a crash: its temporary is replaced, never kept as the file.
    root.writeBytes("home/Veltrona/.English.lng.fill", "la");

    const WorkDirFill fill = FillWorkDir(data(), work());

    // Kept names are the shipped spellings, so Veltrona.ini is reported although the user's file
    // is veltrona.INI.
    EXPECT_EQ(fill.copied, (Names{"Basic.pdf", "English.lng"}));
    EXPECT_EQ(fill.kept, (Names{"Veltrona.ini", "logo.gif"}));
    EXPECT_EQ(root.readBytes("home/Veltrona/veltrona.INI"), "ReportHeader=Mine\r\n");
    EXPECT_EQ(root.readBytes("home/Veltrona/logo.gif"), "my own logo");
    // This is the full content, not the two bytes of the temporary, and the temporary is gone from
    // the listing below.
    EXPECT_EQ(root.readBytes("home/Veltrona/English.lng"), "lang\r\n");
    EXPECT_EQ(entries(work()),
              (Names{".veltrona-shipped", "Basic.pdf", "English.lng", "logo.gif", "veltrona.INI"}));

    // A second start finds everything there.
    const WorkDirFill again = FillWorkDir(data(), work());
    EXPECT_TRUE(again.copied.empty());
    // English.lng and Basic.pdf, copied by the first fill, now count as kept along with the user's
    // two files.
    EXPECT_EQ(again.kept.size(), 4u);
    EXPECT_EQ(DescribeFill(again, "/h/Veltrona"), "nothing to copy into /h/Veltrona");
}

TEST_F(UserWorkDirTest, AnUpgradeReplacesOnlyCopiesThatNobodyChanged) {
    // This file is present before the first fill, so that fill never ships it and it stays the
    // user's even at the upgrade.
    root.writeBytes("home/Veltrona/Basic.pdf", "the user's own Basic.pdf, there before");
    FillWorkDir(data(), work());
    root.writeBytes("home/Veltrona/Veltrona.ini", "ReportHeader=Changed in Preferences\r\n");
    fs::remove(work() / "English.lng");

    // A new version of the package ships different content for every file.
    for (const char* name : {"English.lng", "Veltrona.ini", "logo.gif", "Basic.pdf"})
        root.writeBytes(std::string("share/veltrona/") + name, std::string("new ") + name);
    const WorkDirFill fill = FillWorkDir(data(), work());

    // Only logo.gif is both a copy from the first fill and unchanged since, which is what makes it
    // replaceable.
    EXPECT_EQ(fill.copied, Names{"English.lng"});               // deleted: copied again
    EXPECT_EQ(fill.updated, Names{"logo.gif"});                 // untouched copy: replaced
    EXPECT_EQ(fill.kept, (Names{"Basic.pdf", "Veltrona.ini"})); // the user's: kept
    EXPECT_EQ(root.readBytes("home/Veltrona/logo.gif"), "new logo.gif");
    EXPECT_EQ(root.readBytes("home/Veltrona/Veltrona.ini"),
              "ReportHeader=Changed in Preferences\r\n");
    EXPECT_EQ(root.readBytes("home/Veltrona/Basic.pdf"), "the user's own Basic.pdf, there before");
    // Copied and updated files are counted apart, but their names share one list.
    EXPECT_EQ(DescribeFill(fill, "/h/V"),
              "copied 1 file, updated 1 file in /h/V: English.lng, logo.gif");

    // The replaced copy is again known as untouched: the next upgrade replaces it too.
    root.writeBytes("share/veltrona/logo.gif", "newer logo");
    EXPECT_EQ(FillWorkDir(data(), work()).updated, Names{"logo.gif"});
}

TEST_F(UserWorkDirTest, AFolderThatCannotBeMadeOrReadIsAFileError) {
    // A plain file in the folder's place cannot become the folder; the second call has no data
    // folder to read.
    root.writeBytes("home/Veltrona", "a file where the folder should be");
    EXPECT_THROW(FillWorkDir(data(), work()), FileError);
    EXPECT_THROW(FillWorkDir(root / "share/nothing", root / "other"), FileError);
}

TEST_F(UserWorkDirTest, TheDataFolderIsFoundBesideTheExecutableWhenItHoldsTheLanguageFile) {
    // From bin the data folder is found as ../share/veltrona and returned in canonical form.
    const auto found = SharedDataDir(root / "bin");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, fs::canonical(data()));
    EXPECT_EQ(DefaultUserWorkDir("/home/ann"), fs::path("/home/ann/Veltrona"));

    fs::remove(data() / "English.lng");
    EXPECT_FALSE(SharedDataDir(root / "bin").has_value()); // a build tree: no data folder
}

TEST_F(UserWorkDirTest, TheStartDirFollowsTheCommandLineAndOffersTheFillingWhereNeeded) {
    enum class Where { Home, Current, Named };
    struct Case {
        const char* name;
        bool userDir;
        bool named;       // -C DIR
        bool installed;   // a data folder beside the executable
        bool hasLanguage; // the folder holds English.lng already
        bool answer;      // to the offer, when asked
        Where where;
        bool asked;
        bool filled;
    };
    // Read the rows as follows: a menu start without -C goes to home/Veltrona and fills without
    // asking; -C makes even a menu start behave like a terminal run; a terminal run offers the
    // filling only when the chosen folder lacks English.lng; with no data folder nothing is asked
    // or filled.
    const Case cases[] = {
        {"menu start, first time", true, false, true, false, false, Where::Home, false, true},
        {"menu start, build tree", true, false, false, false, false, Where::Home, false, false},
        {"menu entry with -C: as a terminal", true, true, true, false, true, Where::Named, true,
         true},
        {"terminal, a working folder", false, false, true, true, false, Where::Current, false,
         false},
        {"terminal, new folder, Yes", false, false, true, false, true, Where::Current, true, true},
        {"terminal, new folder, No", false, false, true, false, false, Where::Current, true, false},
        {"-C new folder, Yes", false, true, true, false, true, Where::Named, true, true},
        {"terminal, build tree", false, false, false, false, true, Where::Current, false, false},
    };
    for (const auto& c : cases) {
        test::TempWorkDir dir;
        fs::create_directories(dir / "cwd");
        fs::create_directories(dir / "named");
        fs::create_directories(dir / "home");
        StartDirRequest request;
        request.userDir = c.userDir;
        if (c.named)
            request.dir = dir / "named";
        request.currentDir = dir / "cwd";
        request.home = dir / "home";
        if (c.installed)
            request.dataDir = data();
        // home/Veltrona does not exist yet; the is_directory check below shows that
        // PrepareStartDir creates it.
        const fs::path expected = c.where == Where::Home      ? dir / "home/Veltrona"
                                  : c.where == Where::Current ? dir / "cwd"
                                                              : dir / "named";
        // writeBytes takes a path relative to the temporary root, hence fs::relative.
        if (c.hasLanguage)
            dir.writeBytes(fs::relative(expected / "English.lng", dir.path()).string(), "mine");
        RecordingPrompts prompts;
        // One answer is queued; rows that are not asked leave it unused.
        prompts.confirmAnswers = {c.answer};

        const StartDir start = PrepareStartDir(request, prompts);

        EXPECT_EQ(start.workDir, expected) << c.name;
        EXPECT_TRUE(fs::is_directory(expected)) << c.name;
        EXPECT_EQ(prompts.confirmations.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked && !prompts.confirmations.empty()) {
            EXPECT_EQ(prompts.confirmations[0], FillOfferText(expected)) << c.name;
        }
        EXPECT_EQ(start.fill.has_value(), c.filled) << c.name;
        // Basic.pdf is a shipped file absent from every starting folder, so its presence tells
        // whether the fill ran.
        EXPECT_EQ(fs::exists(expected / "Basic.pdf"), c.filled) << c.name;
    }
}

TEST(LanguageFileMissingTest, FollowsTheLanguageTheSettingsName) {
    struct Case {
        const char* name;
        const char* ini; // nullptr: no Veltrona.ini
        const char* file;
        bool missing;
    };
    // With no settings file the check falls back to English.lng. The key is matched without regard
    // to case and only its first entry counts. An empty value counts as missing even beside
    // English.lng, and a file found in any letter case counts as present.
    const Case cases[] = {
        {"no settings, no language file", nullptr, nullptr, true},
        {"no settings, English present", nullptr, "English.lng", false},
        {"found without regard to case", nullptr, "english.LNG", false},
        {"settings name another language", "x=1\r\nlanguagefile=Deutsch.lng\r\n", "English.lng",
         true},
        {"that language present", "LanguageFile=Deutsch.lng\r\n", "Deutsch.lng", false},
        {"first entry counts", "LanguageFile=Deutsch.lng\r\nLanguageFile=English.lng\r\n",
         "English.lng", true},
        {"empty value names nothing", "LanguageFile=\r\n", "English.lng", true},
        {"settings without the key", "CommPort=3\r\n", "English.lng", false},
    };
    for (const auto& c : cases) {
        test::TempWorkDir dir;
        if (c.ini)
            dir.writeBytes("Veltrona.ini", c.ini);
        if (c.file)
            dir.writeBytes(c.file, "lang");
        EXPECT_EQ(LanguageFileMissing(dir.path()), c.missing) << c.name;
    }
}

} // namespace
} // namespace veltrona
