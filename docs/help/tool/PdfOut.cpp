/*
 * Lays a parsed help document out on A4 pages and writes it as a PDF with libharu. Layout works in
 * two passes: its block methods only record text runs, boxes and pictures per page while moving a
 * downward cursor y_, and start a new page when the next piece would cross the bottom margin. draw
 * then emits every recorded page, which is why each footer can state the final page count. Text is
 * converted to Windows-1252 by toWinAnsi before it is measured or drawn, because the standard
 * fonts take single bytes. writePdf fixes the order: title, each block, draw, save.
 */
#include "PdfOut.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace helpdoc {

// Decodes one UTF-8 sequence at a time by its lead byte and keeps only characters that have a
// single Windows-1252 byte. Example: "é" is C3 A9; C3 gives len 2 and cp 3, then cp = (3 << 6) |
// 0x29 = 0xE9, which lies in A0-FF and is written as the byte E9.
std::string toWinAnsi(std::string_view utf8) {
    // The characters above 0x7F that Windows-1252 places in 0x80-0x9F.
    static const std::pair<std::uint32_t, char> high[] = {
        {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x2026, '\x85'}, {0x2018, '\x91'},
        {0x2019, '\x92'}, {0x201C, '\x93'}, {0x201D, '\x94'}, {0x2022, '\x95'},
        {0x2013, '\x96'}, {0x2014, '\x97'}, {0x2122, '\x99'}};
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = c;
        std::size_t len = 1;
        // The lead byte selects the sequence length and keeps its payload bits; any byte below C0
        // is taken alone as its own code point.
        if (c >= 0xF0)
            len = 4, cp = c & 0x07u;
        else if (c >= 0xE0)
            len = 3, cp = c & 0x0Fu;
        else if (c >= 0xC0)
            len = 2, cp = c & 0x1Fu;
        // Checked before the continuation bytes are read, so a sequence cut short at the end of
        // the text throws instead of reading past it.
        if (i + len > utf8.size())
            throw std::runtime_error("cut UTF-8 sequence in: " + std::string(utf8));
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += len;
        // Below 80 and from A0 to FF, Windows-1252 agrees with the code point, so the value itself
        // is the byte.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        // Every other character must be one of the table's entries; anything else, including code
        // points 80-9F, throws.
        const auto* hit = std::find_if(std::begin(high), std::end(high),
                                       [cp](const auto& p) { return p.first == cp; });
        if (hit == std::end(high))
            throw std::runtime_error("character U+" + std::to_string(cp) +
                                     " has no place in the PDF fonts: " + std::string(utf8));
        out.push_back(hit->second);
    }
    return out;
}

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
// Colours are 0-1 per channel, as the libharu RGB calls take them.
const Rgb Black{0.1f, 0.1f, 0.1f};
const Rgb Heading{0.12f, 0.23f, 0.41f};
const Rgb LinkBlue{0.05f, 0.28f, 0.70f};
const Rgb Grey{0.45f, 0.45f, 0.45f};
const Rgb NoteFill{0.93f, 0.95f, 0.99f};
const Rgb NoteEdge{0.55f, 0.65f, 0.85f};
const Rgb CodeFill{0.95f, 0.95f, 0.95f};

// Positions are in points from the bottom-left corner; Top and Bottom are the margins the cursor
// stays between.
const float PageW = 595.0f, PageH = 842.0f; // A4 in points
const float Margin = 62.0f, Top = 64.0f, Bottom = 70.0f;
// Text column width: 595 - 2 * 62 = 471 points.
const float Width = PageW - 2 * Margin;
const float BodySize = 10.5f, Leading = 14.5f;

// One piece of text in one font, size and colour; wrap sets x relative to the column, and place
// adds the column's left edge and sets y.
struct TextRun {
    float x, y;
    HPDF_Font font;
    float size;
    std::string text; // Windows-1252
    Rgb colour;
};
struct Box {
    float x, y, w, h; // y is the lower edge
    Rgb fill, edge;
    bool stroke; // an edge drawn around the filled box
};
struct Picture {
    float x, y, w, h;
    HPDF_Image image;
};
// Everything recorded for one page; draw paints boxes, then pictures, then texts, so text always
// lies on top of fills.
struct Page {
    std::vector<Box> boxes;
    std::vector<Picture> pictures;
    std::vector<TextRun> texts;
};

// One word (or one unbreakable name) of a line and the font it is set in.
struct Token {
    // spaceAfter records a space in the source after this token, so wrap puts one before the next
    // token unless that token starts a new line.
    std::string text;
    Style style;
    bool spaceAfter;
};

