/*
 * Connects the Preferences and Reports dialogs to the settings file. PreferenceValuesOf fills the
 * controls from a Settings record; PreferenceChanges compares the controls with that record and
 * gives a key, value and log text for each difference; SavePreferenceChanges writes those into the
 * file and reloads the record. LogPreferenceChanges follows a save, LanguageChangeOf picks a new
 * language file out of the same list, and LoadLanguageCopy applies it to a copy of the message
 * table. ListLanguageNames finds the language files that can be offered.
 */
#include "app/Preferences.h"

#include "app/ActionLog.h"
#include "app/LanguageFile.h"
#include "app/Settings.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <system_error>

namespace veltrona {

namespace {

// Flags are stored as T or F, the values LoadSettings reads back for on/off keys.
const char* onOff(bool on) {
    return on ? "T" : "F";
}

const char* enabled(bool on) {
    return on ? "Enabled" : "Disabled";
}

// The name must be longer than the extension, so a file named just ".lng" is not taken; case is
// ignored, so "German.LNG" matches.
bool endsWithLng(const std::string& name) {
    return name.size() > 4 && textfile::equalsNoCase(name.substr(name.size() - 4), ".lng");
}

} // namespace

PreferenceValues PreferenceValuesOf(const Settings& s) {
    PreferenceValues v;
    v.updateDateTimeAutomatically = s.updateDateTimeAutomatically;
    v.uploadVeltronaData = s.uploadVeltronaData;
    v.clearVeltronaMemory = s.clearVeltronaMemory;
    v.generateFrequencyReport = s.generateFrequencyReport;
    v.openReportAfterProcessing = s.openReportAfterProcessing;
    v.discardUnknownCheckpoints = s.discardUnknownCheckpoints;
    v.removeDuplicatePoints = s.removeDuplicatePoints;
    v.secureReports = s.secureReports;
    v.reportHeader = s.reportHeader;
    v.filetype = s.filetype;
    // The language is always set from the record, so an empty LanguageFile gives an empty name
    // rather than nullopt.
    v.language = LanguageNameOf(s.languageFile);
    return v;
}

std::string LanguageNameOf(const std::string& fileName) {
    // Only the last dot is cut: "Eng.v2.lng" gives "Eng.v2", and a name without a dot is returned
    // whole.
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::vector<std::string> ListLanguageNames(const std::filesystem::path& workDir) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or advancing the directory ends the loop with the names found so far;
    // nothing is thrown.
    for (std::filesystem::directory_iterator it(workDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The extension is checked first, so only .lng entries are asked for their type; an entry
        // whose type cannot be read counts as not a regular file.
        if (!endsWithLng(name) || !it->is_regular_file(ec))
            continue;
        try {
            // A .lng file with any other line count is not offered.
            if (CountLines(it->path()) == LanguageFileLineCount)
                names.push_back(LanguageNameOf(name));
        } catch (const std::exception&) {
            // A file that cannot be read is not offered, like one of the wrong length.
        }
    }
    // Sorted without regard to case, so "english" and "German" keep alphabetical order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return textfile::lessNoCase(a, b);
    });
    return names;
}

