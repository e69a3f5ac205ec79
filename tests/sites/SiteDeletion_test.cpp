/*
 * Tests deleting a site. DeleteSite must resolve the name to a directory placed directly in the
 * working directory, hand that tree to the shell's trash, tell the user a restart is needed and
 * write a log entry. For any name it refuses, and for any failed move, it shows message 113
 * instead, moves nothing and logs nothing. DeletionConfirmed compares the typed name with the site
 * name, ignoring case.
 */
#include "app/MessageTable.h"
#include "platform/Shell.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/VirtualClock.h"
#include "sites/SiteDeletion.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace veltrona;

namespace {

// A trash that really moves the tree into a folder, so the site can be restored from there.
class FolderTrash : public Shell {
public:
    explicit FolderTrash(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
    }
    void open(const fs::path&) override {}
    bool moveToTrash(const fs::path& tree) override {
        handed.push_back(tree);
        if (fail)
            return false;
        std::error_code ec;
        // The rename goes into the trash folder under the tree's last path component. An error
        // makes the move report failure.
        fs::rename(tree, folder_ / tree.filename(), ec);
        return !ec;
    }
    std::vector<fs::path> handed;
    bool fail = false;

private:
    fs::path folder_;
};

class DeleteSiteTest : public ::testing::Test {
protected:
    DeleteSiteTest() : trash(outside.path() / "trash") {
        messages.Set(87, "The program needs to be closed and restarted for changes to take effect");
        messages.Set(113, "Site could not be removed");
        fs::create_directories(dir / "Alpha/Raw");
        dir.writeLines("Alpha/checkpt.lst", {"//Checkpoint list for Alpha"});
    }
    // Returns the contents of the first file in the working directory whose name starts with "LG",
    // or an empty string if there is none.
    std::string log() const {
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("LG", 0) == 0)
                return dir.readBytes(e.path().filename().string());
        return {};
    }
    test::TempWorkDir dir;
    test::TempWorkDir outside;
    FolderTrash trash;
    MessageTable messages;
    RecordingPrompts prompts;
    VirtualClock clock;
};

TEST_F(DeleteSiteTest, MovesTheSiteToTheTrashAndLogsIt) {
    // The lower-case name reaches the "Alpha" directory, and the log records the name as it was
    // given.
    ASSERT_TRUE(DeleteSite(dir.path(), "alpha", trash, prompts, messages, clock));
    EXPECT_FALSE(fs::exists(dir / "Alpha"));
    // Restorable: the whole tree is in the trash.
    EXPECT_TRUE(fs::exists(outside / "trash/Alpha/checkpt.lst"));
    EXPECT_TRUE(fs::is_directory(outside / "trash/Alpha/Raw"));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{messages.Message(87)});
    EXPECT_NE(log().find("\"alpha\",\"Site Deleted\""), std::string::npos) << log();
}

// The refused names cover empty and dot names, a path leaving the directory, nested paths with
// either slash, a missing name, a plain file and a symlink to a directory outside. Each must get
// message 113, and nothing may reach the trash.
TEST_F(DeleteSiteTest, RefusesAnythingButADirectSiteDirectory) {
    fs::create_directories(dir / "Alpha/inner");
    fs::create_directories(outside / "elsewhere");
    fs::create_directory_symlink(outside / "elsewhere", dir / "Link");
    dir.writeLines("file.txt", {"x"});
    for (const std::string& site :
         std::vector<std::string>{"", ".", "..", "../" + outside.path().filename().string(),
                                  "Alpha/inner", "Alpha\\inner", "Missing", "file.txt", "Link"}) {
        prompts.messages.clear();
        EXPECT_FALSE(DeleteSite(dir.path(), site, trash, prompts, messages, clock)) << site;
        EXPECT_EQ(prompts.messages, std::vector<std::string>{messages.Message(113)}) << site;
    }
    EXPECT_TRUE(trash.handed.empty());
    EXPECT_TRUE(fs::exists(dir / "Alpha/inner"));
    EXPECT_TRUE(fs::exists(outside / "elsewhere"));
    EXPECT_EQ(log(), "");
}

TEST_F(DeleteSiteTest, AFailedMoveIsReportedAndNotLogged) {
    trash.fail = true;
    EXPECT_FALSE(DeleteSite(dir.path(), "Alpha", trash, prompts, messages, clock));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{messages.Message(113)});
    EXPECT_TRUE(fs::exists(dir / "Alpha/checkpt.lst"));
    EXPECT_EQ(log(), "");
}

// Case is ignored, but a trailing blank is not trimmed, so "Alpha " does not confirm.
TEST(DeletionConfirmed, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(DeletionConfirmed("Alpha", "ALPHA"));
    EXPECT_TRUE(DeletionConfirmed("Alpha", "alpha"));
    EXPECT_FALSE(DeletionConfirmed("Alpha", "Alph"));
    EXPECT_FALSE(DeletionConfirmed("Alpha", "Alpha "));
}

} // namespace
