// The exception report's page layout: portrait, the download report's title block and footer,
// a settings box, one full-width table of exceptions and a legend.
#include "processing/pdfprint.h"

#include "processing/pdfprintStyle.h"

#include <algorithm>
#include <iterator>

namespace veltrona {

using namespace pdfstyle;

namespace {

// Content starts 10 below the subtitle's baseline at 787.
constexpr double pageTop = 777;  // below the title block
constexpr double lowestRow = 40; // above the footer rule
constexpr double tableLeft = 30;
// 30 + 535 = 565, which is 30 points short of the 595-point page.
constexpr double tableWidth = 535; // to 30 points from the right edge
constexpr double rowHeight = 12;
constexpr double headingHeight = 18;
// Left edges of date, time, type, interval and point.
constexpr double columns[] = {35, 95, 130, 215, 265};

// Settings box: the label column, then seven day columns.
constexpr double gridLabelWidth = 95;
// Seven day columns end the grid at x 35 + 95 + 420 = 550, inside the box's right edge at 565.
constexpr double dayWidth = 60;
constexpr double gridRowHeight = 14;

} // namespace

void PdfPrint::BeginExceptionDocument(const std::string& title, const std::string& footer,
                                      const std::string& subtitle) {
    title_ = title;
    footer_ = footer;
    subtitle_ = subtitle;
    // Starting at 2 makes the first footer show page 1.
    pageCounter_ = 2;
    rowCounter_ = 0;
    // AddExceptionSettings draws at fixed heights and ignores this y_, so it belongs on the first
    // page before the table; afterwards it sets y_ below its box.
    y_ = pageTop;
    exceptionHeadings_.clear();
    startDocument(595, 842);
    if (!writer_)
        return;
    ignoringFailure([&] { drawPortraitTitle(); });
    ignoringFailure([&] { drawPageFooter(); });
}

void PdfPrint::newExceptionPage() {
    ++pageCounter_;
    rowCounter_ = 0;
    y_ = pageTop;
    ignoringFailure([&] { writer_->addPage(); });
    ignoringFailure([&] { drawPortraitTitle(); });
    ignoringFailure([&] { drawPageFooter(); });
}

void PdfPrint::AddExceptionSettings(const std::string& rangeLine, const std::string& settingsTitle,
                                    const std::vector<std::string>& values,
                                    const std::vector<std::vector<std::string>>& grid) {
    if (!writer_)
        return;
    PdfWriter& w = *writer_;
    w.setFont("Times-Roman", 12);
    fillColor(w, black);
    drawText(30, 765, rangeLine);

    const double gridTop = 718;
    // The box grows with the grid: 3 rows put the grid bottom at 676, the box from 672 to 752, and
    // y_ afterwards at 660.
    const double gridBottom = gridTop - gridRowHeight * static_cast<double>(grid.size());
    const double boxBottom = gridBottom - 4;
    const double boxTop = 752;
    strokeColor(w, grey);
    fillColor(w, headingBlue);
    w.setLineWidth(1);
    filledRect(tableLeft, boxBottom, tableWidth, boxTop - boxBottom);
    drawBox(tableLeft, boxBottom, tableWidth, boxTop - boxBottom, 1);

    w.setFont("Arial-Bold", 11);
    fillColor(w, black);
    drawText(35, 738, settingsTitle);
    w.setFont("Times-Roman", 10.5);
    for (std::size_t i = 0; i < values.size(); ++i)
        drawText(35 + 180 * static_cast<double>(i), 726, values[i]);

    const double gridLeft = 35;
    const double gridRight = gridLeft + gridLabelWidth + 7 * dayWidth;
    // There are grid.size() + 1 horizontal rules and 9 vertical ones, at x 35, then 130, then
    // every 60 up to 550.
    for (std::size_t r = 0; r <= grid.size(); ++r) {
        const double y = gridTop - gridRowHeight * static_cast<double>(r);
        drawLine(gridLeft, y, gridRight, y, 0.5);
    }
    for (int c = 0; c <= 8; ++c) {
        const double x = c == 0 ? gridLeft : gridLeft + gridLabelWidth + dayWidth * (c - 1);
        drawLine(x, gridBottom, x, gridTop, 0.5);
    }
    w.setFont("Times-Roman", 10);
    fillColor(w, black);
    for (std::size_t r = 0; r < grid.size(); ++r) {
        const double baseline = gridTop - gridRowHeight * static_cast<double>(r + 1) + 4;
        // Cells past the eighth are ignored. The label is left-aligned and day c is centred on 130
        // + 60 × (c - 0.5), so day 1 is centred on 160.
        for (std::size_t c = 0; c < grid[r].size() && c < 8; ++c) {
            if (c == 0)
                drawText(gridLeft + 4, baseline, grid[r][c]);
            else
                drawCentred(gridLeft + gridLabelWidth + dayWidth * (static_cast<double>(c) - 0.5),
                            baseline, grid[r][c]);
        }
    }
    y_ = boxBottom - 12;
}

void PdfPrint::drawExceptionTableHeading() {
    PdfWriter& w = *writer_;
    // The heading band lies below the current y_, with its text 5 above the band's bottom.
    y_ -= headingHeight;
    fillColor(w, tableOrange);
    w.setLineWidth(1);
    filledRect(tableLeft, y_, tableWidth, headingHeight);
    w.setFont("Arial-Bold", 10);
    fillColor(w, black);
    for (std::size_t i = 0; i < exceptionHeadings_.size() && i < std::size(columns); ++i)
        drawText(columns[i], y_ + 5, exceptionHeadings_[i]);
    // The count restarts with each heading, so the first row under it is plain and the stripes
    // fall on even rows.
    rowCounter_ = 0;
}

void PdfPrint::BeginExceptionTable(const std::vector<std::string>& headings) {
    if (!writer_)
        return;
    exceptionHeadings_ = headings;
    // A heading that would leave no room for one row under it is started on a new page instead.
    if (y_ - headingHeight - rowHeight < lowestRow)
        newExceptionPage();
    ignoringFailure([&] { drawExceptionTableHeading(); });
}

void PdfPrint::AddExceptionRow(const std::vector<std::string>& cells, bool alert) {
    if (!writer_)
        return;
    PdfWriter& w = *writer_;
    // This is checked before the drop: the row spans y_-12 to y_, and its bottom must stay at or
    // above 40.
    if (y_ - rowHeight < lowestRow) {
        // The table goes on at the top of a new page under its heading.
        newExceptionPage();
        // On the new page the heading takes y_ from 777 down to 759 before the row.
        ignoringFailure([&] { drawExceptionTableHeading(); });
    }
    y_ -= rowHeight;
    ++rowCounter_;
    if (rowCounter_ % 2 == 0) {
        fillColor(w, rowGreen);
        w.setLineWidth(1);
        filledRect(tableLeft, y_, tableWidth, rowHeight);
    }
    w.setFont("Times-Roman", 10);
    for (std::size_t i = 0; i < cells.size() && i < std::size(columns); ++i) {
        // Only the third cell, the type column at x 130, takes the alert colour.
        fillColor(w, alert && i == 2 ? titleBrown : black);
        drawText(columns[i], y_ + 3, cells[i]);
    }
}

void PdfPrint::AddExceptionLegend(
    const std::string& title,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& entries) {
    if (!writer_)
        return;
    PdfWriter& w = *writer_;
    // The count is one line for the title plus each entry's explanation lines, at least one per
    // entry: entries with 3 and 0 lines need 5 rows, or 60 points.
    std::size_t lines = 1;
    for (const auto& e : entries)
        lines += std::max<std::size_t>(e.second.size(), 1);
    y_ -= 16;
    // The legend is kept whole: it moves to a new page rather than split.
    if (y_ - rowHeight * static_cast<double>(lines) < lowestRow)
        newExceptionPage();
    y_ -= rowHeight;
    w.setFont("Arial-Bold", 11);
    fillColor(w, black);
    drawText(35, y_ + 3, title);
    for (const auto& [name, explanation] : entries) {
        y_ -= rowHeight;
        w.setFont("Arial-Bold", 10);
        drawText(columns[0], y_ + 3, name);
        w.setFont("Times-Roman", 10);
        for (std::size_t i = 0; i < explanation.size(); ++i) {
            // The first explanation line shares the name's row; each further one drops 12.
            if (i > 0)
                y_ -= rowHeight;
            drawText(columns[2], y_ + 3, explanation[i]);
        }
    }
}

} // namespace veltrona
