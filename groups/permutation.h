// Permutation: a bijection of the points 0..n-1 stored by its images.
#pragma once

#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace tovalix {

// Points are 0-based. The product a·b is a.compose(b), the map i -> a(b(i)):
// b is applied first. Every public constructor checks that the images form a
// bijection; results of the group operations are bijections by construction
// and skip that check.
class Permutation {
public:
    // Error 100 "Permutation: image out of range" or "Permutation: not a
    // bijection" for the first offending index.
    explicit Permutation(std::vector<std::size_t> images);
    Permutation() = default;  // degree 0

    std::size_t degree() const noexcept { return images_.size(); }
    // No range check: the caller keeps i < degree().
    std::size_t apply(std::size_t i) const noexcept { return images_[i]; }
    std::size_t operator[](std::size_t i) const noexcept { return images_[i]; }
    const std::vector<std::size_t>& images() const noexcept { return images_; }

    friend bool operator==(const Permutation& a, const Permutation& b) {
        return a.images_ == b.images_;
    }
    // Lexicographic on the image vectors, for ordered containers.
    friend bool operator<(const Permutation& a, const Permutation& b) {
        return a.images_ < b.images_;
    }

    static Permutation identity(std::size_t n);
    Permutation inverse() const;
    // Error 102 "Permutation composition size mismatch" for unequal degrees.
    Permutation compose(const Permutation& other) const;
    // Negative exponents power the inverse; e = 0 gives the identity.
    Permutation power(int64_t e) const;

    // Error 100 "Permutation::transposition: point out of range".
    static Permutation transposition(std::size_t n, std::size_t i, std::size_t j);
    // Maps each listed point to the next and the last to the first; the points
    // must be distinct. Error 100 "Permutation::cycle: point out of range".
    static Permutation cycle(std::size_t n, const std::vector<std::size_t>& points);

    bool is_identity() const noexcept;
    // The cycles of length >= 2, each from its least point, by increasing least point.
    std::vector<std::vector<std::size_t>> cycles() const;
    // "()" for the identity, else the cycles 0-based as "(0 1 2)(3 4)".
    std::string to_string() const;
    int sign() const;
    // The lcm of the cycle lengths; Error 300 when it exceeds 2^64 - 1.
    uint64_t order() const;

    // A hash of the image vector, for hash sets of permutations.
    std::size_t hash() const noexcept;

private:
    friend class PermutationList;
    struct Trusted {};
    Permutation(Trusted, std::vector<std::size_t> images) : images_(std::move(images)) {}

    std::vector<std::size_t> images_;
};

struct PermutationHash {
    std::size_t operator()(const Permutation& p) const noexcept { return p.hash(); }
};

// Permutation::hash of the permutation with these n images.
std::size_t permutation_images_hash(const std::size_t* images, std::size_t n) noexcept;

// A list of permutations of one degree for element lists of millions: the
// images packed in rows of one, two or four bytes per point (no allocation
// per element), with an open-addressing index of the rows that keeps 32-bit
// positions and a part of the hash beside each, so a look-up allocates
// nothing and touches one row.
class PermutationList {
public:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    // Room for `expected` permutations without growing.
    explicit PermutationList(std::size_t degree = 0, std::size_t expected = 0);

    std::size_t degree() const noexcept { return degree_; }
    std::size_t size() const noexcept { return count_; }
    // The position of the permutation with these images (degree() of them),
    // or kNotFound.
    std::size_t find(const std::size_t* images) const;
    // kNotFound also for another degree.
    std::size_t find(const Permutation& p) const;
    // Long walks over the list look up many permutations at random places:
    // they hash a batch first and prefetch its slots, then find or insert
    // with the hash (h = hash(images)).
    uint64_t hash(const std::size_t* images) const noexcept;
    void prefetch(uint64_t h) const noexcept { __builtin_prefetch(&slots_[h & mask_]); }
    std::size_t find(const std::size_t* images, uint64_t h) const;
    std::pair<std::size_t, bool> insert(const std::size_t* images, uint64_t h);
    // Appends the permutation with these images unless it is listed; the
    // position and whether it was added. The images must form a permutation.
    std::pair<std::size_t, bool> insert(const std::size_t* images);
    std::size_t image(std::size_t i, std::size_t point) const noexcept {
        const unsigned char* row = rows_.data() + i * row_bytes_;
        if (width_ == 1) return row[point];
        if (width_ == 2) {
            uint16_t v;
            std::memcpy(&v, row + 2 * point, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, row + 4 * point, 4);
        return v;
    }
    // Writes the degree() images of entry i to out.
    void images(std::size_t i, std::size_t* out) const noexcept;
    Permutation at(std::size_t i) const;
    std::vector<Permutation> to_permutations() const;

private:
    struct Slot {
        uint32_t position;  // kEmpty when free
        uint32_t tag;       // the high half of the hash
    };
    static constexpr uint32_t kEmpty = static_cast<uint32_t>(-1);
    uint64_t row_hash(std::size_t i) const noexcept;
    bool row_equals(std::size_t i, const std::size_t* images) const noexcept;
    void grow();
    void place(const Slot& slot, uint64_t h);

    std::size_t degree_ = 0;
    std::size_t width_ = 1;
    std::size_t row_bytes_ = 0;
    std::size_t count_ = 0;
    std::vector<unsigned char> rows_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace tovalix
