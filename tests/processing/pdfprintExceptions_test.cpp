// The exception report's page layout, read back from a recording writer.
#include "processing/pdfprint.h"

#include "app/MessageTable.h"
#include "platform/LocaleFormats.h"
#include "platform/virtual/RecordingPdfWriter.h"
#include "platform/virtual/VirtualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace veltrona;

namespace {

// Three-component fill colours the layout is expected to use; the tests compare them exactly.
constexpr PdfColor black{0, 0, 0};
constexpr PdfColor titleBrown{165, 42, 42};
constexpr PdfColor headingBlue{167, 217, 255};
constexpr PdfColor rowGreen{128, 224, 128};
constexpr PdfColor tableOrange{224, 128, 0};

// The width the tests assume a string has: half the font size per character, so "Mon" at size 10
// is 15 points wide.
double widthOf(const std::string& s, double size) {
    return 0.5 * size * static_cast<double>(s.size());
}

// Text of a failure message that locates a recorded string.
std::string describe(const RecordedText& t) {
    return "[" + t.text + "] page " + std::to_string(t.page) + " at (" + std::to_string(t.x) +
           ", " + std::to_string(t.y) + ") " + t.font + " " + std::to_string(t.size);
}

class ExceptionPdfTest : public ::testing::Test {
protected:
    // Message 169 appears as "Page" in each page stamp.
    ExceptionPdfTest() {
        MessageTable m;
        m.Set(165, "Patrol Systems");
        m.Set(169, "Page");
        pdf.SetPdfTexts(m);
    }

