/*
 * Rewrites a classic edit mask as a Qt input mask. It maps each character of the part before the
 * first ";" and appends the blank character that follows the second ";". The field between the two
 * ";" is not used.
 */
#include "sites/gui/EditMask.h"

#include <QLineEdit>

namespace veltrona::gui {

QString qtInputMask(std::string_view classicMask) {
    // Example: "!90h00;1;_" gives "09\h99;_": "!" is dropped, the two digit letters swap and "h"
    // is escaped.
    const std::string_view body = classicMask.substr(0, classicMask.find(';'));
    QString blank;
    const auto firstSemi = classicMask.find(';');
    if (firstSemi != std::string_view::npos) {
        const auto secondSemi = classicMask.find(';', firstSemi + 1);
        if (secondSemi != std::string_view::npos && secondSemi + 1 < classicMask.size())
            blank = QChar(classicMask[secondSemi + 1]);
    }
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    QString out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        switch (c) {
        case '0':
            out += '9';
            break;
        case '9':
            out += '0';
            break;
        case 'A':
            out += 'N';
            break;
        case 'a':
            out += 'n';
            break;
        case 'L':
            out += 'A';
            break;
        case 'l':
            out += 'a';
            break;
        case 'C':
            out += 'X';
            break;
        case 'c':
            out += 'x';
            break;
        case '#':
            out += '#';
            break;
        case '>':
        case '<':
            out += QChar(c);
            break;
        case '!':
            break;
        case '\\':
            // A classic escape makes the next character a literal. It is escaped again only when
            // Qt would read it as a mask letter, and a "\" at the very end is dropped.
            if (i + 1 < body.size()) {
                ++i;
                if (qtSpecial.contains(QChar(body[i])))
                    out += '\\';
                out += QChar(body[i]);
            }
            break;
        default:
            if (qtSpecial.contains(QChar(c)))
                out += '\\';
            out += QChar(c);
        }
    }
    if (!blank.isEmpty())
        out += ';' + blank;
    return out;
}

void setEditMask(QLineEdit* edit, std::string_view classicMask) {
    edit->setInputMask(qtInputMask(classicMask));
}

} // namespace veltrona::gui
