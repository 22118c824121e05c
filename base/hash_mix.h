// hash_mix64: the one 64-bit finaliser that spreads a word's bits before hashes are combined.
#pragma once

#include <cstdint>

namespace tovalix {

// MurmurHash3's fmix64: every input bit affects every output bit, so hashes
// combined by xor or used for table slots do not cluster. Structural hashes
// of numbers and expressions are built on it; changing it changes them all.
constexpr std::uint64_t hash_mix64(std::uint64_t x) noexcept {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

}  // namespace tovalix
