#pragma once

#include "sites/CheckpointList.h"

#include <array>
#include <string>

namespace veltrona {

// What the checkpoint editor shows after checking a site's settings against the limits of its
// failed-patrol unit. "Red" fields and their labels are in error.
struct SettingsCheck {
    bool roundRed = false;  // round time and its label
    bool restRed = false;   // rest time and its label
    bool batonsRed = false; // number of batons and its label
    bool startLabelRed = false;
    bool finishLabelRed = false;
    std::array<bool, 7> startRed{}; // start time fields, Monday to Sunday
    std::array<bool, 7> finishRed{};
    bool warn = false;           // the warning label and AutoCorrect shown
    bool programEnabled = false; // "Program Next Baton"
};

// Checks the settings for failed-patrol type 0 (none), 1 (single baton) or 2 (multiple baton).
// Numbers are compared after padding to three digits, so "00" and "5" get the checks of "000"
// and "005". Days whose times differ from Monday's turn red and re-enable programming, which
// uses Monday's times only.
SettingsCheck CheckSiteSettings(const SiteSettings& settings);

// AutoCorrect: brings the settings within the unit's limits, then copies Monday's times to every
// day. Corrected numbers keep three digits: a value that would pass 999 is lowered instead.
SiteSettings AutoCorrectSiteSettings(SiteSettings settings);

// "All Days the Same": Monday's start and finish times to every other day.
void CopyMondayToAllDays(SiteSettings& settings);

// The decimal value of a text of digits (blanks around it ignored); -1 when it is not one.
int SettingNumber(const std::string& text);

} // namespace veltrona
