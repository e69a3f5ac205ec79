/*
 * Runs the exceptions command of veltrona-cli on the demo working folder and checks what it
 * writes: the text, CSV and PDF reports, and the file it opens. It also checks that bad arguments
 * write none of them. PDF layout is checked by reading word boxes back with poppler's pdftotext,
 * and that test is skipped when the tool is absent. Each test gets a fresh copy of the folder with
 * the sample upload stored.
 */
#include "tests/support/CliRunner.h"
#include "tests/support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using veltrona::test::CliRun;
using veltrona::test::copyDemoWorkDir;
using veltrona::test::runCli;
using veltrona::test::shellQuoted;
using veltrona::test::slurp;
using veltrona::test::TempWorkDir;
namespace fs = std::filesystem;

namespace {

bool havePdftotext() {
    // command -v exits with 0 only when the tool is found on the PATH.
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// Collects the command's whole stdout in 4096-byte reads; stderr is not captured, and a failed
// popen yields an empty string.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

struct Word {
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// The words poppler finds in the file, with their boxes (y measured down from the page top).
std::vector<Word> wordsOf(const fs::path& pdf) {
    // -bbox writes HTML with one word element per word; the regex matches either a page start or a
    // word, in document order.
    const std::string html = run("pdftotext -bbox " + shellQuoted(pdf.string()) + " - 2>/dev/null");
    std::vector<Word> words;
    int page = 0;
    const std::regex token(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" )re"
                           R"re(xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator it(html.begin(), html.end(), token), end; it != end; ++it) {
        const auto& m = *it;
        if (m.str(0) == "<page ") {
            // Counting page starts numbers the words' pages from 1.
            ++page;
            continue;
        }
        // Word text is taken raw between the tags, so HTML entities stay unexpanded.
        words.push_back({page, std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)),
                         std::stod(m.str(4)), m.str(5)});
    }
    return words;
}

// The demo working directory with its sample upload stored: Alpha's night shifts (22h00 to
// 06h00, Monday to Friday) have clockings only in the night of 10 to 11 December 2026.
class CliExceptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        copyDemoWorkDir(dir.path());
        ASSERT_EQ(cli("store Raw.txt").code, 0);
    }
    CliRun cli(const std::string& args) const { return runCli(dir.path(), args); }

    TempWorkDir dir;
};

TEST_F(CliExceptionsTest, WritesTheThreeReportsAndOpensThePdf) {
    // The site name is given in lower case and still finds Alpha.
    const CliRun r = cli("exceptions --site alpha --from 2026-12-07 --to 2026-12-13 --pdf");

    ASSERT_EQ(r.code, 0) << r.err;
    // stdout lists the three report paths, then the count.
    EXPECT_EQ(r.out, (dir / "Exceptions.txt").string() + "\n" + (dir / "Exceptions.csv").string() +
                         "\n" + (dir / "Exceptions.pdf").string() + "\n8 exceptions\n");
    EXPECT_NE(r.err.find("open: " + (dir / "Exceptions.pdf").string()), std::string::npos) << r.err;
    const std::string text = slurp(dir / "Exceptions.txt");
    EXPECT_NE(text.find("\r\nSite : Alpha\r\n"), std::string::npos) << text;
    // The text report ends its lines with CR LF.
    EXPECT_NE(text.find("\r\n2026/12/07 22:00  Shift not done 08:00     \r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n2026/12/11 03:02  Missed Point   02:58     (00A1B2) Alpha "
                        "reception\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(slurp(dir / "Exceptions.csv").find("2026/12/11,22:00,Shift not done,08:00,,"),
              std::string::npos);
}

// One real libharu file: the words stand where the layout put them.
TEST_F(CliExceptionsTest, PdfWordsStandWhereTheLayoutPutThem) {
    if (!havePdftotext())
        GTEST_SKIP() << "pdftotext not installed";
    ASSERT_EQ(cli("exceptions --site Alpha --from 2026-12-07 --to 2026-12-13 --pdf").code, 0);
    const auto words = wordsOf(dir / "Exceptions.pdf");
    ASSERT_FALSE(words.empty());

    // Expected positions are baselines in points up from the page foot. The check below turns
    // poppler's box bottom into one as 842 - yMax + descent * size. For "Demo" at 14 points with
    // 0.207 that gives yMax = 842 - 812 + 2.9 = 32.9.
    constexpr double times = 0.217, helvetica = 0.207; // descents, as poppler places box bottoms
    struct Expected {
        const char* text;
        double x, baseline, size, descent;
    } cases[] = {
        {"Demo", 30, 812, 14, helvetica},       // the report header as title
        {"Alpha", 30, 787, 18, helvetica},      // the site
        {"Exception", 30, 765, 12, times},      // the range line
        {"Interval", 215, 647, 10, helvetica},  // table heading
        {"2026/12/07", 35, 633, 10, times},     // first row
        {"(00A1B2)", 265, 633 - 36, 10, times}, // fourth row: the first missed point
        {"Legend", 35, 633 - 7 * 12 - 16 - 12, 11, helvetica},
    };
    // Rows are 12 points apart, so the fourth row sits 36 below the first at 597. 633 - 84 reaches
    // the eighth row at 549, with the legend 16 and 12 points lower at 521. A match allows one
    // point either way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool found = false;
        for (const auto& w : words)
            if (w.text == c.text && w.page == 1 && std::abs(w.xMin - c.x) <= 1 &&
                std::abs(842 - w.yMax + c.descent * c.size - c.baseline) <= 1)
                found = true;
        EXPECT_TRUE(found) << "no [" << c.text << "] at (" << c.x << ", " << c.baseline << ")";
    }
    // The footer's page number ends 30 points from the right edge.
    bool pageNumber = false;
    for (const auto& w : words)
        if (w.page == 1 && w.text == "1" && std::abs(842 - w.yMax + times * 14 - 15) <= 1) {
            // 595 is taken as the page width, so the number's right edge is expected at 565.
            EXPECT_NEAR(w.xMax, 595 - 30, 1);
            pageNumber = true;
        }
    EXPECT_TRUE(pageNumber);
}

