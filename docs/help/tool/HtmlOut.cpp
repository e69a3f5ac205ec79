/*
 * Builds one self-contained HTML page from parsed help documents. writeHtml emits the head and
 * stylesheet, then hands each document to writeDocument, which turns its blocks into headings,
 * paragraphs, lists, notes, preformatted code and figures. Inline runs pass through inlineHtml,
 * and every piece of text or attribute value goes through escape. Pictures are read from disk and
 * embedded as base64 data URIs, so the page needs no companion files. The whole page is assembled
 * in memory and only then written, so a picture that cannot be read throws before the output file
 * is opened.
 */
#include "HtmlOut.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace helpdoc {

namespace {

// Replaces the four characters that could end an element or a double-quoted attribute; single
// quotes pass through, and every attribute written here is double-quoted.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Base64 with padding. For example, "Ma" (4D 61 hex) gives v = 4D6100 hex, whose top three 6-bit
// groups are 19, 22 and 4, so the output is "TWE=".
std::string base64(const std::string& bytes) {
    static const char* const digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Stopping while fewer than three bytes remain leaves a tail of zero, one or two bytes for the
    // padding step below.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        // With a single leftover byte the third digit would carry only zero bits, so it becomes
        // '=' as well, giving two pad characters.
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Each run maps to one element, or to bare escaped text for Plain; link targets go into href
// escaped like any text.
std::string inlineHtml(const Inline& text) {
    std::string out;
    for (const auto& s : text) {
        switch (s.style) {
        case Style::Plain:
            out += escape(s.text);
            break;
        case Style::Bold:
            out += "<strong>" + escape(s.text) + "</strong>";
            break;
        case Style::Code:
            out += "<code>" + escape(s.text) + "</code>";
            break;
        case Style::Link:
            out += "<a href=\"" + escape(s.target) + "\">" + escape(s.text) + "</a>";
            break;
        }
    }
    return out;
}

// Binary mode keeps picture bytes unaltered; a file that cannot be opened throws with its name.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first document (own) gets a plain h1, later ones the "part" class that the stylesheet spaces
// from the previous section. Consecutive Bullet or Numbered blocks share one list element, and
// openList names the one currently open.
void writeDocument(std::ostream& out, const Document& doc, bool own) {
    out << (own ? "<h1>" : "<h1 class=\"part\">") << escape(doc.title) << "</h1>\n";
    const char* openList = nullptr;
    for (const auto& b : doc.blocks) {
        const char* list = b.kind == BlockKind::Bullet     ? "ul"
                           : b.kind == BlockKind::Numbered ? "ol"
                                                           : nullptr;
        // A list closes when a non-list block arrives or the list kind changes, e.g. a bullet
        // after numbered items closes the ol and opens a ul.
        if (openList && (!list || std::string(list) != openList)) {
            out << "</" << openList << ">\n";
            openList = nullptr;
        }
        if (list && !openList) {
            openList = list;
            out << "<" << list;
            // Only the first item of a run sets the start, e.g. a run beginning at item 3 gives
            // <ol start="3">; later items count on from there.
            if (b.kind == BlockKind::Numbered && b.number != 1)
                out << " start=\"" << b.number << "\"";
            out << ">\n";
        }
        switch (b.kind) {
        case BlockKind::Heading:
            out << "<h2>" << inlineHtml(b.text) << "</h2>\n";
            break;
        case BlockKind::Subheading:
            out << "<h3>" << inlineHtml(b.text) << "</h3>\n";
            break;
        case BlockKind::Paragraph:
            out << "<p>" << inlineHtml(b.text) << "</p>\n";
            break;
        case BlockKind::Bullet:
        case BlockKind::Numbered:
            out << "<li>" << inlineHtml(b.text) << "</li>\n";
            break;
        case BlockKind::Note:
            out << "<p class=\"note\">" << inlineHtml(b.text) << "</p>\n";
            break;
        case BlockKind::Code:
            // Code blocks keep raw text rather than inline runs, so only escaping applies.
            out << "<pre>" << escape(b.code) << "</pre>\n";
            break;
        case BlockKind::Picture:
            // The caption serves both as the alt text and as the visible caption.
            out << "<figure><img alt=\"" << escape(b.caption) << "\" src=\"data:image/png;base64,"
                << base64(readFile(b.picture)) << "\"><figcaption>" << escape(b.caption)
                << "</figcaption></figure>\n";
            break;
        }
    }
    // Closes a list that runs to the end of the document.
    if (openList)
        out << "</" << openList << ">\n";
}

} // namespace

void writeHtml(const std::string& pageTitle, const std::vector<Document>& docs,
               const std::filesystem::path& file) {
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << escape(pageTitle) << "</title>\n<style>\n"
        << "body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;"
           "line-height:1.45;color:#1a1a1a}\n"
           "h1{color:#1f3a68;border-bottom:2px solid #1f3a68}h2,h3{color:#1f3a68}\n"
           "h1.part{margin-top:3em}\n"
           "code,pre{font-family:monospace;background:#f2f2f2}pre{padding:.5em 1em}\n"
           ".note{background:#eef2fc;border:1px solid #8ca6d9;padding:.5em .8em}\n"
           "figure{text-align:center}img{max-width:100%;border:1px solid #888}\n"
           "figcaption{font-style:italic;color:#555}nav li{margin:.2em 0}\n"
        << "</style>\n</head>\n<body>\n";
    // The first document opens the page without a section; the contents list appears once, just
    // before the second document, linking to sections part1 onwards. With a single document there
    // is no contents list.
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (i == 1) {
            out << "<nav><h2>Contents</h2><ul>\n";
            for (std::size_t k = 1; k < docs.size(); ++k)
                out << "<li><a href=\"#part" << k << "\">" << escape(docs[k].title)
                    << "</a></li>\n";
            out << "</ul></nav>\n";
        }
        if (i > 0)
            out << "<section id=\"part" << i << "\">\n";
        writeDocument(out, docs[i], i == 0);
        if (i > 0)
            out << "</section>\n";
    }
    out << "</body>\n</html>\n";
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << out.str();
    // Checking the flush catches both a file that could not be opened and a failed write, since
    // either leaves the stream failed.
    if (!f.flush())
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace helpdoc
