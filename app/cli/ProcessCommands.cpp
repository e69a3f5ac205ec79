// veltrona-cli store / process: what a finished download, or the processing of a raw file, does
// in the working directory.
#include "app/cli/CliCommand.h"
#include "app/cli/CliSession.h"
#include "app/cli/CommandTable.h"
#include "baton/RawUploadFile.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "processing/ProcessRawFile.h"
#include "processing/StoreUpload.h"
#include "processing/UnknownCheckpoints.h"
#include "processing/Workspace.h"

#include <algorithm>
#include <iostream>

namespace fs = std::filesystem;

namespace veltrona::cli {

namespace {

struct UnknownAnswer {
    UnknownCheckpointsChoice choice = UnknownCheckpointsChoice::Ignore;
    std::string name;
};

UnknownAnswer parseUnknown(const std::string& value) {
    if (value == "ignore")
        return {};
    if (value.rfind("existing:", 0) == 0 && value.size() > 9)
        return {UnknownCheckpointsChoice::ExistingSite, value.substr(9)};
    if (value.rfind("new:", 0) == 0 && value.size() > 4)
        return {UnknownCheckpointsChoice::NewSite, value.substr(4)};
    throw UsageError("--unknown takes ignore, existing:SITE or new:NAME, not " + value);
}

int run(const fs::path& workDir, std::vector<std::string> args, bool store) {
    CliSessionOptions options = takeSessionOptions(args);
    std::string unknownValue = "ignore";
    takeOption(args, "--unknown", unknownValue);
    const UnknownAnswer unknown = parseUnknown(unknownValue);
    const std::vector<std::string> operands = takeOperands(args);
    if (operands.size() != 1)
        throw UsageError(operands.empty() ? "FILE is missing"
                                          : "unexpected argument " + operands[1]);

    // A relative FILE names a file of the working directory, as every other name does.
    const fs::path given = operands[0];
    const fs::path file = given.is_absolute() ? given : workDir / given;
    if (!textfile::fileExists(file))
        throw FileError(file, "no such file");

    // The session's start completes a store that was cut short; when that was this file's, it
    // is stored now and must not be stored again.
    const bool processedBefore = RawUploadFile(file).isProcessed();
    CliSession session(workDir, options, std::cerr);
    Workspace& ws = session.workspace();
    const bool completedAtStart = !processedBefore && RawUploadFile(file).isProcessed();

    // The baton shown in the reports and the action log is the one of the file's Id line.
    for (const auto& line : textfile::readLines(file)) {
        if (line.rfind("Id", 0) == 0) {
            ws.idLabelText = line;
            ws.batonIdentity = line.size() > 5 ? line.substr(5) : std::string();
            break;
        }
    }
    ws.versionCode.clear();
    if (unknown.choice == UnknownCheckpointsChoice::ExistingSite &&
        std::find(ws.sites.begin(), ws.sites.end(), unknown.name) == ws.sites.end())
        throw UsageError("--unknown existing: no site named " + unknown.name);

    ws.askUnknownCheckpoints = [&unknown, &session](Workspace& w) {
        if (unknown.choice == UnknownCheckpointsChoice::NewSite)
            session.prompts().inputAnswers.push_front(unknown.name);
        // An answer the dialog would not accept leaves it to be closed, which ignores them.
        PlaceUnknownCheckpoints(w, unknown.choice, unknown.name);
    };

    if (store && !completedAtStart)
        StoreUpload(ws, file);
    ProcessRawFile(ws, file);
    return 0;
}

} // namespace

int storeCommand(const fs::path& workDir, const std::vector<std::string>& args) {
    return run(workDir, args, true);
}

int processCommand(const fs::path& workDir, const std::vector<std::string>& args) {
    return run(workDir, args, false);
}

} // namespace veltrona::cli
