#pragma once

#include "Markup.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace helpdoc {

// UTF-8 text as Windows-1252 bytes, the encoding of the PDF standard fonts; throws on a
// character that encoding lacks, so the build stops instead of printing a wrong letter.
std::string toWinAnsi(std::string_view utf8);

// Lays the document out on A4 pages (the standard Helvetica and Courier fonts, so the PDF needs
// no font files) with a footer of title and page numbers, and writes it to `file`.
void writePdf(const Document& doc, const std::filesystem::path& file);

} // namespace helpdoc