TEST_F(CliExceptionsTest, NoPdfOpensTheTextReport) {
    // With --no-pdf no PDF is written, and the text report is opened in its place.
    const CliRun r = cli("exceptions --site Alpha --from 2026-12-10 --to 2026-12-10 --no-pdf");

    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "Exceptions.pdf"));
    EXPECT_NE(r.err.find("open: " + (dir / "Exceptions.txt").string()), std::string::npos) << r.err;
}

TEST_F(CliExceptionsTest, BadInputWritesNothing) {
    struct Case {
        const char* args;
        int code;
        const char* err;
    } cases[] = {
        {"exceptions --from 2026-12-07 --to 2026-12-13", 2, "--site is missing"},
        {"exceptions --site Alpha --from 2026-12-07", 2, "--to is missing"},
        {"exceptions --site Alpha --from 2026-02-30 --to 2026-03-01", 2, "no such date"},
        {"exceptions --site Alpha --from 7.12.2026 --to 2026-12-13", 2, "takes YYYY-MM-DD"},
        {"exceptions --site Alpha --from 2026-12-07 --to 2026-12-13 --pdf --no-pdf", 2,
         "exclude each other"},
        {"exceptions --site Alpha --from 2026-12-07 --to 2026-12-13 --sort", 2,
         "unknown or repeated option --sort"},
        {"exceptions --site Alpha --from 2026-12-07 --to 2026-12-13 extra", 2,
         "unexpected argument extra"},
        {"exceptions --site Nowhere --from 2026-12-07 --to 2026-12-13", 1,
         "message: There is no site named \"Nowhere\""},
        {"exceptions --site Alpha --from 2026-12-13 --to 2026-12-07", 1,
         "message: The range ends (2026/12/07) before it starts (2026/12/13)"},
        {"exceptions --site Alpha --from 2025-12-01 --to 2026-12-02", 1, "longer than 366 days"},
    };
    // Code 2 marks malformed or conflicting arguments, and code 1 marks well-formed ones that the
    // data rejects, some reported as message lines. 2025-12-01 to 2026-12-02 is 367 days counting
    // both ends, one past the limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // This is checked after every case, so no rejected run leaves any of the three reports.
    for (const char* name : {"Exceptions.txt", "Exceptions.csv", "Exceptions.pdf"})
        EXPECT_FALSE(fs::exists(dir / name)) << name;
}

} // namespace
