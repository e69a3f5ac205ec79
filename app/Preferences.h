#pragma once

#include "app/MessageTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veltrona {

class CaptionStore;
class Clock;
class Prompts;
class Trace;
struct Settings;

// What the Preferences dialog's controls hold.
struct PreferenceValues {
    bool updateDateTimeAutomatically = true;
    bool uploadVeltronaData = true;
    bool clearVeltronaMemory = true;
    bool generateFrequencyReport = true;
    bool openReportAfterProcessing = true;
    bool discardUnknownCheckpoints = false;
    bool removeDuplicatePoints = true;
    bool secureReports = true;
    std::string reportHeader;
    std::string filetype;
    // The selected language's name (the file name without ".lng"); nullopt: none selected.
    std::optional<std::string> language;
};

// The Reports dialog's current choices, which become the stored defaults on OK. (Not named
// ReportDefaults: the reports' own struct of that name is linked into the same program.)
struct ReportDialogChoices {
    std::optional<int> siteIndex; // the selected site's index; nullopt: none selected
    int reportType = 3;           // 1 by download, 2 clocking list, 3 overview, 4 exceptions
    bool nightShift = true;
};

// One setting to write: its line key=value and the action-log text.
struct SettingChange {
    std::string key;
    std::string value;
    std::string logText;
};

// The controls' values as the settings record gives them (the language from LanguageFile).
PreferenceValues PreferenceValuesOf(const Settings& settings);

// A language file name without its extension ("English.lng" -> "English").
std::string LanguageNameOf(const std::string& fileName);

// The names of the working directory's language files ("*.lng" of exactly 351 lines), without
// their extension, sorted by name. Unreadable files are left out.
std::vector<std::string> ListLanguageNames(const std::filesystem::path& workDir);

// The settings that differ from the record, in the order they are written and logged. The
// Reports dialog's choices are compared only when given.
std::vector<SettingChange> PreferenceChanges(const Settings& settings,
                                             const PreferenceValues& values,
                                             const std::optional<ReportDialogChoices>& reports);

// Writes the changes into Veltrona.ini (every other line kept in its place; nothing is written
// when there is no change), then reloads `settings` from the file. Throws FileError.
void SavePreferenceChanges(const std::filesystem::path& workDir,
                           const std::vector<SettingChange>& changes, Settings& settings,
                           Trace& trace);

// One action-log line per change, site "All"; called once the settings file has been saved.
void LogPreferenceChanges(const std::filesystem::path& workDir, const Clock& clock,
                          const std::vector<SettingChange>& changes);

// The language change among `changes`, as the file name to load ("German.lng").
std::optional<std::string> LanguageChangeOf(const std::vector<SettingChange>& changes);

// Loads a language file into a copy of `current` (and its captions into `captions`), so a table
// another thread reads is never changed under it. The new table when the file was applied;
// nullopt when it was refused (its message shown). Throws FileError.
std::optional<MessageTable> LoadLanguageCopy(const std::filesystem::path& file,
                                             const MessageTable& current, CaptionStore& captions,
                                             Prompts& prompts, Trace& trace);

} // namespace veltrona
