#pragma once

// A working directory and the whole workspace around one of the application's windows, on the
// virtual clock and recording fakes, with the shipped English language file loaded.

#include "app/BatonNames.h"
#include "app/CaptionStore.h"
#include "app/LanguageFile.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "platform/LocaleFormats.h"
#include "platform/virtual/RecordingPdfWriter.h"
#include "platform/virtual/RecordingPrompts.h"
#include "platform/virtual/RecordingShell.h"
#include "platform/virtual/VirtualClock.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"
#include "sites/CheckpointTable.h"
#include "tests/support/TempWorkDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veltrona::test {

inline std::filesystem::path ShippedEnglish() {
    return std::filesystem::path(VELTRONA_SOURCE_DIR) / "app" / "English.lng";
}

struct AppWindowWorld {
    AppWindowWorld()
        : clock(DateTime{2011, 8, 9, 14, 5, 33, 0}), trace(clock, 0),
          pdf(RecordingPdfWriter::factory(std::make_shared<PdfRecording>()), clock, locale),
          batonNames(dir.path()), ws(WorkspaceServices{clock, locale, prompts, shell, trace, pdf},
                                     dir.path(), captions, batonNames, table) {
        ws.messages.SetDefaultMessages(trace);
        EXPECT_TRUE(LoadLanguageFile(ShippedEnglish(), ws.messages, captions, prompts, trace));
    }

    // Loads Veltrona.ini as start-up does.
    void loadSettings() { LoadSettings(dir.path(), ws.settings, trace); }

    // The lines of this month's action log (none when it does not exist).
    std::vector<std::string> logLines() const {
        const auto file = dir / "LG201108.txt";
        return std::filesystem::exists(file) ? dir.readLines("LG201108.txt")
                                             : std::vector<std::string>{};
    }

    TempWorkDir dir;
    VirtualClock clock;
    FixedLocaleFormats locale;
    RecordingPrompts prompts;
    RecordingShell shell;
    Trace trace;
    PdfPrint pdf;
    CaptionStore captions;
    BatonNames batonNames;
    CheckpointTable table;
    Workspace ws;
};

} // namespace veltrona::test
