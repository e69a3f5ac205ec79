#pragma once

#include "platform/Downloader.h"
#include "platform/TextFile.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace veltrona {

// A downloader for tests: records each start and finishes only when the test says so, so a
// download can be left hanging (a silent server) or answered with any reply.
class FakeDownloader : public Downloader {
public:
    void start(const std::string& address, const std::filesystem::path& target,
               Done done) override {
        addresses.push_back(address);
        target_ = target;
        done_ = std::move(done);
    }
    void cancel() override {
        done_ = nullptr;
        ++cancels;
    }

    bool running() const { return static_cast<bool>(done_); }
    // Ends the running download: with a reply, the target file gets it; without, it fails.
    void finish(const std::optional<std::string>& reply) {
        Done done = std::move(done_);
        done_ = nullptr;
        if (reply)
            textfile::replaceFile(target_, [&](std::ostream& out) { out << *reply; });
        if (done)
            done(reply.has_value());
    }

    std::vector<std::string> addresses;
    int cancels = 0;

private:
    std::filesystem::path target_;
    Done done_;
};

} // namespace veltrona
