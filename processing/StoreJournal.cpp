#include "processing/StoreJournal.h"

#include "baton/RawUploadFile.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "sites/SiteList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>
#else
#include <io.h>
#endif

namespace fs = std::filesystem;

namespace veltrona {

namespace {

constexpr const char* kTempMark = ".tmp";

void step(const StoreStepHook& hook, const fs::path& file, const std::string& what) {
    if (hook)
        hook(file, what);
}

// Names in the journal are relative to the working directory, so that it still holds when the
// directory is reached by another path.
std::string journalName(const fs::path& workDir, const fs::path& file) {
    const fs::path rel = file.lexically_relative(workDir);
    return rel.empty() || *rel.begin() == ".." ? file.string() : rel.string();
}

fs::path fromJournal(const fs::path& workDir, const std::string& name) {
    const fs::path p(name);
    return p.is_absolute() ? p : workDir / p;
}

fs::path tempFor(const fs::path& file, unsigned n) {
    std::string name = ".";
    name.append(file.filename().string()).append(kTempMark).append(std::to_string(n));
    return file.parent_path() / name;
}

// Writes the lines; synced by the caller together with the others (one sync for all).
void writeTemp(const fs::path& temp, const std::vector<std::string>& lines) {
    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f)
        throw FileError(temp, std::string("cannot create file: ") + std::strerror(errno));
    std::string bytes;
    for (const auto& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = ok && std::fflush(f) == 0;
#if defined(_WIN32)
    ok = ok && _commit(_fileno(f)) == 0;
#elif !defined(__linux__)
    ok = ok && ::fsync(fileno(f)) == 0;
#endif
    const std::string reason = ok ? std::string() : std::strerror(errno);
    const bool closed = std::fclose(f) == 0;
    if (!ok)
        throw FileError(temp, "write failed: " + reason);
    if (!closed)
        throw FileError(temp, std::string("close failed: ") + std::strerror(errno));
}

void renameOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        throw FileError(to, "cannot replace file: " + ec.message());
}

void markDone(const fs::path& workDir, const fs::path& rawFile, const StoreStepHook& hook) {
    const RawUploadFile raw(rawFile);
    if (raw.isProcessed())
        return;
    step(hook, rawFile, "append Done");
    raw.appendDone();
    step(hook, rawFile, "sync");
    raw.sync();
    (void)workDir;
}

void removeJournal(const fs::path& journal, const StoreStepHook& hook) {
    step(hook, journal, "remove");
    std::error_code ec;
    fs::remove(journal, ec);
    if (ec)
        throw FileError(journal, "cannot remove file: " + ec.message());
}

} // namespace

fs::path StoreJournalPath(const fs::path& workDir) {
    return textfile::resolveName(workDir, "Store.jnl");
}

void CommitStore(const fs::path& workDir, const fs::path& rawFile, const DayFileUpdates& updates,
                 const StoreStepHook& hook) {
    const fs::path journal = StoreJournalPath(workDir);
    if (updates.empty()) {
        markDone(workDir, rawFile, hook);
        return;
    }

    // 1. Every new day file as a temporary beside the old one, all synced together. Until the
    //    journal exists, a stop leaves the old day files and only temporaries to clear away.
    std::vector<fs::path> temps;
    std::vector<fs::path> folders;
    bool committed = false;
    try {
        unsigned n = 0;
        for (const auto& [file, lines] : updates) {
            fs::path temp = tempFor(file, ++n);
            step(hook, temp, "write");
            temps.push_back(temp);
            writeTemp(temp, lines);
            folders.push_back(file.parent_path());
        }
        step(hook, workDir, "sync");
        textfile::syncFileSystems(folders);

        // 2. The journal: from here on the store is completed, never undone.
        std::vector<std::string> lines{"raw\t" + journalName(workDir, rawFile)};
        for (std::size_t i = 0; i < updates.size(); ++i)
            lines.push_back(journalName(workDir, temps[i]) + "\t" +
                            journalName(workDir, updates[i].first));
        lines.push_back("end");
        step(hook, journal, "write");
        textfile::replaceFileLines(journal, lines);
        // Once the journal is there its temporaries belong to it: removing them now would let
        // the recovery mark Raw.txt "Done" with its day files unchanged.
        committed = true;
        step(hook, workDir, "sync");
        textfile::syncFolder(workDir);
    } catch (...) {
        if (committed)
            throw;
        for (const auto& t : temps) {
            std::error_code ec;
            fs::remove(t, ec);
        }
        throw;
    }

    // 3. The renames, each day file wholly old or wholly new; a stop here is completed later.
    for (std::size_t i = 0; i < updates.size(); ++i) {
        step(hook, updates[i].first, "rename");
        renameOver(temps[i], updates[i].first);
    }
    step(hook, workDir, "sync");
    textfile::syncFileSystems(folders);

    // 4. Only now is the raw file processed.
    markDone(workDir, rawFile, hook);
    removeJournal(journal, hook);
}

std::optional<fs::path> RecoverStore(const fs::path& workDir, const StoreStepHook& hook) {
    const fs::path journal = StoreJournalPath(workDir);
    if (!textfile::fileExists(journal))
        return std::nullopt;
    const std::vector<std::string> lines = textfile::readLines(journal);
    std::optional<fs::path> raw;
    std::vector<std::pair<fs::path, fs::path>> renames;
    bool complete = false;
    for (const auto& line : lines) {
        if (line == "end") {
            complete = true;
            break;
        }
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string a = line.substr(0, tab), b = line.substr(tab + 1);
        if (a == "raw")
            raw = fromJournal(workDir, b);
        else
            renames.emplace_back(fromJournal(workDir, a), fromJournal(workDir, b));
    }
    if (!complete || !raw) {
        // Not committed (it is written whole, so this is a damaged file): nothing was replaced.
        for (const auto& [temp, file] : renames) {
            std::error_code ec;
            fs::remove(temp, ec);
        }
        removeJournal(journal, hook);
        return std::nullopt;
    }
    std::vector<fs::path> folders;
    for (const auto& [temp, file] : renames) {
        folders.push_back(file.parent_path());
        if (textfile::fileExists(temp)) {
            step(hook, file, "rename");
            renameOver(temp, file);
        }
    }
    step(hook, workDir, "sync");
    textfile::syncFileSystems(folders);
    if (textfile::fileExists(*raw))
        markDone(workDir, *raw, hook);
    removeJournal(journal, hook);
    return raw;
}

namespace {

// Hidden temporaries of day files (in Raw) and of stored reports (in the site's folder).
void removeTemporaries(const fs::path& folder, std::initializer_list<const char*> kinds) {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 2 || name[0] != '.')
            continue;
        for (const char* kind : kinds)
            if (name.find(kind) != std::string::npos)
                leftovers.push_back(it->path());
    }
    for (const auto& f : leftovers) {
        std::error_code ignore;
        fs::remove(f, ignore);
    }
}

} // namespace

void RemoveStoreTemporaries(const fs::path& workDir, const std::vector<std::string>& sites) {
    for (const auto& site : sites) {
        const fs::path siteDir = SiteDir(workDir, site);
        removeTemporaries(textfile::resolveName(siteDir, "Raw"), {".txt.tmp"});
        removeTemporaries(siteDir, {".txt.tmp", ".csv.tmp", ".pdf.tmp"});
    }
}

} // namespace veltrona