// libharu reports through a C callback, which must not throw; this build tool simply stops.
void onError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    std::fprintf(stderr, "helpdoc: libharu error 0x%04X (detail %u)\n",
                 static_cast<unsigned>(error), static_cast<unsigned>(detail));
    std::exit(1);
}

// Records the layout page by page; the four fonts are fetched once and reused for every run.
class Layout {
public:
    explicit Layout(HPDF_Doc pdf) : pdf_(pdf) {
        plain_ = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
        bold_ = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
        italic_ = HPDF_GetFont(pdf, "Helvetica-Oblique", "WinAnsiEncoding");
        mono_ = HPDF_GetFont(pdf, "Courier", "WinAnsiEncoding");
        // Opens the first page so that page() always has one to return.
        newPage();
    }

    void title(const std::string& text) {
        const std::string t = toWinAnsi(text);
        // The cursor moves down by the 22-point size before placing, so y_ is the title's
        // baseline; a 1.2-point rule follows 10 points below it.
        y_ -= 22;
        page().texts.push_back({Margin, y_, bold_, 22, t, Heading});
        y_ -= 10;
        page().boxes.push_back({Margin, y_, Width, 1.2f, Heading, Heading, false});
        y_ -= 16;
    }

    void block(const Block& b) {
        switch (b.kind) {
        case BlockKind::Heading:
            heading(b.text, 15, 16, 7);
            break;
        case BlockKind::Subheading:
            heading(b.text, 12, 10, 4);
            break;
        case BlockKind::Paragraph:
            paragraph(b.text, 0, {});
            break;
        case BlockKind::Bullet:
            // The marker is the byte the table gives U+2022.
            paragraph(b.text, 16, "\x95");
            break;
        case BlockKind::Numbered:
            paragraph(b.text, 18, std::to_string(b.number) + ".");
            break;
        case BlockKind::Note:
            note(b.text);
            break;
        case BlockKind::Code:
            code(b.code);
            break;
        case BlockKind::Picture:
            picture(b);
            break;
        }
    }

    // Meant for reading once every block has been added.
    const std::vector<Page>& pages() const { return pages_; }

private:
    Page& page() { return pages_.back(); }
    void newPage() {
        pages_.emplace_back();
        y_ = PageH - Top;
    }
    // Breaks only when the piece would cross the bottom margin and the page already holds
    // something, so a piece taller than a page goes onto a fresh page and overflows it instead of
    // breaking again and again.
    void need(float h) {
        if (y_ - h < Bottom && y_ < PageH - Top - 1)
            newPage();
    }