    // Opens a document with a title block, a settings box, and a five-column exception table. The
    // settings box holds three setting texts and a grid of a day row plus two time rows.
    void begin() {
        pdf.BeginExceptionDocument("Acme", "Foot   Ver 1.03b", "North Gate");
        pdf.AddExceptionSettings("Range line", "Settings for North Gate",
                                 {"Round : 045", "Rest : 015", "Batons : 1"},
                                 {{"", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
                                  {"Start", "22h00", "", "", "", "", "", ""},
                                  {"Finish", "06h00", "", "", "", "", "", ""}});
        pdf.BeginExceptionTable({"Date", "Time", "Type", "Interval", "Point"});
    }
    // An alert row reads "Shift not done" and is drawn in title brown. The point text carries n so
    // that each row can be found on its own.
    void row(int n, bool alert = false) {
        pdf.AddExceptionRow({"2026/01/05", "22:00", alert ? "Shift not done" : "Missed Point",
                             "01:30", "(00A1B2) Gate " + std::to_string(n)},
                            alert);
    }

    std::vector<RecordedText> textsOf(const std::string& s) const {
        std::vector<RecordedText> found;
        for (const auto& t : rec->texts)
            if (t.text == s)
                found.push_back(t);
        return found;
    }
    // Flags a failure unless s was drawn exactly once, and returns a default RecordedText when it
    // was not drawn at all.
    RecordedText onlyText(const std::string& s) const {
        const auto found = textsOf(s);
        EXPECT_EQ(found.size(), 1u) << "text [" << s << "]";
        return found.empty() ? RecordedText{} : found.front();
    }
    // Compares position and size with ==, so the expected numbers must come from the same
    // arithmetic the layout uses.
    const RecordedRect* findRect(double x, double y, double w, double h, int page) const {
        for (const auto& r : rec->rects)
            if (r.page == page && r.x == x && r.y == y && r.width == w && r.height == h)
                return &r;
        return nullptr;
    }

    // The fixed clock and locale formats make the page stamp text constant, so the tests can match
    // it exactly.
    VirtualClock clock{DateTime{2026, 1, 9, 10, 0, 0, 0}};
    FixedLocaleFormats formats;
    std::shared_ptr<PdfRecording> rec = std::make_shared<PdfRecording>();
    // The writer records into rec rather than producing a file, and the helpers above read those
    // records back.
    PdfPrint pdf{RecordingPdfWriter::factory(rec), clock, formats};
};

// Where one text is expected, with its font, size and fill.
struct Placed {
    const char* text;
    double x, y;
    const char* font;
    double size;
    PdfColor fill;
};

TEST_F(ExceptionPdfTest, FirstPageHeadingSettingsAndTable) {
    begin();
    row(1, true);
    row(2);
    pdf.AddExceptionLegend("Legend", {{"Not done", {"No clockings"}},
                                      {"Missed", {"Gaps longer than", "round and rest"}}});

    // Setting texts are 180 apart from x 35, and grid rows are 14 apart. A day-column text is
    // centred in its 60-wide column: "Mon" sits at 35 + 95 + 30 − 15 / 2 = 152.5. The legend title
    // lands at 618 − 16 − 12 + 3 = 593.
    const Placed cases[] = {
        {"Acme", 30, 812, "Arial-BoldItalic", 14, titleBrown},
        {"North Gate", 30, 787, "Arial-Bold", 18, titleBrown},
        {"Range line", 30, 765, "Times-Roman", 12, black},
        {"Settings for North Gate", 35, 738, "Arial-Bold", 11, black},
        {"Round : 045", 35, 726, "Times-Roman", 10.5, black},
        {"Rest : 015", 215, 726, "Times-Roman", 10.5, black},
        {"Batons : 1", 395, 726, "Times-Roman", 10.5, black},
        // Day columns 60 wide after a 95-wide label column starting at 35; rows 14 high.
        {"Mon", 35 + 95 + 30 - widthOf("Mon", 10) / 2, 708, "Times-Roman", 10, black},
        {"Sun", 35 + 95 + 6 * 60 + 30 - widthOf("Sun", 10) / 2, 708, "Times-Roman", 10, black},
        {"Start", 39, 694, "Times-Roman", 10, black},
        {"22h00", 35 + 95 + 30 - widthOf("22h00", 10) / 2, 694, "Times-Roman", 10, black},
        {"06h00", 35 + 95 + 30 - widthOf("06h00", 10) / 2, 680, "Times-Roman", 10, black},
        // The table heading under the settings box, then rows of 12 points.
        {"Date", 35, 647, "Arial-Bold", 10, black},
        {"Time", 95, 647, "Arial-Bold", 10, black},
        {"Type", 130, 647, "Arial-Bold", 10, black},
        {"Interval", 215, 647, "Arial-Bold", 10, black},
        {"Point", 265, 647, "Arial-Bold", 10, black},
        {"Shift not done", 130, 633, "Times-Roman", 10, titleBrown},
        {"(00A1B2) Gate 1", 265, 633, "Times-Roman", 10, black},
        {"Missed Point", 130, 621, "Times-Roman", 10, black},
        {"(00A1B2) Gate 2", 265, 621, "Times-Roman", 10, black},
        // The legend 16 points below the last row; a second explanation line goes under the first.
        {"Legend", 35, 618 - 16 - 12 + 3, "Arial-Bold", 11, black},
        {"Not done", 35, 618 - 16 - 24 + 3, "Arial-Bold", 10, black},
        {"No clockings", 130, 618 - 16 - 24 + 3, "Times-Roman", 10, black},
        {"Gaps longer than", 130, 618 - 16 - 36 + 3, "Times-Roman", 10, black},
        {"round and rest", 130, 618 - 16 - 48 + 3, "Times-Roman", 10, black},
        {"Foot   Ver 1.03b", 30, 15, "Times-Roman", 14, titleBrown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RecordedText t = onlyText(c.text);
        EXPECT_DOUBLE_EQ(t.x, c.x) << describe(t);
        EXPECT_DOUBLE_EQ(t.y, c.y) << describe(t);
        EXPECT_EQ(t.font, c.font) << describe(t);
        EXPECT_DOUBLE_EQ(t.size, c.size) << describe(t);
        EXPECT_EQ(t.fill, c.fill) << describe(t);
        EXPECT_EQ(t.page, 1);
    }

    // The settings box spans x 30 to 565 and y 672 to 752.
    const RecordedRect* box = findRect(30, 672, 535, 80, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->fill, headingBlue);
    // The orange heading band is 642 to 660, and its texts sit at 647, five points above its
    // bottom.
    const RecordedRect* heading = findRect(30, 642, 535, 18, 1);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->fill, tableOrange);
    // Every second row is banded.
    EXPECT_EQ(findRect(30, 630, 535, 12, 1), nullptr);
    // The second row's band, 618 to 630, is green; the first row, 630 to 642, has none.
    const RecordedRect* band = findRect(30, 618, 535, 12, 1);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->fill, rowGreen);
    const auto stamp = onlyText("09/01/2026 10:00:00   Page 1");
    // The stamp is right-aligned 30 points inside the 595-wide page.
    EXPECT_DOUBLE_EQ(stamp.x, 595 - widthOf(stamp.text, 14) - 30);
    // A single page width was recorded, so the document has one page.
    EXPECT_EQ(rec->pageWidths, std::vector<double>{595});
}

// 110 rows split as 50 on page 1, 59 on page 2 and one on page 3.
TEST_F(ExceptionPdfTest, TableRunsOnUnderARepeatedHeadingAndNumberedPages) {
    begin();
    // 50 rows fit below the settings box (the last at 42, above the footer rule at 30).
    for (int i = 1; i <= 51 + 59; ++i)
        row(i);

    EXPECT_EQ(onlyText("(00A1B2) Gate 50").page, 1);
    // Row text sits 3 points above the row's bottom.
    EXPECT_DOUBLE_EQ(onlyText("(00A1B2) Gate 50").y, 42 + 3);
    const RecordedText first2 = onlyText("(00A1B2) Gate 51");
    EXPECT_EQ(first2.page, 2);
    // Page 2 has no settings: the heading comes right under the title block.
    EXPECT_DOUBLE_EQ(first2.y, 777 - 18 - 12 + 3);
    EXPECT_EQ(onlyText("(00A1B2) Gate 109").page, 2);
    // Page 2's rows have bottoms at 747 − 12 × (k − 1), so row 59 sits at 51. Row 60 would sit at
    // 39, below 42, so row 110 starts page 3.
    EXPECT_EQ(onlyText("(00A1B2) Gate 110").page, 3);

    const auto headings = textsOf("Interval");
    ASSERT_EQ(headings.size(), 3u);
    // Each page repeats the table heading, the page stamp and the title line.
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(headings[p].page, p + 1);
        EXPECT_EQ(onlyText("09/01/2026 10:00:00   Page " + std::to_string(p + 1)).page, p + 1);
        EXPECT_EQ(textsOf("North Gate").at(p).page, p + 1);
    }
    // Page 2's heading band starts 18 below 777, where the title block ends.
    EXPECT_NE(findRect(30, 759, 535, 18, 2), nullptr);
    // The first row of a page is not banded, whatever the count before it.
    EXPECT_EQ(findRect(30, 747, 535, 12, 2), nullptr);
    EXPECT_NE(findRect(30, 735, 535, 12, 2), nullptr);
}

// After 48 rows the last row's bottom is 630 − 47 × 12 = 66. The legend title would then sit at 66
// − 16 − 12 = 38, below 42, so the legend starts page 2 instead.
TEST_F(ExceptionPdfTest, LegendMovesWholeToANewPage) {
    begin();
    for (int i = 1; i <= 48; ++i)
        row(i);
    pdf.AddExceptionLegend("Legend", {{"A", {"one"}}, {"B", {"two"}}, {"C", {"three", "four"}}});

    const RecordedText legend = onlyText("Legend");
    EXPECT_EQ(legend.page, 2);
    // On the new page the legend title comes right under the title block: 777 − 12 + 3 = 768.
    EXPECT_DOUBLE_EQ(legend.y, 777 - 12 + 3);
    EXPECT_EQ(onlyText("four").page, 2);
    EXPECT_EQ(onlyText("09/01/2026 10:00:00   Page 2").page, 2);
}

} // namespace
