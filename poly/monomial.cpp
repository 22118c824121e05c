// Monomial storage, arithmetic and the six monomial orders.
#include "poly/monomial.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "base/error.h"
#include "base/memory_budget.h"
#include "base/radix_sort.h"

namespace tovalix {

Monomial::Monomial(std::initializer_list<uint32_t> exponents)
    : Monomial(exponents.begin(), exponents.size()) {}

Monomial::Monomial(const std::vector<uint32_t>& exponents)
    : Monomial(exponents.data(), exponents.size()) {}

namespace {

// A heap array has room for at least this many exponents, so that pushing
// exponents one at a time past the inline ones reallocates rarely.
constexpr std::size_t kMinHeapCapacity = 12;

// The count is stored in a single 32-bit word of the heap record, so any larger count is rejected
// before allocation.
void check_exponent_count(std::size_t n) {
    if (n > std::numeric_limits<uint32_t>::max()) {
        throw Error(ErrorCode::kResourceLimit, "Monomial: more than 2^32 - 1 exponents");
    }
}

// Room for `need` exponents when a heap array of `have` grows: at least
// double, so that growth by one exponent at a time copies each exponent a
// bounded number of times, but never past what the capacity field holds.
std::size_t grown_capacity(std::size_t have, std::size_t need) {
    // Example: a full array of 12 that needs 13 gets max(13, min(24, 2^32 - 1)) = 24.
    check_exponent_count(need);
    return std::max<std::size_t>(need, std::min<std::size_t>(2 * have, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// The pointer is stored as raw bytes in the first kPointerWords words, and size_ = kOnHeap marks
// the heap form. Count and capacity are narrowed to 32 bits, so callers must check them with
// check_exponent_count first.
void Monomial::adopt_heap(uint32_t* data, std::size_t count, std::size_t capacity) noexcept {
    size_ = kOnHeap;
    std::memcpy(words_, &data, sizeof data);
    words_[kHeapCount] = static_cast<uint32_t>(count);
    words_[kHeapCapacity] = static_cast<uint32_t>(capacity);
}

Monomial::Monomial(const uint32_t* exponents, std::size_t n) {
    // Six or fewer exponents stay inline. Seven or more get a heap array of at least
    // kMinHeapCapacity slots, so n = 7 allocates 12.
    if (n > kInline) {
        check_exponent_count(n);
        const std::size_t capacity = std::max(kMinHeapCapacity, n);
        uint32_t* d = new uint32_t[capacity];
        std::copy(exponents, exponents + n, d);
        adopt_heap(d, n, capacity);
    } else {
        std::copy(exponents, exponents + n, words_);
        size_ = static_cast<uint8_t>(n);
    }
}

Monomial Monomial::zeros(std::size_t n) {
    Monomial m;
    // Reserving exactly n slots means extend_to only zero-fills the array and never grows it.
    if (n > kInline) m.reserve_heap(n);
    m.extend_to(n);
    return m;
}

// A heap copy gets its own array sized exactly to the count (at least one slot), so the source's
// spare capacity is not carried over.
Monomial::Monomial(const Monomial& other) : aux_word(other.aux_word), aux_flag(other.aux_flag) {
    if (other.on_heap()) {
        const std::size_t n = other.count();
        uint32_t* d = new uint32_t[std::max<std::size_t>(n, 1)];
        std::copy(other.heap_data(), other.heap_data() + n, d);
        adopt_heap(d, n, std::max<std::size_t>(n, 1));
    } else {
        copy_words(other);
        size_ = other.size_;
    }
}

// The words move as they are, a heap array's record with them; the source
// is left empty, its words cleared when they held that record.
Monomial::Monomial(Monomial&& other) noexcept
    : aux_word(other.aux_word), aux_flag(other.aux_flag), size_(other.size_) {
    copy_words(other);
    // Only size_ = 0 stops the source from deleting the array it gave up. Clearing the words also
    // leaves the source as six zero inline words instead of a stale pointer.
    if (other.on_heap()) std::fill(other.words_, other.words_ + kInline, 0u);
    other.size_ = 0;
}

Monomial& Monomial::operator=(const Monomial& other) {
    // Without this check, release() would free the array that is about to be read as other's.
    if (this == &other) return *this;
    if (other.on_heap()) {
        const std::size_t n = other.count();
        // The existing array is reused when it is large enough, so no allocation happens.
        if (on_heap() && words_[kHeapCapacity] >= n) {
            std::copy(other.heap_data(), other.heap_data() + n, heap_data());
            words_[kHeapCount] = static_cast<uint32_t>(n);
        } else {
            // The new array is filled before release(), so a failing new leaves *this unchanged.
            uint32_t* d = new uint32_t[std::max<std::size_t>(n, 1)];
            std::copy(other.heap_data(), other.heap_data() + n, d);
            release();
            adopt_heap(d, n, std::max<std::size_t>(n, 1));
        }
    } else {
        release();
        copy_words(other);
        size_ = other.size_;
    }
    aux_word = other.aux_word;
    aux_flag = other.aux_flag;
    return *this;
}

Monomial& Monomial::operator=(Monomial&& other) noexcept {
    // For a self-move, release() would free the array before copy_words read its record back.
    if (this == &other) return *this;
    release();
    copy_words(other);
    size_ = other.size_;
    if (other.on_heap()) std::fill(other.words_, other.words_ + kInline, 0u);
    aux_word = other.aux_word;
    aux_flag = other.aux_flag;
    other.size_ = 0;
    return *this;
}

uint32_t Monomial::exponent(std::size_t i) const {
    if (i >= count()) {
        throw Error(ErrorCode::kInvalidArgument, "Monomial::exponent: index " + std::to_string(i) + " out of range (" +
                                                     std::to_string(count()) + " exponents)");
    }
    return data()[i];
}

void Monomial::set_exponent(std::size_t i, uint32_t e) {
    if (i >= count()) {
        throw Error(ErrorCode::kInvalidArgument, "Monomial::set_exponent: index " + std::to_string(i) +
                                                     " out of range (" + std::to_string(count()) + " exponents)");
    }
    data()[i] = e;
}

void Monomial::push_back(uint32_t e) {
    const std::size_t n = count();
    if (on_heap()) {
        // A full array grows to at least twice its size, for example from 12 to 24 slots.
        if (n == words_[kHeapCapacity]) reserve_heap(grown_capacity(n, n + 1));
        heap_data()[n] = e;
        ++words_[kHeapCount];
    } else if (n < kInline) {
        words_[n] = e;
        ++size_;
    } else {
        // The seventh exponent moves all six inline ones into a 12-slot array, then is written at
        // index 6.
        reserve_heap(kMinHeapCapacity);
        heap_data()[n] = e;
        ++words_[kHeapCount];
    }
}

void Monomial::reserve_heap(std::size_t capacity) {
    const std::size_t n = count();
    // Capacity is never below the current count or 1, so the copy below always fits.
    capacity = std::max<std::size_t>({capacity, n, 1});
    check_exponent_count(capacity);
    // The memory budget is checked before new is called, so an oversized request fails with an
    // error instead of an allocation.
    require_memory(memory_product(capacity, sizeof(uint32_t)), "a monomial's exponents");
    uint32_t* d = new uint32_t[capacity];
    // The copy must come before release() and adopt_heap(), because data() may point into words_
    // (overwritten by the record) or into the array being freed.
    std::copy(data(), data() + n, d);
    release();
    adopt_heap(d, n, capacity);
}

void Monomial::extend_to(std::size_t n) {
    const std::size_t have = count();
    if (n <= have) return;
    // Growth that stays within six exponents keeps the inline form.
    if (!on_heap() && n <= kInline) {
        std::fill(words_ + have, words_ + n, 0u);
        size_ = static_cast<uint8_t>(n);
        return;
    }
    if (!on_heap()) {
        reserve_heap(n);
    } else if (words_[kHeapCapacity] < n) {
        reserve_heap(grown_capacity(have, n));
    }
    std::fill(heap_data() + have, heap_data() + n, 0u);
    words_[kHeapCount] = static_cast<uint32_t>(n);
}

uint64_t Monomial::degree64() const noexcept {
    uint64_t s = 0;
    const uint32_t* e = data();
    const std::size_t n = count();
    // The sum cannot overflow: at most 2^32 - 1 terms, each below 2^32.
    for (std::size_t i = 0; i < n; ++i) s += e[i];
    return s;
}

uint32_t Monomial::total_degree() const {
    uint64_t s = degree64();
    if (s > std::numeric_limits<uint32_t>::max()) {
        throw Error(ErrorCode::kResourceLimit, "Monomial: total degree exceeds 2^32 - 1");
    }
    return static_cast<uint32_t>(s);
}

bool Monomial::divides(const Monomial& m) const noexcept {
    // Both counts are covered, with missing exponents read as 0. So {1} divides {1, 0, 2}, but {0,
    // 0, 1} does not divide {5}.
    std::size_t n = std::max(count(), m.count());
    for (std::size_t j = 0; j < n; ++j) {
        if (m.exponent_or_zero(j) < exponent_or_zero(j)) return false;
    }
    return true;
}

bool Monomial::operator==(const Monomial& other) const noexcept {
    // Trailing zeros count here: {1} != {1, 0}, even though every order ranks these two as equal.
    if (count() != other.count()) return false;
    return std::equal(data(), data() + count(), other.data());
}

Monomial operator*(const Monomial& a, const Monomial& b) {
    Monomial r(a);
    // After extend_to, r has max(count) exponents. Positions beyond b's count already hold a's
    // exponents unchanged, so the loop only needs b's count.
    r.extend_to(b.count());
    uint32_t* e = r.data();
    const uint32_t* f = b.data();
    for (std::size_t j = 0; j < b.count(); ++j) {
        uint64_t s = uint64_t(e[j]) + f[j];
        if (s > std::numeric_limits<uint32_t>::max()) {
            throw Error(ErrorCode::kResourceLimit, "Monomial: exponent overflow in product (exponent above 2^32 - 1)");
        }
        e[j] = static_cast<uint32_t>(s);
    }
    return r;
}

Monomial operator/(const Monomial& a, const Monomial& b) {
    Monomial r(a);
    r.extend_to(b.count());
    uint32_t* e = r.data();
    const uint32_t* f = b.data();
    for (std::size_t j = 0; j < b.count(); ++j) {
        // The check is per exponent. On failure nothing is returned, so the caller never sees a
        // partly divided r.
        if (e[j] < f[j]) {
            throw Error(ErrorCode::kDomainError, "Monomial: exponent underflow in quotient (divisor does not divide)");
        }
        e[j] -= f[j];
    }
    return r;
}

void sort_packed_monomial_keys(std::vector<uint64_t>& keys, std::vector<std::size_t>& positions, unsigned key_bits) {
    radix_sort_with_positions(keys, positions, key_bits);
}

int lex_compare(const Monomial& a, const Monomial& b) noexcept {
    const std::size_t na = a.count(), nb = b.count();
    const uint32_t* ea = a.data();
    const uint32_t* eb = b.data();
    const std::size_t m = std::min(na, nb);
    for (std::size_t j = 0; j < m; ++j) {
        if (ea[j] != eb[j]) return ea[j] < eb[j] ? -1 : 1;
    }
    // Past the common prefix, any nonzero tail exponent decides. So {1, 2} vs {1, 2, 0} gives 0,
    // and {1, 2} vs {1, 2, 3} gives -1.
    for (std::size_t j = m; j < na; ++j) {
        if (ea[j] != 0) return 1;
    }
    for (std::size_t j = m; j < nb; ++j) {
        if (eb[j] != 0) return -1;
    }
    return 0;
}

namespace {

uint64_t range_sum(const Monomial& m, std::size_t lo, std::size_t hi) noexcept {
    uint64_t s = 0;
    // Positions past a monomial's count read as 0, so hi may exceed either count.
    for (std::size_t j = lo; j < hi; ++j) s += m.exponent_or_zero(j);
    return s;
}

// Degrevlex on the variables lo..hi-1 alone: negative when a is the smaller
// there, positive when it is the greater, 0 when they agree there.
int degrevlex_on_range(const Monomial& a, const Monomial& b, std::size_t lo, std::size_t hi) noexcept {
    const uint64_t sa = range_sum(a, lo, hi), sb = range_sum(b, lo, hi);
    if (sa != sb) return sa < sb ? -1 : 1;
    // The last variable is scanned first, and the larger exponent there makes a monomial smaller.
    // Example: a = {2, 0}, b = {1, 1} have equal sums; at j = 1, 0 < 1 gives 1, so x^2 ranks above
    // xy.
    for (std::size_t j = hi; j-- > lo;) {
        const uint32_t x = a.exponent_or_zero(j), y = b.exponent_or_zero(j);
        if (x != y) return x > y ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool MonomialOrder::less(const MonomialOrder& order, const Monomial& a, const Monomial& b) noexcept {
    // n is the longer count, so each order reads missing exponents as zeros and never indexes past
    // it.
    const std::size_t n = std::max(a.count(), b.count());
    // Degree sums are taken in 64 bits so that huge exponents compare by their true degree.
    switch (order.kind) {
        case DegLex: {
            uint64_t da = a.degree64(), db = b.degree64();
            if (da != db) return da < db;
            return lex_compare(a, b) < 0;
        }
        case DegRevLex: {
            uint64_t da = a.degree64(), db = b.degree64();
            if (da != db) return da < db;
            for (std::size_t j = n; j-- > 0;) {
                uint32_t x = a.exponent_or_zero(j), y = b.exponent_or_zero(j);
                if (x != y) return x > y;
            }
            return false;
        }
        case NegLex:
            // This is exactly the reversed Lex comparison, so equal monomials remain not less.
            return lex_compare(a, b) > 0;
        case NegDegLex: {
            uint64_t da = a.degree64(), db = b.degree64();
            if (da != db) return da > db;
            return lex_compare(a, b) > 0;
        }
        case Block: {
            // A block_size at or beyond n makes the whole comparison DegRevLex, and m == n then
            // ends it with a tie.
            const std::size_t m = std::min<std::size_t>(order.block_size, n);
            if (const int c = degrevlex_on_range(a, b, 0, m)) return c < 0;
            if (m == n) return false;
            uint64_t ra = range_sum(a, m, n), rb = range_sum(b, m, n);
            // On the trailing variables the higher degree comes first, and ties go to the larger
            // exponent at the first difference. This is the reversed DegLex.
            if (ra != rb) return ra > rb;
            for (std::size_t j = m; j < n; ++j) {
                uint32_t x = a.exponent_or_zero(j), y = b.exponent_or_zero(j);
                if (x != y) return x > y;
            }
            return false;
        }
        case ProductDegRevLex: {
            const std::size_t m = std::min<std::size_t>(order.block_size, n);
            if (const int c = degrevlex_on_range(a, b, 0, m)) return c < 0;
            // Ties in the first block fall through to DegRevLex on the remaining variables. An
            // empty rest range returns 0, meaning not less.
            return degrevlex_on_range(a, b, m, n) < 0;
        }
        case Lex:
        // Any kind value outside 1 to 6 lands here and orders as Lex.
        default:
            return lex_compare(a, b) < 0;
    }
}

}  // namespace tovalix
