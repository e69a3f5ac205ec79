#pragma once

namespace veltrona {

// The colours of the main window's indicators (the LED, the labels' fonts, the gauge): the upload
// cycle and the processing both set them. WindowText is the label font's ordinary colour.
enum class IndicatorColour { WindowText, Yellow, Purple, Lime, Green, Blue, Red };

} // namespace veltrona
