/*
 * Loads the new language into a copy and publishes it only on success, then refreshes the PDF
 * texts from the published table.
 */
#include "app/session/Language.h"

#include "app/LanguageFile.h"
#include "app/MessageTable.h"
#include "processing/Workspace.h"
#include "processing/pdfprint.h"

namespace veltrona {

bool ReloadLanguage(Workspace& ws, const std::filesystem::path& file) {
    MessageTable draft(ws.messages);
    if (!LoadLanguageFile(file, draft, ws.captions, ws.prompts, ws.trace))
        return false;
    ws.messages.Publish(draft);
    ws.pdf.SetPdfTexts(ws.messages);
    return true;
}

} // namespace veltrona
