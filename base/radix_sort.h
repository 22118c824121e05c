// Stable radix sort of word keys that carry a position each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tovalix {

// Sorts keys ascending, least significant digit first, and moves each
// position with its key; equal keys keep their given order. Only the low
// key_bits bits are read, 11 at a time: one counting pass and one scatter
// per digit, so the time is linear in the number of keys.
template <class Key, class Position>
void radix_sort_with_positions(std::vector<Key>& keys, std::vector<Position>& positions, unsigned key_bits) {
    constexpr unsigned kDigitBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    const std::size_t n = keys.size();
    std::vector<Key> other_keys(n);
    std::vector<Position> other_positions(n);
    std::vector<std::size_t> count(kBuckets);
    for (unsigned shift = 0; shift < key_bits; shift += kDigitBits) {
        std::fill(count.begin(), count.end(), std::size_t{0});
        for (const Key k : keys) ++count[(k >> shift) & (kBuckets - 1)];
        std::size_t start = 0;
        for (std::size_t& c : count) {
            const std::size_t here = c;
            c = start;
            start += here;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = count[(keys[i] >> shift) & (kBuckets - 1)]++;
            other_keys[at] = keys[i];
            other_positions[at] = positions[i];
        }
        keys.swap(other_keys);
        positions.swap(other_positions);
    }
}

}  // namespace tovalix
