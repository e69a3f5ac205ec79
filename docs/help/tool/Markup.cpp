/*
 * Parses a small line-based markup into a Document of blocks. parse reads line by line, keeping at
 * most one paragraph, list item or note open as text in pending; close turns it into a Block when
 * a blank line or a new block arrives, and parseInline splits that text into styled runs. Indented
 * lines with no block open become code, consecutive ones joined into one block. Malformed input,
 * such as an unclosed marker, a second title, a bad picture line or no title at all, throws
 * runtime_error, while a picture whose file is absent is only listed in missingPictures.
 */
#include "Markup.h"

#include <istream>
#include <stdexcept>

namespace helpdoc {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Strips spaces and tabs at both ends and a trailing carriage return.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Empty pieces are dropped and neighbouring runs of one style merge, e.g. plain "a" then plain "b"
// become "ab"; links never merge, since each keeps its own target.
void addText(Inline& out, Style style, std::string_view text, std::string target = {}) {
    if (text.empty())
        return;
    if (!out.empty() && out.back().style == style && style != Style::Link)
        out.back().text.append(text);
    else
        out.push_back({style, std::string(text), std::move(target)});
}

// "1. text" -> 1 and the position of the text; 0 when the line is not a numbered item.
int itemNumber(std::string_view line, std::size_t& textStart) {
    // At most three digits are read, so "1234. x" is no item, and "0. x" returns 0 and is no item
    // either. Example: "12. Go" gives 12 with the text starting at 4.
    std::size_t i = 0;
    int n = 0;
    while (i < line.size() && i < 3 && line[i] >= '0' && line[i] <= '9')
        n = n * 10 + (line[i++] - '0');
    if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ')
        return 0;
    textStart = i + 2;
    return n;
}

} // namespace

// Markers do not nest: text between ** or backticks is taken literally. Plain text gathers from
// plainStart and is flushed before each styled run. An unclosed ** or backtick throws, while a [
// without a later "](" and ")" stays plain text.
Inline parseInline(std::string_view text) {
    Inline out;
    std::size_t plainStart = 0;
    std::size_t i = 0;
    const auto flush = [&](std::size_t end) {
        addText(out, Style::Plain, text.substr(plainStart, end - plainStart));
    };
    while (i < text.size()) {
        if (startsWith(text.substr(i), "**")) {
            const auto end = text.find("**", i + 2);
            if (end == std::string_view::npos)
                throw std::runtime_error("unclosed ** in: " + std::string(text));
            flush(i);
            addText(out, Style::Bold, text.substr(i + 2, end - i - 2));
            i = plainStart = end + 2;
        } else if (text[i] == '`') {
            const auto end = text.find('`', i + 1);
            if (end == std::string_view::npos)
                throw std::runtime_error("unclosed ` in: " + std::string(text));
            flush(i);
            addText(out, Style::Code, text.substr(i + 1, end - i - 1));
            i = plainStart = end + 1;
        } else if (text[i] == '[') {
            const auto close = text.find("](", i);
            // The ')' is searched from the "](", so a target cannot contain ')'. Example: "[a](b)"
            // has close 2 and end 5, giving text "a" and target "b".
            const auto end = close == std::string_view::npos ? close : text.find(')', close);
            if (end == std::string_view::npos) {
                ++i;
                continue;
            }
            flush(i);
            addText(out, Style::Link, text.substr(i + 1, close - i - 1),
                    std::string(text.substr(close + 2, end - close - 2)));
            i = plainStart = end + 1;
        } else {
            ++i;
        }
    }
    flush(text.size());
    return out;
}

Document parse(std::istream& in, const std::filesystem::path& pictureDir) {
    Document doc;
    std::string pending; // text of the paragraph or item being read
    Block current;
    bool open = false;
    bool inCode = false; // the last line was program text

    const auto close = [&] {
        if (!open)
            return;
        current.text = parseInline(pending);
        doc.blocks.push_back(current);
        pending.clear();
        open = false;
    };
    const auto start = [&](BlockKind kind, std::string_view text, int number = 0) {
        close();
        current = Block{};
        current.kind = kind;
        current.number = number;
        pending = std::string(text);
        open = true;
    };

    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string_view line = raw;
        const std::string_view text = trim(line);
        std::size_t itemStart = 0;

        // Four leading spaces make code only when nothing is open, so an indented line after a
        // paragraph continues it. A blank line resets inCode below, so indented lines separated by
        // a blank line form two code blocks.
        if (startsWith(line, "    ") && !open && !text.empty()) {
            // Program text, unless it continues an open paragraph or item.
            if (inCode)
                doc.blocks.back().code.append("\n").append(line.substr(4));
            else {
                Block code;
                code.kind = BlockKind::Code;
                code.code = std::string(line.substr(4));
                doc.blocks.push_back(code);
                inCode = true;
            }
            continue;
        }
        inCode = false;

        if (text.empty()) {
            close();
        } else if (startsWith(text, "### ")) {
            // Headings are closed at once, so a following line starts a new paragraph instead of
            // extending the heading.
            start(BlockKind::Subheading, text.substr(4));
            close();
        } else if (startsWith(text, "## ")) {
            start(BlockKind::Heading, text.substr(3));
            close();
        } else if (startsWith(text, "# ")) {
            close();
            if (!doc.title.empty())
                throw std::runtime_error("a second title: " + std::string(text));
            // The title is stored as it stands, without inline parsing.
            doc.title = std::string(text.substr(2));
        } else if (startsWith(text, "![")) {
            close();
            const auto mid = text.find("](");
            if (mid == std::string_view::npos || text.back() != ')')
                throw std::runtime_error("bad picture line: " + std::string(text));
            const std::string caption(text.substr(2, mid - 2));
            const std::string file(text.substr(mid + 2, text.size() - mid - 3));
            const auto path = pictureDir / file;
            // A missing picture file does not stop parsing; its name is recorded for the caller.
            if (std::filesystem::is_regular_file(path)) {
                Block picture;
                picture.kind = BlockKind::Picture;
                picture.picture = path;
                picture.caption = caption;
                doc.blocks.push_back(picture);
            } else {
                doc.missingPictures.push_back(file);
            }
        } else if (startsWith(text, "- ") && line.front() == '-') {
            start(BlockKind::Bullet, text.substr(2));
        } else if (line.front() != ' ' && itemNumber(text, itemStart) > 0) {
            // itemNumber runs again only to supply the number; the first call already set
            // itemStart.
            start(BlockKind::Numbered, text.substr(itemStart), itemNumber(text, itemStart));
        } else if (startsWith(text, "> ") || text == ">") {
            // A lone ">" contributes empty text; consecutive note lines join into one note with
            // spaces between them.
            const auto body = text.size() > 2 ? text.substr(2) : std::string_view();
            if (open && current.kind == BlockKind::Note)
                pending.append(" ").append(body);
            else
                start(BlockKind::Note, body);
        } else if (open) {
            pending.append(" ").append(text);
        } else {
            start(BlockKind::Paragraph, text);
        }
    }
    // Closes the block still open when input ends, so the last paragraph or item is kept.
    close();
    if (doc.title.empty())
        throw std::runtime_error("the document has no title line");
    return doc;
}

} // namespace helpdoc