    HPDF_Font fontOf(Style s) const {
        return s == Style::Bold ? bold_ : s == Style::Code ? mono_ : plain_;
    }
    static float width(HPDF_Font font, float size, const std::string& text) {
        if (text.empty())
            return 0;
        const HPDF_TextWidth w =
            HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                static_cast<HPDF_UINT>(text.size()));
        // Font widths come in thousandths of the font size.
        return static_cast<float>(w.width) * size / 1000.0f;
    }

    // Splits each span at spaces into words carrying the span's style; a Code span stays one
    // token, and spaces only set the previous token's spaceAfter, so runs of spaces collapse to
    // one.
    static std::vector<Token> tokens(const Inline& text) {
        std::vector<Token> out;
        for (const auto& span : text) {
            const std::string t = toWinAnsi(span.text);
            if (span.style == Style::Code) {
                // A name as typed stays on one line.
                out.push_back({t, Style::Code, false});
                continue;
            }
            std::size_t i = 0;
            while (i < t.size()) {
                if (t[i] == ' ') {
                    if (!out.empty())
                        out.back().spaceAfter = true;
                    ++i;
                    continue;
                }
                const auto end = std::min(t.find(' ', i), t.size());
                out.push_back({t.substr(i, end - i), span.style, false});
                i = end;
            }
        }
        return out;
    }

    // Breaks the text into lines of at most `w` points; each line is a list of runs.
    std::vector<std::vector<TextRun>> wrap(const Inline& text, float w, float size,
                                           HPDF_Font forcedFont = nullptr,
                                           Rgb colour = Black) const {
        // Starts with one empty line, so an empty text still yields one line.
        std::vector<std::vector<TextRun>> lines(1);
        float x = 0;
        bool spaceBefore = false;
        for (const auto& tok : tokens(text)) {
            HPDF_Font font = forcedFont ? forcedFont : fontOf(tok.style);
            const Rgb c = tok.style == Style::Link ? LinkBlue : colour;
            // Courier looks larger than Helvetica at one size; a step smaller it sits evenly.
            const float sz = tok.style == Style::Code && !forcedFont ? size * 0.92f : size;
            // The gap is measured at the body size, even next to a smaller Code token.
            const float space = spaceBefore ? width(font, size, " ") : 0;
            const float tw = width(font, sz, tok.text);
            // A token moves to a new line only when the line already holds something, so a word
            // wider than w sits alone on its line and runs past the edge.
            if (x > 0 && x + space + tw > w) {
                lines.emplace_back();
                x = 0;
            } else {
                x += space;
            }
            lines.back().push_back({x, 0, font, sz, tok.text, c});
            x += tw;
            spaceBefore = tok.spaceAfter;
        }
        return lines;
    }

    // Each line moves the cursor down one leading, possibly onto a new page, and its baseline sits
    // 3.5 points above the new y_.
    void place(const std::vector<std::vector<TextRun>>& lines, float x0, float leading) {
        for (const auto& line : lines) {
            need(leading);
            y_ -= leading;
            for (auto run : line) {
                run.x += x0;
                run.y = y_ + 3.5f;
                page().texts.push_back(run);
            }
        }
    }

    // The space asked for keeps the heading with three body lines: one Heading line needs 16 + 19
    // + 43.5 = 78.5 points, otherwise it moves to the next page.
    void heading(const Inline& text, float size, float before, float after) {
        const auto lines = wrap(text, Width, size, bold_, Heading);
        // Keep a heading with the first lines of what follows it.
        need(before + static_cast<float>(lines.size()) * (size + 4) + 3 * Leading);
        // The space before a heading is dropped at the top of a fresh page, where the Top margin
        // already separates it.
        if (y_ < PageH - Top - 1)
            y_ -= before;
        place(lines, Margin, size + 4);
        y_ -= after;
    }

    void paragraph(const Inline& text, float indent, const std::string& marker) {
        const auto lines = wrap(text, Width - indent, BodySize);
        // Keeps the first two lines together (one for a single-line text); because of this,
        // place's first need cannot start another page, so the marker can be set from the current
        // y_.
        need(std::min<float>(static_cast<float>(lines.size()), 2) * Leading);
        if (!marker.empty()) {
            const std::string m = marker;
            // The marker sits 12 points left of the indented text, on the first line's baseline.
            page().texts.push_back(
                {Margin + indent - 12, y_ - Leading + 3.5f, plain_, BodySize, m, Black});
        }
        place(lines, Margin + indent, Leading);
        y_ -= 5;
    }

    void note(const Inline& text) {
        const float pad = 8;
        const auto lines = wrap(text, Width - 2 * pad, BodySize);
        // Box height from lines and padding: three lines give 3 * 14.5 + 16 - 2 = 57.5 points.
        const float h = static_cast<float>(lines.size()) * Leading + 2 * pad - 2;
        need(h + 6);
        page().boxes.push_back({Margin, y_ - h, Width, h, NoteFill, NoteEdge, true});
        y_ -= pad - 2;
        place(lines, Margin + pad, Leading);
        y_ -= pad + 6;
    }

    void code(const std::string& text) {
        // Splits at each '\n'; an empty text or a trailing newline gives an empty line, kept as a
        // blank row.
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (true) {
            const auto end = text.find('\n', start);
            lines.push_back(toWinAnsi(text.substr(start, end - start)));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // A long line makes the whole block smaller rather than running off the page.
        float size = 9.5f;
        for (const auto& l : lines)
            size = std::min(size, 9.5f * (Width - 24) / std::max(1.0f, width(mono_, 9.5f, l)));
        // Never below 6 points; a line still too wide then runs past the box.
        size = std::max(size, 6.0f);
        const float lead = size + 3, pad = 6;
        const float h = static_cast<float>(lines.size()) * lead + 2 * pad;
        need(h + 6);
        page().boxes.push_back({Margin + 8, y_ - h, Width - 8, h, CodeFill, CodeFill, false});
        y_ -= pad;
        for (const auto& l : lines) {
            y_ -= lead;
            page().texts.push_back({Margin + 16, y_ + 3, mono_, size, l, Black});
        }
        y_ -= pad + 8;
    }

    void picture(const Block& b) {
        // A failed load is reported through onError, which ends the program.
        HPDF_Image image = HPDF_LoadPngImageFromFile(pdf_, b.picture.string().c_str());
        const auto pw = static_cast<float>(HPDF_Image_GetWidth(image));
        const auto ph = static_cast<float>(HPDF_Image_GetHeight(image));
        // A window picture at its screen size (96 pixels an inch), smaller when it does not fit.
        float scale = std::min({0.75f, Width / pw, 380.0f / ph});
        // Example: an 800 x 600 pixel picture gets min(0.75, 471/800, 380/600) ≈ 0.589, so it is
        // drawn 471 x 353 points, centred in the column.
        const float w = pw * scale, h = ph * scale;
        need(h + 30);
        y_ -= h + 4;
        const float x = Margin + (Width - w) / 2;
        page().pictures.push_back({x, y_, w, h, image});
        const std::string caption = toWinAnsi(b.caption);
        const float cw = width(italic_, 9, caption);
        y_ -= 13;
        page().texts.push_back({Margin + (Width - cw) / 2, y_, italic_, 9, caption, Grey});
        y_ -= 12;
    }

    HPDF_Doc pdf_;
    HPDF_Font plain_, bold_, italic_, mono_;
    std::vector<Page> pages_;
    float y_ = 0;

public:
    // Called once, after all blocks. It adds the libharu pages now that the total is known and
    // sets each footer at y 36: the title on the left and "Page n of total" aligned to the right
    // margin.
    void draw(const std::string& footerTitle) {
        const auto total = pages_.size();
        for (std::size_t n = 0; n < total; ++n) {
            const Page& p = pages_[n];
            HPDF_Page page = HPDF_AddPage(pdf_);
            HPDF_Page_SetWidth(page, PageW);
            HPDF_Page_SetHeight(page, PageH);
            for (const auto& b : p.boxes) {
                if (b.stroke) {
                    HPDF_Page_SetRGBStroke(page, b.edge.r, b.edge.g, b.edge.b);
                    HPDF_Page_SetLineWidth(page, 0.6f);
                }
                HPDF_Page_SetRGBFill(page, b.fill.r, b.fill.g, b.fill.b);
                HPDF_Page_Rectangle(page, b.x, b.y, b.w, b.h);
                if (b.stroke)
                    HPDF_Page_FillStroke(page);
                else
                    HPDF_Page_Fill(page);
            }
            for (const auto& pic : p.pictures) {
                HPDF_Page_DrawImage(page, pic.image, pic.x, pic.y, pic.w, pic.h);
                HPDF_Page_SetRGBStroke(page, Grey.r, Grey.g, Grey.b);
                HPDF_Page_SetLineWidth(page, 0.6f);
                HPDF_Page_Rectangle(page, pic.x, pic.y, pic.w, pic.h);
                HPDF_Page_Stroke(page);
            }
            // A copy, so the footer runs are added without changing the recorded page.
            std::vector<TextRun> texts = p.texts;
            const std::string left = toWinAnsi("Veltrona \xE2\x80\x94 " + footerTitle);
            const std::string right =
                "Page " + std::to_string(n + 1) + " of " + std::to_string(total);
            texts.push_back({Margin, 36, plain_, 8.5f, left, Grey});
            texts.push_back(
                {PageW - Margin - width(plain_, 8.5f, right), 36, plain_, 8.5f, right, Grey});
            // All runs go into one text object; each run sets its own font, size and fill colour.
            HPDF_Page_BeginText(page);
            for (const auto& t : texts) {
                HPDF_Page_SetFontAndSize(page, t.font, t.size);
                HPDF_Page_SetRGBFill(page, t.colour.r, t.colour.g, t.colour.b);
                HPDF_Page_TextOut(page, t.x, t.y, t.text.c_str());
            }
            HPDF_Page_EndText(page);
        }
    }
};

} // namespace

void writePdf(const Document& doc, const std::filesystem::path& file) {
    // HPDF_Free runs on every exit, including a throw from toWinAnsi during layout.
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)> pdf(
        HPDF_New(&onError, nullptr), [](HPDF_Doc d) { HPDF_Free(d); });
    if (!pdf)
        throw std::runtime_error("cannot start a PDF document");
    HPDF_SetCompressionMode(pdf.get(), HPDF_COMP_ALL);
    // The info title goes through the same conversion as the page text.
    HPDF_SetInfoAttr(pdf.get(), HPDF_INFO_TITLE, toWinAnsi(doc.title).c_str());
    HPDF_SetInfoAttr(pdf.get(), HPDF_INFO_CREATOR, "Veltrona help build");
    Layout layout(pdf.get());
    layout.title(doc.title);
    for (const auto& b : doc.blocks)
        layout.block(b);
    layout.draw(doc.title);
    HPDF_SaveToFile(pdf.get(), file.string().c_str());
}

} // namespace helpdoc
