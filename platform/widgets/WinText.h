#pragma once

#include <QString>

#include <string>

namespace veltrona::widgets {

// Files and the core hold Windows-1252 bytes; widgets hold Unicode. These convert at the window
// boundary and nowhere else.
QString toQt(const std::string& bytes);
// Characters without a Windows-1252 byte become "?".
std::string fromQt(const QString& text);

} // namespace veltrona::widgets