std::vector<SettingChange> PreferenceChanges(const Settings& s, const PreferenceValues& v,
                                             const std::optional<ReportDialogChoices>& reports) {
    std::vector<SettingChange> changes;
    // Turning SecureReports off, for example, gives key SecureReports, value F and the text
    // "Secure Reports Changed to Disabled".
    const auto flag = [&](bool now, bool was, const char* key, const char* text) {
        if (now != was)
            changes.push_back({key, onOff(now), std::string(text) + enabled(now)});
    };
    flag(v.updateDateTimeAutomatically, s.updateDateTimeAutomatically,
         "UpdateDateTimeAutomatically", "Update Date Time Automatically Changed to ");
    flag(v.uploadVeltronaData, s.uploadVeltronaData, "UploadVeltronaData",
         "Upload Veltrona Data Changed to ");
    flag(v.clearVeltronaMemory, s.clearVeltronaMemory, "ClearVeltronaMemory",
         "Clear Veltrona Memory Changed to ");
    flag(v.generateFrequencyReport, s.generateFrequencyReport, "GenerateFrequencyReport",
         "Generate Frequency Report Changed to ");
    flag(v.openReportAfterProcessing, s.openReportAfterProcessing, "OpenReportAfterProcessing",
         "Open Report After Processing Changed to ");
    flag(v.discardUnknownCheckpoints, s.discardUnknownCheckpoints, "DiscardUnknownCheckpoints",
         "Discard Unknown Checkponts Changed to ");
    flag(v.removeDuplicatePoints, s.removeDuplicatePoints, "RemoveDuplicatePoints",
         "Remove Duplicate Points Changed to ");
    flag(v.secureReports, s.secureReports, "SecureReports", "Secure Reports Changed to ");
    // Text fields are compared exactly, so a change of case alone is written.
    if (v.reportHeader != s.reportHeader)
        changes.push_back(
            {"ReportHeader", v.reportHeader, "ReportHeader Changed to " + v.reportHeader});
    if (v.filetype != s.filetype)
        changes.push_back({"filetype", v.filetype, "Filetype Changed to " + v.filetype});
    if (reports) {
        // A site is compared only when one is selected, so clearing the selection never changes
        // DefaultSite.
        if (reports->siteIndex && *reports->siteIndex != s.defaultSite) {
            const std::string n = std::to_string(*reports->siteIndex);
            changes.push_back({"DefaultSite", n, "Default report site changed to " + n});
        }
        if (reports->reportType != s.defaultReport) {
            const std::string n = std::to_string(reports->reportType);
            changes.push_back({"DefaultReport", n, "Default report type changed to " + n});
        }
        // The value stored is Night or Day, but the log text reuses enabled, so choosing night
        // logs "Enabled".
        if (reports->nightShift != s.nightShift)
            changes.push_back({"DayorNight", reports->nightShift ? "Night" : "Day",
                               std::string("Default report Day or Night changed to ") +
                                   enabled(reports->nightShift)});
    }
    if (v.language) {
        // The selection becomes a file name with a lower-case ".lng" and is compared exactly, so a
        // stored "English.LNG" with "English" selected counts as a change and is rewritten as
        // "English.lng".
        const std::string file = *v.language + ".lng";
        if (file != s.languageFile)
            changes.push_back({"LanguageFile", file, "Language file Changed to " + file});
    }
    return changes;
}

void SavePreferenceChanges(const std::filesystem::path& workDir,
                           const std::vector<SettingChange>& changes, Settings& settings,
                           Trace& trace) {
    // With no changes the file is not touched; the edit always returns true, so any change is
    // saved.
    if (!changes.empty())
        UpdateSettingsFile(workDir, [&changes](std::vector<std::string>& lines) {
            for (const auto& change : changes)
                SetSetting(lines, change.key, change.value);
            return true;
        });
    // Loaded aside first, so a file that fails to load leaves the record as it was.
    Settings reloaded;
    // The reload runs even when nothing was written, so the record always reflects the file as it
    // now stands.
    LoadSettings(workDir, reloaded, trace);
    settings = std::move(reloaded);
}

void LogPreferenceChanges(const std::filesystem::path& workDir, const Clock& clock,
                          const std::vector<SettingChange>& changes) {
    // Each change is appended as its own line with the clock's current time, in the order of the
    // list.
    for (const auto& change : changes)
        AppendActionLog(workDir, clock, "All", change.logText);
}

std::optional<std::string> LanguageChangeOf(const std::vector<SettingChange>& changes) {
    // The first LanguageFile entry is returned; PreferenceChanges adds at most one.
    for (const auto& change : changes)
        if (change.key == "LanguageFile")
            return change.value;
    return std::nullopt;
}

std::optional<MessageTable> LoadLanguageCopy(const std::filesystem::path& file,
                                             const MessageTable& current, CaptionStore& captions,
                                             Prompts& prompts, Trace& trace) {
    // The copy constructor snapshots current's live texts, so the load edits only this private
    // table, which can later be published into the live one.
    MessageTable table = current;
    if (!LoadLanguageFile(file, table, captions, prompts, trace))
        return std::nullopt;
    return table;
}

} // namespace veltrona
