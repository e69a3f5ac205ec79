/*
 * Tests finding and creating sites. A site is a visible directory in the working directory, listed
 * in an order that ignores case. Lookup prefers the exact spelling of a name. Creating a site asks
 * for a name, refuses any name that could clash, escape the working directory or vanish from the
 * listing, and on success makes the directory with its "Raw" subdirectory. EnsureSiteFiles adds a
 * missing "Raw" directory and checkpoint list but keeps files that exist in another spelling.
 */
#include "app/MessageTable.h"
#include "platform/virtual/RecordingPrompts.h"
#include "sites/SiteList.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltrona;

namespace {

// Messages 2 and 3 form the name prompt, and message 20 is shown, followed by the name, when a
// site cannot be created.
class SiteListTest : public ::testing::Test {
protected:
    SiteListTest() {
        messages.Set(2, "New Site");
        messages.Set(3, "Enter in the New Site Name");
        messages.Set(20, "Could Not Create the new site");
    }
    test::TempWorkDir dir;
    MessageTable messages;
    RecordingPrompts prompts;
};

TEST_F(SiteListTest, ListsDirectoriesSortedWithoutRegardToCase) {
    // ".hidden" and the plain file must not be listed.
    for (const char* d : {"beta", "Alpha", "alpha", "common", ".hidden", "Zulu"})
        fs::create_directory(dir / d);
    dir.writeLines("notasite.txt", {"x"});
    // Same letters sort together; the tie goes by bytes, so "Alpha" before "alpha".
    EXPECT_EQ(ListSites(dir.path()), (SiteList{"Alpha", "alpha", "beta", "common", "Zulu"}));
}

// "alpha" matches both entries but picks index 1, the exact spelling. "BETA" has no exact match
// and falls back to ignoring case. A missing name gives -1.
TEST_F(SiteListTest, IndexPrefersTheExactSpelling) {
    const SiteList sites{"Alpha", "alpha", "Beta"};
    EXPECT_EQ(SiteIndexOf(sites, "alpha"), 1);
    EXPECT_EQ(SiteIndexOf(sites, "BETA"), 2);
    EXPECT_EQ(SiteIndexOf(sites, "Gamma"), -1);
    EXPECT_TRUE(IsCommonSite("COMMON"));
    EXPECT_FALSE(IsCommonSite("common2"));
}

TEST_F(SiteListTest, EnsureSiteFilesWritesTheSkeletonOnlyWhenMissing) {
    fs::create_directory(dir / "A");
    EnsureSiteFiles(dir.path(), "A");
    EXPECT_TRUE(fs::is_directory(dir / "A/Raw"));
    EXPECT_EQ(dir.readBytes("A/checkpt.lst"),
              "//Checkpoint list for Veltrona\r\n\r\n\r\n//End of file\r\n");

    // An existing list in another spelling, and a "raw" directory, are the site's files.
    fs::create_directory(dir / "B");
    fs::create_directory(dir / "B/raw");
    dir.writeLines("B/Checkpt.lst", {"keep"});
    EnsureSiteFiles(dir.path(), "B");
    EXPECT_FALSE(fs::exists(dir / "B/checkpt.lst"));
    EXPECT_FALSE(fs::exists(dir / "B/Raw"));
    EXPECT_EQ(dir.readLines("B/Checkpt.lst"), std::vector<std::string>{"keep"});
}

// Each call uses the next answer: a name, an empty answer (nothing), then a cancel (nothing). The
// prompt text is made of the two messages, each followed by "|".
TEST_F(SiteListTest, AskSiteNameUsesMessagesTwoAndThree) {
    prompts.inputAnswers = {std::string("Alpha"), std::string(""), std::nullopt};
    EXPECT_EQ(AskSiteName(prompts, messages), std::optional<std::string>("Alpha"));
    EXPECT_EQ(AskSiteName(prompts, messages), std::nullopt);
    EXPECT_EQ(AskSiteName(prompts, messages), std::nullopt);
    EXPECT_EQ(prompts.inputs.front(), "New Site|Enter in the New Site Name|");
}

// The check uses the disk, not only the list passed in, so "alpha" on disk blocks "Alpha". The
// list is left unchanged.
TEST_F(SiteListTest, CreateSiteRefusesADirectoryOnDiskInAnotherCase) {
    fs::create_directory(dir / "alpha"); // on disk, not yet in the run's list
    SiteList sites{"Beta"};
    EXPECT_FALSE(CreateSite(dir.path(), "Alpha", sites, prompts, messages));
    EXPECT_EQ(sites, SiteList{"Beta"});
    EXPECT_FALSE(fs::exists(dir / "Alpha"));
    // Names made of plain bytes with blanks and punctuation work.
    EXPECT_TRUE(CreateSite(dir.path(), "North Gate (2)", sites, prompts, messages));
}

// On success nothing is shown to the user.
TEST_F(SiteListTest, CreateSiteAppendsAndMakesRaw) {
    SiteList sites{"Beta"};
    ASSERT_TRUE(CreateSite(dir.path(), "Alpha", sites, prompts, messages));
    EXPECT_EQ(sites, (SiteList{"Beta", "Alpha"})); // appended, not sorted in
    EXPECT_TRUE(fs::is_directory(dir / "Alpha/Raw"));
    EXPECT_TRUE(prompts.messages.empty());
}

struct RefusedName {
    const char* label;
    std::string name;
};

class CreateSiteRefuses : public SiteListTest, public ::testing::WithParamInterface<RefusedName> {};

// The working directory holds exactly three entries before and after: Existing, sub and .hidden.
// No refused name may add an entry, create "escaped" above the working directory or create
// anything inside "sub".
TEST_P(CreateSiteRefuses, ShowsMessage20AndChangesNothing) {
    fs::create_directory(dir / "Existing");
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / ".hidden");
    SiteList sites{"Existing", "sub"};
    const std::string name = GetParam().name;
    EXPECT_FALSE(CreateSite(dir.path(), name, sites, prompts, messages));
    EXPECT_EQ(sites, (SiteList{"Existing", "sub"}));
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Could Not Create the new site " + name});
    // Nothing was made outside the working directory or below another site.
    EXPECT_EQ(ListSites(dir.path()), sites);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escaped"));
    EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreateSiteRefuses,
    ::testing::Values(RefusedName{"exists", "Existing"}, RefusedName{"empty", ""},
                      RefusedName{"dot", "."}, RefusedName{"dotdot", ".."},
                      RefusedName{"parent", "../escaped"}, RefusedName{"slash", "sub/inner"},
                      RefusedName{"backslash", "sub\\inner"}, RefusedName{"newline", "a\nb"},
                      RefusedName{"tab", "a\tb"}, RefusedName{"del", std::string("a\x7f")},
                      // Matched without regard to case, it would be a second "Existing".
                      RefusedName{"other_case", "EXISTING"},
                      // Hidden from the listing: gone at the next start.
                      RefusedName{"leading_dot", ".site"}, RefusedName{"hidden_exists", ".hidden"},
                      // Windows-1252 bytes would land on disk as a name no listing gives back.
                      RefusedName{"high_byte", std::string("Caf\xe9")},
                      RefusedName{"nbsp", std::string("a\xa0") + "b"}),
    [](const auto& p) { return std::string(p.param.label); });

} // namespace
