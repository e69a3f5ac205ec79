#pragma once

#include "platform/PdfWriter.h"

#include <exception>

// The colours every PDF report of the layout module is drawn in, and the helpers its files share.
namespace veltrona::pdfstyle {

inline constexpr PdfColor titleBrown{165, 42, 42};
inline constexpr PdfColor brandRed{255, 0, 0};
inline constexpr PdfColor grey{128, 128, 128};
inline constexpr PdfColor headingBlue{167, 217, 255};
inline constexpr PdfColor rowGreen{128, 224, 128};
inline constexpr PdfColor tableOrange{224, 128, 0};
inline constexpr PdfColor tableYellow{224, 224, 0};
inline constexpr PdfColor hourGreen{158, 255, 115};
inline constexpr PdfColor black{0, 0, 0};

inline void fillColor(PdfWriter& w, PdfColor c) {
    w.setFillColor(c.red, c.green, c.blue);
}
inline void strokeColor(PdfWriter& w, PdfColor c) {
    w.setStrokeColor(c.red, c.green, c.blue);
}

// Page furniture that cannot be drawn must not stop the report: the rows go on the current page.
template <typename F> void ignoringFailure(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace veltrona::pdfstyle
