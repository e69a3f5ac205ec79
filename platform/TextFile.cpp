/*
 * Reads and writes text as raw bytes, and replaces whole files by writing a temporary file in the
 * same folder and renaming it over the target. Every writer fills a memory buffer first, so a
 * writer callback that throws never touches the disk. The bytes then go out through stdio, are
 * flushed and, when durability is wanted, synced before the file is closed. replaceFilesLines
 * writes every temporary before it renames any, and on Linux it swaps the per-file syncs for one
 * syncfs per file system. Name lookup folds only A-Z, and no locale is used.
 */
#include "platform/TextFile.h"

#include "platform/FileError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace veltrona::textfile {

// getline drops the LF and the CR is stripped afterwards, so "abc\r\n" and "abc\n" both give
// "abc". A last line without a line end still succeeds, because getline fails only when it
// extracted nothing.
bool readLine(std::istream& in, std::string& line) {
    line.clear();
    if (!std::getline(in, line)) {
        return !line.empty();
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::vector<std::string> readLines(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    while (readLine(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> readLines(const fs::path& file) {
    // Binary mode lets the CR of a CR LF pair reach readLine unchanged on every platform, and
    // readLine strips it there.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError(file, "cannot open file for reading: " + std::string(std::strerror(errno)));
    auto lines = readLines(in);
    // Only bad() counts as an error; eof and fail after the last line are the normal way the read
    // ends.
    if (in.bad())
        throw FileError(file, "read failed: " + std::string(std::strerror(errno)));
    return lines;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileError(file, "cannot open file for reading: " + std::string(std::strerror(errno)));
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        throw FileError(file, "read failed: " + std::string(std::strerror(errno)));
    return s.str();
}

// write() is used rather than operator<<, so the stream's width and fill settings never pad the
// line.
void writeLine(std::ostream& out, std::string_view line) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.write("\r\n", 2);
}

void writeLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        writeLine(out, l);
}

namespace {

std::string errnoText() {
    return std::strerror(errno);
}

// The buffer is filled before the file is opened, so a throwing writer leaves the file as it was.
// Append mode opens "ab", creating the file if needed, and any other mode truncates with "wb".
// errno is saved before fclose, and a write or flush failure is reported ahead of a close failure.
void writeOut(const fs::path& file, std::ios::openmode mode,
              const std::function<void(std::ostream&)>& write) {
    std::ostringstream buffer;
    write(buffer);
    const std::string bytes = buffer.str();
    const bool append = (mode & std::ios::app) != 0;
    std::FILE* f = std::fopen(file.string().c_str(), append ? "ab" : "wb");
    if (!f)
        throw FileError(file, std::string(append ? "cannot open file for appending: "
                                                 : "cannot create file: ") +
                                  errnoText());
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool flushed = written && std::fflush(f) == 0;
    const std::string reason = flushed ? std::string() : errnoText();
    const bool closed = std::fclose(f) == 0;
    if (!flushed)
        throw FileError(file, "write failed: " + reason);
    if (!closed)
        throw FileError(file, "close failed: " + errnoText());
}

} // namespace

void appendLine(const fs::path& file, std::string_view line) {
    writeOut(file, std::ios::app, [&](std::ostream& out) { writeLine(out, line); });
}

void appendLines(const fs::path& file, const std::vector<std::string>& lines) {
    writeOut(file, std::ios::app, [&](std::ostream& out) { writeLines(out, lines); });
}

void writeFileLines(const fs::path& file, const std::vector<std::string>& lines) {
    writeOut(file, std::ios::trunc, [&](std::ostream& out) { writeLines(out, lines); });
}

namespace {

// fflush hands stdio's buffer to the OS, and with sync set, fsync or _commit pushes it to disk.
// The file is always closed, and a close failure is reported only when everything before it
// succeeded, so the first error's text is the one reported.
void syncAndClose(std::FILE* f, const fs::path& name, bool sync = true) {
    bool ok = std::fflush(f) == 0;
#if defined(_WIN32)
    ok = ok && (!sync || _commit(_fileno(f)) == 0);
#else
    ok = ok && (!sync || ::fsync(fileno(f)) == 0);
#endif
    const std::string reason = ok ? std::string() : errnoText();
    if (std::fclose(f) != 0 && ok)
        throw FileError(name, "close failed: " + errnoText());
    if (!ok)
        throw FileError(name, "write failed: " + reason);
}

// The process-wide atomic counter gives every call a new name, even across threads. For example,
// "/d/data.txt" gives "/d/.data.txt.tmp1" and then "/d/.data.txt.tmp2", both kept in the target's
// own folder.
fs::path uniqueTemp(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    // Built with append: GCC 12 warns falsely (-Wrestrict) about "." + string at -O3.
    std::string name = ".";
    name.append(file.filename().string()).append(".tmp").append(std::to_string(++counter));
    return file.parent_path() / name;
}

} // namespace

// The target is touched only by the final rename. Any failure after the temporary is opened
// removes it, ignoring removal errors, so the first error is the one that reaches the caller.
void replaceFile(const fs::path& file, const std::function<void(std::ostream&)>& write,
                 const std::optional<fs::path>& tempFile, FileSync sync) {
    const fs::path temp = tempFile ? *tempFile : uniqueTemp(file);
    std::ostringstream buffer;
    write(buffer);
    const std::string bytes = buffer.str();

    std::FILE* f = std::fopen(temp.string().c_str(), "wb");
    if (!f)
        throw FileError(temp, "cannot create file: " + errnoText());
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        const std::string reason = errnoText();
        std::fclose(f);
        std::error_code ec;
        fs::remove(temp, ec);
        throw FileError(temp, "write failed: " + reason);
    }
    try {
        // Durable fsyncs the temporary before it is renamed; None only flushes it to the OS.
        syncAndClose(f, temp, sync == FileSync::Durable);
    } catch (...) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        std::error_code ignore;
        fs::remove(temp, ignore);
        throw FileError(file, "cannot replace file: " + ec.message());
    }
}

void replaceFileLines(const fs::path& file, const std::vector<std::string>& lines,
                      const std::optional<fs::path>& tempFile) {
    replaceFile(
        file, [&](std::ostream& out) { writeLines(out, lines); }, tempFile);
}

// Every temporary is created, written and closed before the first rename, and a failure in that
// phase removes all of them, leaving every target as it was. temps gets a path only after fopen
// has created it.
void replaceFilesLines(const std::vector<std::pair<fs::path, std::vector<std::string>>>& files) {
    std::vector<fs::path> temps;
    temps.reserve(files.size());
    const auto removeTemps = [&](std::size_t from) {
        for (std::size_t i = from; i < temps.size(); ++i) {
            std::error_code ec;
            fs::remove(temps[i], ec);
        }
    };
    try {
        for (const auto& [file, lines] : files) {
            const fs::path temp = uniqueTemp(file);
            std::FILE* f = std::fopen(temp.string().c_str(), "wb");
            if (!f)
                throw FileError(temp, "cannot create file: " + errnoText());
            temps.push_back(temp);
            std::string bytes;
            for (const auto& l : lines) {
                bytes += l;
                bytes += "\r\n";
            }
            bool ok =
                bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            // On Linux no per-file sync follows, because the syncfs calls after the loop cover
            // every temporary at once.
            ok = ok && std::fflush(f) == 0;
#if !defined(__linux__)
#if defined(_WIN32)
            ok = ok && _commit(_fileno(f)) == 0;
#else
            ok = ok && ::fsync(fileno(f)) == 0;
#endif
#endif
            const std::string reason = ok ? std::string() : errnoText();
            if (std::fclose(f) != 0 && ok)
                throw FileError(temp, "close failed: " + errnoText());
            if (!ok)
                throw FileError(temp, "write failed: " + reason);
        }
#if defined(__linux__)
        std::vector<fs::path> dirs;
        for (const auto& [file, lines] : files)
            dirs.push_back(file.parent_path());
        syncFileSystems(dirs);
#endif
    } catch (...) {
        removeTemps(0);
        throw;
    }
    // If the rename at index i fails, only temporaries from i onward are removed. Files before i
    // have already been replaced.
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        fs::rename(temps[i], files[i].first, ec);
        if (ec) {
            removeTemps(i);
            throw FileError(files[i].first, "cannot replace file: " + ec.message());
        }
    }
}

