#pragma once

#include "platform/PdfWriter.h"

#include <exception>

// The colours every PDF report of the layout module is drawn in, and the helpers its files share.
namespace veltrona::pdfstyle {

struct Rgb {
    int r, g, b;
};
inline constexpr Rgb titleBrown{165, 42, 42};
inline constexpr Rgb brandRed{255, 0, 0};
inline constexpr Rgb grey{128, 128, 128};
inline constexpr Rgb headingBlue{167, 217, 255};
inline constexpr Rgb rowGreen{128, 224, 128};
inline constexpr Rgb tableOrange{224, 128, 0};
inline constexpr Rgb tableYellow{224, 224, 0};
inline constexpr Rgb hourGreen{158, 255, 115};
inline constexpr Rgb black{0, 0, 0};

inline void fillColor(PdfWriter& w, Rgb c) {
    w.setFillColor(c.r, c.g, c.b);
}
inline void strokeColor(PdfWriter& w, Rgb c) {
    w.setStrokeColor(c.r, c.g, c.b);
}

// Page furniture that cannot be drawn must not stop the report: the rows go on the current page.
template <typename F> void ignoringFailure(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace veltrona::pdfstyle
