// Permutation: checked construction, products, cycles and invariants.
#include "groups/permutation.h"

#include <algorithm>
#include <numeric>

#include "base/deadline.h"
#include "base/error.h"
#include "base/hash_mix.h"

namespace tovalix {

// Each image is range-checked before it indexes seen, and a repeated image fails at once; for {1,
// 1, 0} index 1 throws "not a bijection". An empty vector gives degree 0.
Permutation::Permutation(std::vector<std::size_t> images) : images_(std::move(images)) {
    const std::size_t n = images_.size();
    std::vector<bool> seen(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t y = images_[i];
        if (y >= n) throw Error(ErrorCode::kInvalidArgument, "Permutation: image out of range");
        if (seen[y]) throw Error(ErrorCode::kInvalidArgument, "Permutation: not a bijection");
        seen[y] = true;
    }
}

Permutation Permutation::identity(std::size_t n) {
    std::vector<std::size_t> v(n);
    std::iota(v.begin(), v.end(), std::size_t{0});
    return Permutation(Trusted{}, std::move(v));
}

Permutation Permutation::inverse() const {
    std::vector<std::size_t> v(images_.size());
    // Writes i at position images_[i]; {2, 0, 1} inverts to {1, 2, 0}. An inverse of a bijection
    // is one, so the Trusted constructor skips the check.
    for (std::size_t i = 0; i < images_.size(); ++i) v[images_[i]] = i;
    return Permutation(Trusted{}, std::move(v));
}

Permutation Permutation::compose(const Permutation& other) const {
    if (other.degree() != degree())
        throw Error(ErrorCode::kDimensionMismatch, "Permutation composition size mismatch");
    std::vector<std::size_t> v(images_.size());
    // other is applied first: a = {1, 2, 0} composed with b = {1, 0, 2} gives {a[1], a[0], a[2]} =
    // {2, 1, 0}.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = images_[other.images_[i]];
    return Permutation(Trusted{}, std::move(v));
}

Permutation Permutation::power(int64_t e) const {
    // The magnitude as unsigned, so that -2^63 has its counterpart.
    uint64_t m = e < 0 ? uint64_t{0} - static_cast<uint64_t>(e) : static_cast<uint64_t>(e);
    Permutation base = e < 0 ? inverse() : *this;
    Permutation result = identity(degree());
    // Square-and-multiply over the bits of m: e = 5 (binary 101) multiplies result by base and
    // base^4. All factors are powers of one element and commute, so composition order does not
    // matter.
    while (m > 0) {
        if (m & 1) result = result.compose(base);
        m >>= 1;
        // The last squaring is skipped once no bits remain.
        if (m > 0) base = base.compose(base);
    }
    return result;
}

Permutation Permutation::transposition(std::size_t n, std::size_t i, std::size_t j) {
    if (std::max(i, j) >= n)
        throw Error(ErrorCode::kInvalidArgument, "Permutation::transposition: point out of range");
    Permutation p = identity(n);
    std::swap(p.images_[i], p.images_[j]);
    return p;
}

Permutation Permutation::cycle(std::size_t n, const std::vector<std::size_t>& points) {
    Permutation p = identity(n);
    const std::size_t len = points.size();
    for (std::size_t k = 0; k < len; ++k) {
        if (points[k] >= n)
            throw Error(ErrorCode::kInvalidArgument, "Permutation::cycle: point out of range");
        // Each point maps to the next, the last wrapping to the first: points {0, 2, 3} on n = 4
        // give 0→2, 2→3, 3→0. An empty list leaves the identity.
        p.images_[points[k]] = points[(k + 1) % len];
    }
    return p;
}

bool Permutation::is_identity() const noexcept {
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i] != i) return false;
    return true;
}

