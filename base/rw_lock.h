// RwLock: a reader-writer lock that retries temporary read failures and reports deadlocks.
#pragma once

#include <emmintrin.h>
#include <pthread.h>

#include <cerrno>
#include <system_error>

namespace tovalix {

class RwLock {
public:
    RwLock() { pthread_rwlock_init(&lock_, nullptr); }
    ~RwLock() { pthread_rwlock_destroy(&lock_); }
    RwLock(const RwLock&) = delete;
    RwLock& operator=(const RwLock&) = delete;

    // Holds are short (a table probe), so a contended lock is first retried
    // for a few hundred cycles before the thread goes to sleep in the kernel,
    // which costs far more than the wait itself.
    static constexpr int kSpinRounds = 64;

    // Shared lock; a temporary failure (EAGAIN) is retried at once, a
    // deadlock report raises the standard system error.
    void lock_shared() {
        for (int i = 0; i < kSpinRounds; ++i) {
            int rc = pthread_rwlock_tryrdlock(&lock_);
            if (rc == 0) return;
            if (rc != EBUSY && rc != EAGAIN) throw std::system_error(rc, std::generic_category(), "reader-writer lock");
            _mm_pause();
        }
        for (;;) {
            int rc = pthread_rwlock_rdlock(&lock_);
            if (rc == 0) return;
            if (rc == EAGAIN) continue;
            throw std::system_error(rc, std::generic_category(), "reader-writer lock");
        }
    }
    void unlock_shared() noexcept { pthread_rwlock_unlock(&lock_); }

    void lock() {
        for (int i = 0; i < kSpinRounds; ++i) {
            int rc = pthread_rwlock_trywrlock(&lock_);
            if (rc == 0) return;
            if (rc != EBUSY) throw std::system_error(rc, std::generic_category(), "reader-writer lock");
            _mm_pause();
        }
        int rc = pthread_rwlock_wrlock(&lock_);
        if (rc != 0) throw std::system_error(rc, std::generic_category(), "reader-writer lock");
    }
    void unlock() noexcept { pthread_rwlock_unlock(&lock_); }

private:
    pthread_rwlock_t lock_;
};

// Scoped shared and exclusive holds of an RwLock.
class ReadGuard {
public:
    explicit ReadGuard(RwLock& l) : l_(l) { l_.lock_shared(); }
    ~ReadGuard() { l_.unlock_shared(); }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

private:
    RwLock& l_;
};

class WriteGuard {
public:
    explicit WriteGuard(RwLock& l) : l_(l) { l_.lock(); }
    ~WriteGuard() { l_.unlock(); }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

private:
    RwLock& l_;
};

}  // namespace tovalix
