/*
 * FailedPatrolStore guards one pending programme with a mutex and a generation counter.
 * BuildFailedPatrolProgramme reads the site's checkpoints, checks the repeat counts and the size,
 * and encodes each checkpoint as a seven-byte entry: three Id bytes and four date bytes for 30
 * days after `now`. It then hands the entry list to the store as pending. A consumer calls Take()
 * for a snapshot and later MarkDone with that snapshot's generation.
 */
#include "sites/FailedPatrolProgramme.h"

#include "platform/Chars.h"

#include "platform/TextFile.h"
#include "sites/CheckpointList.h"

#include <algorithm>
#include <stdexcept>

namespace veltrona {

void FailedPatrolStore::SetPending(FailedPatrolProgramme programme) {
    std::lock_guard lock(mutex_);
    programme_ = std::move(programme);
    pending_ = true;
    // Every change bumps the generation, so MarkDone for a snapshot taken before the change leaves
    // the new state alone.
    ++generation_;
}

void FailedPatrolStore::Clear() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    programme_ = {};
    ++generation_;
}

bool FailedPatrolStore::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

// Returns a copy; the programme stays pending until MarkDone is called.
std::optional<FailedPatrolStore::Snapshot> FailedPatrolStore::Take() const {
    std::lock_guard lock(mutex_);
    if (!pending_)
        return std::nullopt;
    return Snapshot{programme_, generation_};
}

void FailedPatrolStore::MarkDone(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (pending_ && generation == generation_)
        pending_ = false;
}

namespace {

// Packs 0–99 as two BCD nibbles, e.g. 45 → 4*16 + 5 = 0x45.
std::uint8_t bcd(int v) {
    return static_cast<std::uint8_t>((v / 10) * 16 + v % 10);
}

} // namespace

std::array<std::uint8_t, 4> FailedPatrolDateBytes(const DateTime& at) {
    // The day byte carries the year modulo 4 in its top two bits: day 31 with year % 4 == 2 gives
    // 0x31 + 128 = 0xB1.
    return {bcd(at.month), static_cast<std::uint8_t>(bcd(at.day) + (at.year % 4) * 64),
            bcd(at.hour), bcd(at.minute)};
}

std::array<std::uint8_t, 3> FailedPatrolIdBytes(const std::string& id) {
    // Only the first six characters are read; for example "12AB3F" gives 0x12, 0xAB, 0x3F.
    if (id.size() < 6)
        throw std::invalid_argument("checkpoint Id \"" + id + "\" is not six hex digits");
    std::array<std::uint8_t, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int hi = hexDigit(id[2 * i]);
        const int lo = hexDigit(id[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw std::invalid_argument("checkpoint Id \"" + id + "\" is not six hex digits");
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

FailedPatrolResult BuildFailedPatrolProgramme(const std::filesystem::path& workDir,
                                              const std::string& site, FailedPatrolType type,
                                              int roundTime, int p2, int p3, const DateTime& now,
                                              const std::string& message42,
                                              FailedPatrolStore& store) {
    (void)type; // the caller has turned the type's fields into the repeat counts p2 and p3
    FailedPatrolResult result;
    if (!textfile::fileExists(CheckpointListPath(workDir, site))) {
        result.status = FailedPatrolResult::Status::NoCheckpointList;
        result.message = message42 + " \"" + site + "\"";
        return result;
    }
    const std::array<std::uint8_t, 4> when = FailedPatrolDateBytes(addDays(now, 30));
    // The first checkpoint repeats roundTime / 15 times (roundTime 45 gives 3), the second p2
    // times, the third p3 times, and any others once.
    const std::int64_t repeats[3] = {roundTime / 15, p2, p3};

    // Counted first: a large repeat count must not build a huge list only to refuse it.
    const std::vector<Checkpoint> checkpoints = ReadCheckpoints(workDir, site);
    // A repeat of zero or less for any of the first three checkpoints refuses the build; for
    // example roundTime 10 gives 0.
    bool missingRepeat = checkpoints.empty();
    for (std::size_t k = 0; k < checkpoints.size() && k < 3; ++k)
        missingRepeat = missingRepeat || repeats[k] <= 0;
    if (missingRepeat) {
        result.status = FailedPatrolResult::Status::NoCheckpoints;
        result.message = message42 + " \"" + site + "\"";
        return result;
    }
    std::int64_t total = 0;
    // Counting stops once 160 is reached, so the total can pass 160 only by the last addition,
    // before it is compared with MaxFailedPatrolEntries.
    for (std::size_t k = 0; k < checkpoints.size(); ++k) {
        if (total >= 160)
            break;
        total += k < 3 ? std::max<std::int64_t>(repeats[k], 0) : 1;
    }
    result.storeLen = total;
    if (total > static_cast<std::int64_t>(MaxFailedPatrolEntries)) {
        result.status = FailedPatrolResult::Status::TooManyEntries;
        result.message = "The failed patrol programme would have " + std::to_string(total) +
                         " entries, but a baton holds at most " +
                         std::to_string(MaxFailedPatrolEntries) +
                         ". Choose a shorter round time or fewer checkpoints.";
        return result;
    }

    FailedPatrolProgramme programme;
    for (std::size_t k = 0; k < checkpoints.size(); ++k) {
        // The Id is converted before the cap check, so an invalid Id throws even for a checkpoint
        // that the cap then skips.
        const std::array<std::uint8_t, 3> id = FailedPatrolIdBytes(checkpoints[k].id);
        if (programme.StoreLen() >= 160)
            continue;
        const FailedPatrolEntry entry{id[0], id[1], id[2], when[0], when[1], when[2], when[3]};
        const std::int64_t times = k < 3 ? repeats[k] : 1;
        for (std::int64_t i = 0; i < times; ++i)
            programme.entries.push_back(entry);
    }
    // Replaces any programme still pending and starts a new generation.
    store.SetPending(std::move(programme));
    return result;
}

} // namespace veltrona