std::vector<std::vector<std::size_t>> Permutation::cycles() const {
    std::vector<std::vector<std::size_t>> out;
    std::vector<bool> visited(images_.size(), false);
    for (std::size_t i = 0; i < images_.size(); ++i) {
        // Fixed points are skipped, and because i rises each cycle is first met at its least
        // point; {1, 0, 3, 4, 2} gives (0 1)(2 3 4).
        if (visited[i] || images_[i] == i) continue;
        std::vector<std::size_t> c;
        for (std::size_t x = i; !visited[x]; x = images_[x]) {
            visited[x] = true;
            c.push_back(x);
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::string Permutation::to_string() const {
    std::vector<std::vector<std::size_t>> cs = cycles();
    if (cs.empty()) return "()";
    std::string s;
    for (const auto& c : cs) {
        s += '(';
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (k) s += ' ';
            s += std::to_string(c[k]);
        }
        s += ')';
    }
    return s;
}

int Permutation::sign() const {
    int s = 1;
    // An even-length cycle is an odd number of transpositions; (0 1)(2 3 4) has sign -1.
    for (const auto& c : cycles())
        if (c.size() % 2 == 0) s = -s;
    return s;
}

uint64_t Permutation::order() const {
    uint64_t r = 1;
    for (const auto& c : cycles()) {
        uint64_t len = c.size();
        // Keeps r the lcm of the lengths so far by multiplying by len / gcd(r, len): lengths 4 and
        // 6 give r = 4, then 4 · 3 = 12. The overflow test precedes the multiplication.
        uint64_t step = len / std::gcd(r, len);
        if (r > UINT64_MAX / step)
            throw Error(ErrorCode::kResourceLimit, "Permutation: order exceeds 2^64 - 1");
        r *= step;
    }
    return r;
}

std::size_t Permutation::hash() const noexcept { return permutation_images_hash(images_.data(), images_.size()); }

std::size_t permutation_images_hash(const std::size_t* images, std::size_t n) noexcept {
    uint64_t h = hash_mix64(n);
    // PermutationList::row_hash repeats this mixing on stored rows. The two must stay identical,
    // or slots rebuilt by grow would not be found by find.
    for (std::size_t i = 0; i < n; ++i) h = hash_mix64(h ^ (images[i] + 0x9e3779b97f4a7c15ull));
    return static_cast<std::size_t>(h);
}

PermutationList::PermutationList(std::size_t degree, std::size_t expected)
    : degree_(degree), width_(degree <= 256 ? 1 : degree <= 65536 ? 2 : 4), row_bytes_(degree * width_) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    slots_.assign(capacity, Slot{kEmpty, 0});
    mask_ = capacity - 1;
    rows_.reserve(expected * row_bytes_);
}

uint64_t PermutationList::row_hash(std::size_t i) const noexcept {
    uint64_t h = hash_mix64(degree_);
    for (std::size_t k = 0; k < degree_; ++k) h = hash_mix64(h ^ (image(i, k) + 0x9e3779b97f4a7c15ull));
    return h;
}

bool PermutationList::row_equals(std::size_t i, const std::size_t* images) const noexcept {
    for (std::size_t k = 0; k < degree_; ++k)
        if (image(i, k) != images[k]) return false;
    return true;
}

uint64_t PermutationList::hash(const std::size_t* images) const noexcept {
    return permutation_images_hash(images, degree_);
}

std::size_t PermutationList::find(const std::size_t* images) const { return find(images, hash(images)); }

std::size_t PermutationList::find(const std::size_t* images, uint64_t h) const {
    // The low bits of h pick the start slot and the high 32 form the tag, so most mismatches skip
    // reading a row. Probing ends at a free slot, which exists since insert keeps the index at
    // most half full.
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.position == kEmpty) return kNotFound;
        if (slot.tag == tag && row_equals(slot.position, images)) return slot.position;
    }
}

std::size_t PermutationList::find(const Permutation& p) const {
    return p.degree() == degree_ ? find(p.images().data()) : kNotFound;
}

std::pair<std::size_t, bool> PermutationList::insert(const std::size_t* images) {
    return insert(images, hash(images));
}

std::pair<std::size_t, bool> PermutationList::insert(const std::size_t* images, uint64_t h) {
    const std::size_t found = find(images, h);
    if (found != kNotFound) return {found, false};
    // kEmpty (2^32 - 1) marks a free slot, so positions run only up to 2^32 - 2.
    if (count_ >= kEmpty) throw Error(ErrorCode::kResourceLimit, "PermutationList: more than 2^32 - 2 entries");
    const std::size_t i = count_;
    rows_.resize(rows_.size() + row_bytes_);
    // The row pointer is taken after resize, which may have moved the buffer.
    unsigned char* row = rows_.data() + i * row_bytes_;
    for (std::size_t k = 0; k < degree_; ++k) {
        if (width_ == 1) {
            row[k] = static_cast<unsigned char>(images[k]);
        } else if (width_ == 2) {
            const uint16_t v = static_cast<uint16_t>(images[k]);
            std::memcpy(row + 2 * k, &v, 2);
        } else {
            const uint32_t v = static_cast<uint32_t>(images[k]);
            std::memcpy(row + 4 * k, &v, 4);
        }
    }
    ++count_;
    // Past half load grow rebuilds the index from every row, the new one included, so place is not
    // called; with 16 slots the ninth insertion doubles them to 32.
    if (2 * count_ > slots_.size()) grow();
    else {
        place(Slot{static_cast<uint32_t>(i), static_cast<uint32_t>(h >> 32)}, h);
    }
    return {i, true};
}

void PermutationList::images(std::size_t i, std::size_t* out) const noexcept {
    for (std::size_t k = 0; k < degree_; ++k) out[k] = image(i, k);
}

Permutation PermutationList::at(std::size_t i) const {
    std::vector<std::size_t> v(degree_);
    images(i, v.data());
    // Rows are written only by insert, whose images must form a permutation, so the check is
    // skipped.
    return Permutation(Permutation::Trusted{}, std::move(v));
}

std::vector<Permutation> PermutationList::to_permutations() const {
    std::vector<Permutation> out;
    out.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        check_wall_clock_limit(degree_);
        out.push_back(at(i));
    }
    return out;
}

void PermutationList::place(const Slot& slot, uint64_t h) {
    std::size_t at = h & mask_;
    while (slots_[at].position != kEmpty) at = (at + 1) & mask_;
    slots_[at] = slot;
}

// Rebuilds the index from the rows, the newest entry included.
void PermutationList::grow() {
    // Doubling keeps the capacity a power of two. Each row is rehashed from its images, since a
    // slot keeps only half the hash.
    slots_.assign(slots_.size() * 2, Slot{kEmpty, 0});
    mask_ = slots_.size() - 1;
    for (std::size_t i = 0; i < count_; ++i) {
        const uint64_t h = row_hash(i);
        place(Slot{static_cast<uint32_t>(i), static_cast<uint32_t>(h >> 32)}, h);
    }
}

}  // namespace tovalix
