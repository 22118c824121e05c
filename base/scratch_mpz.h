// Per-thread pool of scratch GMP integers, machine-arithmetic helpers and the GMP check.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tovalix {

// One GMP integer borrowed from the calling thread's pool (or, when the pool
// is exhausted, a private integer). Its value on borrowing is unspecified.
// Must be destroyed on the thread that created it.
class ScratchMpz {
public:
    ScratchMpz();
    ~ScratchMpz();
    ScratchMpz(ScratchMpz&& other) noexcept;
    ScratchMpz(const ScratchMpz&) = delete;
    ScratchMpz& operator=(const ScratchMpz&) = delete;
    ScratchMpz& operator=(ScratchMpz&&) = delete;

    mpz_ptr get() noexcept { return ptr_; }
    operator mpz_ptr() noexcept { return ptr_; }
    mpz_ptr operator->() noexcept { return ptr_; }
    bool is_private() const noexcept { return private_; }

private:
    mpz_ptr ptr_;
    mpz_t own_;
    bool private_ = false;
    bool disengaged_ = false;
};

// n consecutive GMP integers borrowed from the pool (n between 1 and 64), or
// fresh heap integers when no run of n free slots exists.
class ScratchMpzBlock {
public:
    explicit ScratchMpzBlock(std::size_t n);
    ~ScratchMpzBlock();
    ScratchMpzBlock(const ScratchMpzBlock&) = delete;
    ScratchMpzBlock& operator=(const ScratchMpzBlock&) = delete;

    mpz_ptr operator[](std::size_t i) noexcept { return base_ + i; }
    std::size_t size() const noexcept { return n_; }
    bool on_heap() const noexcept { return first_ < 0; }
    // Index of the first pool slot, -1 for a heap block.
    long first_slot() const noexcept { return first_; }

private:
    std::size_t n_;
    long first_;
    mpz_ptr base_;
    std::unique_ptr<__mpz_struct[]> heap_;
};

// Introspection of the calling thread's pool (for tests and diagnostics).
struct ScratchPoolInfo {
    bool initialised;
    std::size_t slot_count;
    std::size_t in_use;
    std::size_t peak_in_use;
    std::size_t releases;
};
ScratchPoolInfo scratch_pool_info();
// Pool slot index of a borrowed integer of the calling thread, -1 if not a slot.
long scratch_slot_index(mpz_srcptr z);

// True when all four integers fit a signed 32-bit int.
bool small_operands(mpz_srcptr a, mpz_srcptr b, mpz_srcptr c, mpz_srcptr d) noexcept;

// Exact GMP integer of a signed 128-bit value.
mpz_class mpz_from_int128(__int128 v);
void mpz_set_int128(mpz_ptr z, __int128 v);
// Exact GMP integer of an unsigned 128-bit value.
mpz_class mpz_from_uint128(unsigned __int128 v);

// True when z fits in a signed 64-bit integer; stores it in out.
inline bool mpz_get_int64(mpz_srcptr z, int64_t& out) noexcept {
    int size = z->_mp_size;
    if (size == 0) { out = 0; return true; }
    if (size > 1 || size < -1) return false;
    uint64_t limb = z->_mp_d[0];
    if (size == 1) {
        if (limb > static_cast<uint64_t>(INT64_MAX)) return false;
        out = static_cast<int64_t>(limb);
    } else {
        if (limb > static_cast<uint64_t>(INT64_MAX) + 1) return false;
        out = static_cast<int64_t>(0 - limb);
    }
    return true;
}

// Empty when the run-time GMP matches the compile-time headers and the
// integer representation is as the fast paths assume; else the first failure.
std::string gmp_abi_self_test() noexcept;

// The version part of the check: empty, or the mismatch text when the run-time
// version text's major.minor differs from the given compile-time version.
std::string gmp_version_mismatch(const char* runtime_version, int major, int minor, int patch);

}  // namespace tovalix
