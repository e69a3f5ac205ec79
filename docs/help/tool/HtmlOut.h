#pragma once

#include "Markup.h"

#include <filesystem>
#include <vector>

namespace helpdoc {

// Writes the documents as one HTML page in UTF-8, each document a section with its own heading,
// the pictures embedded, so the page is a single file that any browser opens.
void writeHtml(const std::string& pageTitle, const std::vector<Document>& docs,
               const std::filesystem::path& file);

} // namespace helpdoc
