/*
 * Keeps a single holder under a mutex: tryAcquire and acquireFor record the holder and hand out a
 * Hold, whose release or destruction clears the holder and wakes waiters.
 */
#include "baton/RawFileGuard.h"

namespace veltrona {

RawFileGuard::Hold& RawFileGuard::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // Releases any guard this Hold already has before taking over the other one, so that guard
        // is not left held.
        release();
        guard_ = other.guard_;
        other.guard_ = nullptr;
    }
    return *this;
}

void RawFileGuard::Hold::release() {
    if (guard_) {
        guard_->release();
        guard_ = nullptr;
    }
}

RawFileGuard::Hold RawFileGuard::tryAcquire(Holder who) {
    std::lock_guard lock(mutex_);
    // Asking for Holder::None yields an empty Hold, so None is never recorded as a holder.
    if (holder_ != Holder::None || who == Holder::None)
        return Hold();
    holder_ = who;
    return Hold(this);
}

RawFileGuard::Hold RawFileGuard::acquireFor(Holder who, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (who == Holder::None ||
        !freed_.wait_for(lock, timeout, [this] { return holder_ == Holder::None; }))
        return Hold();
    holder_ = who;
    return Hold(this);
}

RawFileGuard::Holder RawFileGuard::holder() const {
    std::lock_guard lock(mutex_);
    return holder_;
}

void RawFileGuard::release() {
    {
        std::lock_guard lock(mutex_);
        holder_ = Holder::None;
    }
    // Notified after unlocking, so a waiter woken in acquireFor can take the mutex at once.
    freed_.notify_all();
}

} // namespace veltrona
