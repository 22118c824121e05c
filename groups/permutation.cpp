// Permutation: checked construction, products, cycles and invariants.
#include "groups/permutation.h"

#include <algorithm>
#include <numeric>

#include "base/error.h"
#include "base/hash_mix.h"

namespace tovalix {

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
    for (std::size_t i = 0; i < images_.size(); ++i) v[images_[i]] = i;
    return Permutation(Trusted{}, std::move(v));
}

Permutation Permutation::compose(const Permutation& other) const {
    if (other.degree() != degree())
        throw Error(ErrorCode::kDimensionMismatch, "Permutation composition size mismatch");
    std::vector<std::size_t> v(images_.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = images_[other.images_[i]];
    return Permutation(Trusted{}, std::move(v));
}

Permutation Permutation::power(int64_t e) const {
    // The magnitude as unsigned, so that -2^63 has its counterpart.
    uint64_t m = e < 0 ? uint64_t{0} - static_cast<uint64_t>(e) : static_cast<uint64_t>(e);
    Permutation base = e < 0 ? inverse() : *this;
    Permutation result = identity(degree());
    while (m > 0) {
        if (m & 1) result = result.compose(base);
        m >>= 1;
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
    for (const auto& c : cycles())
        if (c.size() % 2 == 0) s = -s;
    return s;
}

uint64_t Permutation::order() const {
    uint64_t r = 1;
    for (const auto& c : cycles()) {
        uint64_t len = c.size();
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
    for (std::size_t i = 0; i < n; ++i) h = hash_mix64(h ^ (images[i] + 0x9e3779b97f4a7c15ull));
    return static_cast<std::size_t>(h);
}

PermutationIndex::PermutationIndex(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    slots_.assign(capacity, Slot{kEmpty, 0});
    mask_ = capacity - 1;
}

std::size_t PermutationIndex::find(const std::vector<Permutation>& list, const std::size_t* images,
                                   std::size_t n) const {
    const uint64_t h = permutation_images_hash(images, n);
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.position == kEmpty) return kNotFound;
        if (slot.tag != tag) continue;
        const std::vector<std::size_t>& other = list[slot.position].images();
        if (other.size() == n && std::equal(other.begin(), other.end(), images)) return slot.position;
    }
}

void PermutationIndex::add(const std::vector<Permutation>& list, std::size_t i) {
    if (i >= kEmpty) throw Error(ErrorCode::kResourceLimit, "PermutationIndex: more than 2^32 - 1 entries");
    if (2 * (count_ + 1) > slots_.size()) grow(list);
    const uint64_t h = list[i].hash();
    place(Slot{static_cast<uint32_t>(i), static_cast<uint32_t>(h >> 32)}, h);
    ++count_;
}

void PermutationIndex::place(const Slot& slot, uint64_t h) {
    std::size_t at = h & mask_;
    while (slots_[at].position != kEmpty) at = (at + 1) & mask_;
    slots_[at] = slot;
}

void PermutationIndex::grow(const std::vector<Permutation>& list) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{kEmpty, 0});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old)
        if (slot.position != kEmpty) place(slot, list[slot.position].hash());
}

}  // namespace tovalix
