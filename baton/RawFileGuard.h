#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace veltrona {

// Raw.txt is both the file a baton download is written into and the work file of the Reports
// dialog. Whoever is about to write it holds this guard until the file is done with: the upload
// cycle from before the download starts reading the baton until the download has been processed,
// a report run from its start to its end. One guard per working directory, shared by the window
// thread and the cycle thread.
class RawFileGuard {
public:
    enum class Holder { None, Download, Report };

    // A held guard; releases it when destroyed. An empty Hold (the guard was taken) is false.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : guard_(other.guard_) { other.guard_ = nullptr; }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }

        explicit operator bool() const { return guard_ != nullptr; }
        void release();

    private:
        friend class RawFileGuard;
        explicit Hold(RawFileGuard* guard) : guard_(guard) {}
        RawFileGuard* guard_ = nullptr;
    };

    RawFileGuard() = default;
    RawFileGuard(const RawFileGuard&) = delete;
    RawFileGuard& operator=(const RawFileGuard&) = delete;

    // Takes the guard for `who` when nobody holds it; an empty Hold otherwise. Never waits.
    Hold tryAcquire(Holder who);
    // Waits up to `timeout` for the guard to be free, then takes it; an empty Hold when it is
    // still held. The cycle calls this in a loop so it can still see its stop request.
    Hold acquireFor(Holder who, std::chrono::milliseconds timeout);

    // Who holds the guard now (None when free). Only a hint: it may change right after.
    Holder holder() const;

private:
    void release();

    mutable std::mutex mutex_;
    std::condition_variable freed_;
    Holder holder_ = Holder::None;
};

} // namespace veltrona
