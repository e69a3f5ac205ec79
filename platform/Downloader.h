#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace veltrona {

// Fetches a web address into a local file without blocking the caller: the window stays usable
// while a slow or silent server is waited for, and every download ends within its time-out.
class Downloader {
public:
    // true when the whole reply arrived and was written to the target file.
    using Done = std::function<void(bool ok)>;

    virtual ~Downloader() = default;
    // Starts fetching `address` into `target`; a download still running is cancelled first. The
    // target is replaced only by a complete reply. `done` runs exactly once, later, on the
    // calling thread, unless cancel() comes first; it must not destroy the downloader.
    virtual void start(const std::string& address, const std::filesystem::path& target,
                       Done done) = 0;
    // Abandons the running download, if any; its `done` is never called.
    virtual void cancel() = 0;
};

} // namespace veltrona