// On POSIX, fsync works on a read-only descriptor, and a missing file makes open fail. On Windows,
// "ab" creates a missing file, and syncAndClose then commits it.
void syncFile(const fs::path& file) {
#if defined(_WIN32)
    std::FILE* f = std::fopen(file.string().c_str(), "ab");
    if (!f)
        throw FileError(file, "cannot sync: " + errnoText());
    syncAndClose(f, file);
#else
    const int fd = ::open(file.string().c_str(), O_RDONLY);
    if (fd < 0)
        throw FileError(file, "cannot sync: " + errnoText());
    if (::fsync(fd) != 0) {
        const std::string reason = errnoText();
        ::close(fd);
        throw FileError(file, "cannot sync: " + reason);
    }
    ::close(fd);
#endif
}

// An empty path means the current folder, and O_DIRECTORY makes open fail on anything that is not
// a folder.
void syncFolder(const fs::path& folder) {
#if !defined(_WIN32)
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        throw FileError(folder, "cannot sync: " + errnoText());
    // Some file systems cannot sync a folder; their entries are as durable as they get.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const std::string reason = errnoText();
        ::close(fd);
        throw FileError(folder, "cannot sync: " + reason);
    }
    ::close(fd);
#else
    (void)folder;
#endif
}

// Duplicate paths are dropped, keeping first-seen order. On Linux, st_dev chooses one folder per
// device for syncfs, which syncs its whole file system; for example, three folders on two devices
// give two syncfs calls.
void syncFileSystems(const std::vector<fs::path>& folders) {
    std::vector<fs::path> dirs;
    for (const auto& f : folders)
        if (std::find(dirs.begin(), dirs.end(), f) == dirs.end())
            dirs.push_back(f);
#if defined(__linux__)
    std::vector<dev_t> synced;
    for (const auto& dir : dirs) {
        const std::string name = dir.empty() ? std::string(".") : dir.string();
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0)
            throw FileError(dir, "cannot sync: " + errnoText());
        if (std::find(synced.begin(), synced.end(), st.st_dev) != synced.end())
            continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::syncfs(fd) != 0) {
            const std::string reason = errnoText();
            if (fd >= 0)
                ::close(fd);
            throw FileError(dir, "cannot sync: " + reason);
        }
        ::close(fd);
        synced.push_back(st.st_dev);
    }
