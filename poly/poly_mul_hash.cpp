// The sparse product kernel: compact terms with packed keys, summed by ranges of result keys in hash tables.
#include "poly/poly_mul_detail.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "base/deadline.h"
#include "base/memory_budget.h"
#include "base/scratch_mpz.h"

namespace tovalix::poly_mul_detail {

namespace {

// Compact terms: the exponents packed into a key of one or two words
// (numerically ordered like Lex, as variable 0 takes the highest bits) and the
// coefficient in one tagged word. A sparse product passes through them on its
// way to the result: 16 or 32 bytes a term instead of a full term, sorted as
// plain words, and no GMP integer for a coefficient that fits a word.

// An odd coefficient word holds a small integer (the word shifted right by
// one, so |v| < 2^62); an even one points at a GMP integer. The words are
// plain data: the run that holds them (CompactRun) frees the integers.
struct CoefficientWord {
    uintptr_t w = 1;

    static constexpr int64_t kInlineMax = (int64_t(1) << 62) - 1;
    static constexpr int64_t kInlineMin = -(int64_t(1) << 62);
    static bool fits_inline(__int128 v) noexcept { return v >= kInlineMin && v <= kInlineMax; }
    static CoefficientWord inline_value(int64_t v) noexcept {
        return CoefficientWord{(static_cast<uintptr_t>(v) << 1) | 1u};
    }
    bool is_inline() const noexcept { return w & 1u; }
    int64_t small() const noexcept { return static_cast<int64_t>(w) >> 1; }
    mpz_class* big() const noexcept { return reinterpret_cast<mpz_class*>(w); }
};
static_assert(sizeof(CoefficientWord) == sizeof(uint64_t) && alignof(mpz_class) >= 2);

CoefficientWord coefficient_word(__int128 v) {
    if (CoefficientWord::fits_inline(v)) return CoefficientWord::inline_value(static_cast<int64_t>(v));
    return CoefficientWord{reinterpret_cast<uintptr_t>(new mpz_class(mpz_from_int128(v)))};
}

CoefficientWord coefficient_word(mpz_class& v) {
    if (mpz_fits_slong_p(v.get_mpz_t())) {
        const long x = mpz_get_si(v.get_mpz_t());
        if (CoefficientWord::fits_inline(x)) return CoefficientWord::inline_value(x);
    }
    auto* z = new mpz_class();
    mpz_swap(z->get_mpz_t(), v.get_mpz_t());
    return CoefficientWord{reinterpret_cast<uintptr_t>(z)};
}

// The coefficient c / denom; a GMP integer is taken over and freed.
Rational take_coefficient(CoefficientWord& c, const mpz_class& denom) {
    if (c.is_inline()) return word_coefficient(c.small(), denom);
    std::unique_ptr<mpz_class> z(c.big());
    c = CoefficientWord{};
    return make_coefficient(std::move(*z), denom);
}

template <typename Key>
struct CompactTerm {
    Key key;
    CoefficientWord coefficient;
};

// The compact terms of one output range, ascending by key; frees the GMP
// integers that were not taken.
template <typename Key>
struct CompactRun {
    // Large runs take huge pages, as term vectors do: a fresh 4 KiB page
    // costs a fault, and a run of a million terms touches thousands.
    std::vector<CompactTerm<Key>, TermAllocator<CompactTerm<Key>>> terms;
    CompactRun() = default;
    CompactRun(const CompactRun&) = delete;
    CompactRun& operator=(const CompactRun&) = delete;
    CompactRun(CompactRun&&) noexcept = default;
    CompactRun& operator=(CompactRun&&) = delete;
    ~CompactRun() {
        for (CompactTerm<Key>& t : terms) {
            if (!t.coefficient.is_inline()) delete t.coefficient.big();
        }
    }
};

// Packed keys: field widths and shifts of each variable in one or two words.
struct KeyLayout {
    std::vector<unsigned> shift, width;
    unsigned total = 0;
};

KeyLayout key_layout(const std::vector<uint64_t>& bound) {
    const std::size_t n = bound.size();
    KeyLayout K;
    K.shift.assign(n, 0);
    K.width.assign(n, 0);
    for (std::size_t i = n; i-- > 0;) {
        K.width[i] = bits_for(bound[i]);
        K.shift[i] = K.width[i] == 0 ? 0 : K.total;
        K.total += K.width[i];
    }
    return K;
}

template <typename Key>
std::vector<Key> pack_keys(const KeyLayout& K, const Poly<Rational>& p) {
    std::vector<Key> keys(p.terms.size());
    const std::size_t n = K.shift.size();
    for (std::size_t t = 0; t < keys.size(); ++t) {
        const uint32_t* e = p.terms[t].monomial.data();
        Key k = 0;
        for (std::size_t i = 0; i < n; ++i) k |= Key(e[i]) << K.shift[i];
        keys[t] = k;
    }
    return keys;
}

// Writes the exponents of a packed key to e[0 .. n).
template <typename Key>
void unpack_key(const KeyLayout& K, Key key, uint32_t* e) {
    const std::size_t n = K.shift.size();
    for (std::size_t i = 0; i < n; ++i) {
        const uint64_t mask = K.width[i] >= 64 ? ~0ull : ((1ull << K.width[i]) - 1);
        e[i] = static_cast<uint32_t>(static_cast<uint64_t>(key >> K.shift[i]) & mask);
    }
}

// Open addressing on packed keys. Acc is __int128 when the coefficient bound
// allows it (no allocation per result term), else mpz_class.
template <typename Key, typename Acc>
struct HashAcc {
    std::vector<Key> keys;
    std::vector<Acc> values;
    std::vector<uint8_t> used;
    std::size_t size = 0;
    std::size_t mask = 0;

