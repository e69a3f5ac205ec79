#pragma once

#include <QString>

#include <string_view>

class QLineEdit;

namespace veltrona::gui {

// Translates an edit mask in the classic notation ("A000;1;_", "!90h00;1;_", ">AAAAAA;1;?") to
// a Qt input mask. The letters mean different things: classic "0" is a required digit (Qt "9"),
// "9" an optional one (Qt "0"), "A"/"a" a required/optional letter or digit (Qt "N"/"n"),
// "L"/"l" a letter (Qt "A"/"a"), "C"/"c" any character (Qt "X"/"x"); "!" (blanks first) has no
// Qt counterpart and is dropped; every other character is a literal, escaped when Qt would read
// it as a mask letter ("h"). The blank character after the second ";" is kept.
QString qtInputMask(std::string_view classicMask);

// Sets the translated mask on a line edit.
void setEditMask(QLineEdit* edit, std::string_view classicMask);

} // namespace veltrona::gui