#else
    for (const auto& dir : dirs)
        syncFolder(dir);
#endif
}

// Existence is checked before fopen, because "ab" creates a missing file. The folder is synced
// only in that case, so the new entry survives a crash along with the content.
void appendLineDurably(const fs::path& file, std::string_view line) {
    const bool created = !fileExists(file);
    std::FILE* f = std::fopen(file.string().c_str(), "ab");
    if (!f)
        throw FileError(file, "cannot open file for appending: " + errnoText());
    std::string bytes(line);
    bytes += "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        const std::string reason = errnoText();
        std::fclose(f);
        throw FileError(file, "write failed: " + reason);
    }
    syncAndClose(f, file);
    if (created)
        syncFolder(file.parent_path());
}

char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string foldCase(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        c = foldCase(c);
    return r;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

// Folded bytes compare as unsigned, so bytes above 127 sort after ASCII, and on a common prefix
// the shorter string comes first. A full folded tie falls back to plain bytes: "ABC" sorts before
// "abc" because 'A' is 65 and 'a' is 97.
bool lessNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(foldCase(a[i]));
        const auto cb = static_cast<unsigned char>(foldCase(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// symlink_status treats even a dangling symlink as an exact match. Otherwise the smallest matching
// entry by bytes wins, whatever the directory order: for "data.txt", "DATA.txt" beats "Data.TXT"
// at the second byte. An unreadable folder ends the scan.
fs::path resolveName(const fs::path& dir, const std::string& name) {
    const fs::path exact = dir / name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    std::string best;
    bool found = false;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsNoCase(entry, name) && (!found || entry < best)) {
            best = entry;
            found = true;
        }
    }
    return found ? dir / best : exact;
}

// Each component is looked up in the folder resolved so far. Empty, "." and ".." components are
// appended without a lookup.
fs::path resolvePath(const fs::path& base, const fs::path& relative) {
    fs::path p = base;
    for (const auto& part : relative) {
        const std::string s = part.string();
        if (s.empty() || s == "." || s == "..") {
            p /= part;
            continue;
        }
        p = resolveName(p, s);
    }
    return p;
}

bool fileExists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

} // namespace veltrona::textfile
