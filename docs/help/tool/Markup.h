#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// The small text markup the help documents are written in, read into blocks that both the PDF
// and the HTML writer lay out:
//   # Title            ## Heading           ### Subheading
//   - bullet item      1. numbered item     > note (a framed paragraph)
//   four spaces of indent: a line of program text shown as it stands
//   ![Caption](File.png) on its own line: a picture of a window, taken from the picture folder;
//                        left out (and reported) while the file does not exist yet
//   inside text: **bold**, `name as typed`, [text](address)
// Blank lines separate paragraphs; consecutive lines of one paragraph or item are joined.
namespace helpdoc {

enum class Style { Plain, Bold, Code, Link };

struct Span {
    Style style = Style::Plain;
    std::string text;   // UTF-8
    std::string target; // Link only
};
using Inline = std::vector<Span>;

enum class BlockKind { Heading, Subheading, Paragraph, Bullet, Numbered, Note, Code, Picture };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    Inline text;                   // every kind but Code and Picture
    int number = 0;                // Numbered
    std::string code;              // Code: the lines joined by '\n'
    std::filesystem::path picture; // Picture: the file found
    std::string caption;           // Picture
};

struct Document {
    std::string title;
    std::vector<Block> blocks;
    std::vector<std::string> missingPictures;
};

Inline parseInline(std::string_view text);
Document parse(std::istream& in, const std::filesystem::path& pictureDir);

} // namespace helpdoc