    explicit HashAcc(std::size_t expected) {
        std::size_t cap = 64;
        while (cap < expected * 2) cap <<= 1;
        require_memory(memory_product(cap, sizeof(Key) + sizeof(Acc) + 1), "the product's hash table");
        keys.assign(cap, 0);
        values.resize(cap);
        used.assign(cap, 0);
        mask = cap - 1;
    }
    // Every bit of the key reaches the low bits the table uses: a packed key
    // keeps the first variable in its top bits, which a plain multiplicative
    // hash read from the middle would drop, piling up runs of collisions.
    static std::size_t hash(Key k) {
        uint64_t x = static_cast<uint64_t>(k);
        if constexpr (sizeof(Key) > sizeof(uint64_t)) x ^= static_cast<uint64_t>(k >> 64) * 0xc2b2ae3d27d4eb4full;
        x *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t>(x ^ (x >> 29) ^ (x >> 47));
    }
    void grow() {
        HashAcc bigger(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (used[i]) std::swap(bigger.slot(keys[i]), values[i]);
        }
        *this = std::move(bigger);
    }
    Acc& slot(Key k) {
        if ((size + 1) * 2 > keys.size()) grow();
        std::size_t h = hash(k) & mask;
        while (used[h]) {
            if (keys[h] == k) return values[h];
            h = (h + 1) & mask;
        }
        used[h] = 1;
        keys[h] = k;
        ++size;
        return values[h];
    }
};

inline void add_product(__int128& acc, const ClearedCoeffs& ca, std::size_t i, const ClearedCoeffs& cb, std::size_t j) {
    acc += static_cast<__int128>(ca.small[i]) * cb.small[j];
}
inline void add_product(mpz_class& acc, const ClearedCoeffs& ca, std::size_t i, const ClearedCoeffs& cb, std::size_t j) {
    mpz_addmul(acc.get_mpz_t(), ca.big[i].get_mpz_t(), cb.big[j].get_mpz_t());
}
inline bool is_zero_value(const __int128& v) { return v == 0; }
inline bool is_zero_value(const mpz_class& v) { return sgn(v) == 0; }

// The operands of a sparse product as packed keys (ascending, as the terms
// are) and cleared coefficients, and the output cut into ranges of keys.
// A range is summed in one hash table small enough to stay in cache; a chunk
// of work is a run of consecutive ranges.
template <typename Key>
struct KeyJob {
    std::vector<Key> ka, kb;
    const ClearedCoeffs* ca = nullptr;
    const ClearedCoeffs* cb = nullptr;
    // Range r holds the result keys in [split[r - 1], split[r]); the first
    // range has no lower end, the last no upper end.
    std::vector<Key> split;
    // Chunk c sums the ranges [chunk_start[c], chunk_start[c + 1]).
    std::vector<std::size_t> chunk_start;
    // About the term products of one range (the hash table's first size).
    std::size_t range_products = 0;
};

// Term products per range: their table (keys, 128-bit sums, flags) of twice
// as many slots, about 3 MB, stays in a core's cache.
constexpr uint64_t kRangeProducts = uint64_t(1) << 16;

// The first column j of row i whose product key a_i + b_j is at least `from`
// (0 when there is no lower end).
template <typename Key>
std::size_t first_column(const KeyJob<Key>& job, std::size_t i, const Key* from) {
    if (!from || *from <= job.ka[i]) return 0;
    const Key want = *from - job.ka[i];
    return static_cast<std::size_t>(std::lower_bound(job.kb.begin(), job.kb.end(), want) - job.kb.begin());
}

// Moves the nonzero sums of the table to out, ascending by key, and leaves
// the table empty for the next range.
template <typename Key, typename Acc>
void drain_sorted(HashAcc<Key, Acc>& acc, CompactRun<Key>& out) {
    const std::size_t first = out.terms.size();
    // Grown by doubling: a chunk drains many ranges.
    if (out.terms.capacity() < first + acc.size) out.terms.reserve(std::max(2 * out.terms.capacity(), first + acc.size));
    for (std::size_t h = 0; h < acc.keys.size(); ++h) {
        if (!acc.used[h]) continue;
        acc.used[h] = 0;
        if (!is_zero_value(acc.values[h])) {
            out.terms.push_back(CompactTerm<Key>{acc.keys[h], coefficient_word(acc.values[h])});
        }
        acc.values[h] = 0;
    }
    acc.size = 0;
    std::sort(out.terms.begin() + static_cast<std::ptrdiff_t>(first), out.terms.end(),
              [](const CompactTerm<Key>& x, const CompactTerm<Key>& y) { return x.key < y.key; });
}

// Sums the products of chunk c's ranges and appends the nonzero ones, ascending
// by key, to out. The keys of a row ascend with the column, so a row's share
// of a range is the stretch of columns after its share of the range before:
// one bisection per row finds where the chunk starts.
template <typename Key, typename Acc>
void accumulate_key_ranges(const KeyJob<Key>& job, std::size_t c, CompactRun<Key>& out) {
    const std::size_t r0 = job.chunk_start[c], r1 = job.chunk_start[c + 1];
    const std::size_t na = job.ka.size(), nb = job.kb.size();
    const Key* from = r0 == 0 ? nullptr : &job.split[r0 - 1];
    std::vector<std::size_t> next(na);
    for (std::size_t i = 0; i < na; ++i) next[i] = first_column(job, i, from);
    HashAcc<Key, Acc> acc(job.range_products);
    const Key* kb = job.kb.data();
    for (std::size_t r = r0; r < r1; ++r) {
        const bool last = r == job.split.size();
        const Key to = last ? Key(0) : job.split[r];
        for (std::size_t i = 0; i < na; ++i) {
            const std::size_t start = next[i];
            const Key ki = job.ka[i];
            std::size_t j = start;
            if (last) {
                for (; j < nb; ++j) add_product(acc.slot(ki + kb[j]), *job.ca, i, *job.cb, j);
            } else {
                for (; j < nb && ki + kb[j] < to; ++j) add_product(acc.slot(ki + kb[j]), *job.ca, i, *job.cb, j);
            }
            if (j != start) check_wall_clock_limit(j - start);
            next[i] = j;
        }
        drain_sorted(acc, out);
    }
}

// Cuts the result keys into about `parts` ranges of equal numbers of term
// products, from the keys of a grid of sample products.
template <typename Key>
std::vector<Key> split_keys(const std::vector<Key>& ka, const std::vector<Key>& kb, std::size_t parts) {
    std::vector<Key> split;
    if (parts <= 1) return split;
    const std::size_t sa = std::min<std::size_t>(ka.size(), 256), sb = std::min<std::size_t>(kb.size(), 256);
    std::vector<Key> sample;
    sample.reserve(sa * sb);
    for (std::size_t x = 0; x < sa; ++x) {
        const Key k = ka[x * ka.size() / sa];
        for (std::size_t y = 0; y < sb; ++y) sample.push_back(k + kb[y * kb.size() / sb]);
    }
    std::sort(sample.begin(), sample.end());
    for (std::size_t p = 1; p < parts; ++p) {
        const Key k = sample[p * sample.size() / parts];
        if (k != 0 && (split.empty() || k > split.back())) split.push_back(k);
    }
    return split;
}

// The sparse product through compact terms: the result keys are cut into
// ranges that the threads sum independently, each sorted on its own; the
// ranges are already in order, so nothing is merged.
template <typename Key>
TermVec key_range_multiply(const Poly<Rational>& a, const Poly<Rational>& b, const KeyLayout& K,
                           std::size_t threads) {
    ClearedCoeffs ca = clear_denominators(a);
    ClearedCoeffs cb = clear_denominators(b);
    const bool small = ca.fits64 && cb.fits64 &&
                       product_bits(ca, cb, std::min(a.terms.size(), b.terms.size())) <= 126;
    if (!small) {
        fill_big(ca);
        fill_big(cb);
    }
    const mpz_class denom = ca.lcm * cb.lcm;
    const bool integral = denom == 1;
    KeyJob<Key> job;
    job.ka = pack_keys<Key>(K, a);
    job.kb = pack_keys<Key>(K, b);
    job.ca = &ca;
    job.cb = &cb;
    const uint64_t products = uint64_t(a.terms.size()) * b.terms.size();
    const std::size_t want_chunks = threads > 1 ? threads * 4 : 1;
    const std::size_t want_ranges =
        std::max<std::size_t>(want_chunks, static_cast<std::size_t>(std::min<uint64_t>(products / kRangeProducts, 1 << 16)));
    job.split = split_keys(job.ka, job.kb, want_ranges);
    const std::size_t ranges = job.split.size() + 1;
    job.range_products = static_cast<std::size_t>(std::min<uint64_t>(products / ranges + 1, kRangeProducts));
    const std::size_t nchunks = std::min(want_chunks, ranges);
    for (std::size_t c = 0; c <= nchunks; ++c) job.chunk_start.push_back(c * ranges / nchunks);
    const std::size_t helpers = threads > 1 ? threads - 1 : 0;
    std::vector<CompactRun<Key>> runs(nchunks);
    run_chunks(nchunks, helpers, [&](std::size_t c) {
        if (small) {
            accumulate_key_ranges<Key, __int128>(job, c, runs[c]);
        } else {
            accumulate_key_ranges<Key, mpz_class>(job, c, runs[c]);
        }
    });
    std::vector<std::size_t> offset(nchunks + 1, 0);
    for (std::size_t c = 0; c < nchunks; ++c) offset[c + 1] = offset[c] + runs[c].terms.size();
    return build_terms_in_place(offset, helpers, [&](std::size_t c, PolyTerm<Rational>*& dst) {
        const std::size_t n = K.shift.size();
        std::vector<uint32_t> e(n);
        for (CompactTerm<Key>& t : runs[c].terms) {
            unpack_key(K, t.key, e.data());
            if (integral && t.coefficient.is_inline()) {
                ::new (static_cast<void*>(dst)) PolyTerm<Rational>{Monomial(e.data(), n), Rational(static_cast<long>(t.coefficient.small()))};
            } else {
                ::new (static_cast<void*>(dst)) PolyTerm<Rational>{Monomial(e.data(), n), take_coefficient(t.coefficient, denom)};
            }
            ++dst;
        }
        decltype(runs[c].terms)().swap(runs[c].terms);
    });
}

}  // namespace

// False when the exponents do not fit two words.
bool packed_multiply(const Poly<Rational>& a, const Poly<Rational>& b, const std::vector<uint64_t>& bound,
                     std::size_t threads, TermVec& out) {
    const KeyLayout K = key_layout(bound);
    if (K.total <= 64) {
        out = key_range_multiply<uint64_t>(a, b, K, threads);
        return true;
    }
    if (K.total <= 128) {
        out = key_range_multiply<unsigned __int128>(a, b, K, threads);
        return true;
    }
    return false;
}

}  // namespace tovalix::poly_mul_detail
