// Monomial (exponent vector with six exponents inline) and the monomial orders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tovalix {

// Exponent vector of one term: exponent i belongs to variable i of its polynomial.
// Up to six exponents live inline; from the seventh on they live in a heap
// array whose pointer, count and capacity take the inline exponents' place,
// so that a monomial is 32 bytes (a product's terms are written at the
// speed of memory, and a term of fewer bytes is written sooner).
class Monomial {
public:
    static constexpr std::size_t kInline = 6;

    Monomial() noexcept = default;
    Monomial(std::initializer_list<uint32_t> exponents);
    explicit Monomial(const std::vector<uint32_t>& exponents);
    Monomial(const uint32_t* exponents, std::size_t n);
    // n zero exponents.
    static Monomial zeros(std::size_t n);

    Monomial(const Monomial& other);
    Monomial(Monomial&& other) noexcept;
    Monomial& operator=(const Monomial& other);
    Monomial& operator=(Monomial&& other) noexcept;
    ~Monomial() { release(); }

    std::size_t count() const noexcept { return on_heap() ? words_[kHeapCount] : size_; }
    bool on_heap() const noexcept { return size_ == kOnHeap; }

    // Exponent at position i; Error 100 when i is not below count().
    uint32_t exponent(std::size_t i) const;
    // Exponent at position i, 0 at and beyond count() (the reading every order uses).
    uint32_t exponent_or_zero(std::size_t i) const noexcept {
        return i < count() ? data()[i] : 0u;
    }
    // Sets exponent i; Error 100 when i is not below count().
    void set_exponent(std::size_t i, uint32_t e);

    const uint32_t* data() const noexcept { return on_heap() ? heap_data() : words_; }
    uint32_t* data() noexcept { return on_heap() ? heap_data() : words_; }

    // Error 300 past 2^32 - 1 exponents (also for reserve_heap and extend_to).
    void push_back(uint32_t e);
    // Moves the exponents into a heap array with room for `capacity` exponents.
    void reserve_heap(std::size_t capacity);
    // Grows to n exponents with zeros (no change when already n or more); a
    // heap array at least doubles when it grows, up to 2^32 - 1 exponents.
    void extend_to(std::size_t n);

    // Sum of all exponents; Error 300 when it does not fit 32 bits.
    uint32_t total_degree() const;
    // Sum of all exponents in 64 bits (never overflows).
    uint64_t degree64() const noexcept;

    // True when this monomial divides m (missing exponents read as 0).
    bool divides(const Monomial& m) const noexcept;

    // Same count and the same exponents.
    bool operator==(const Monomial& other) const noexcept;
    bool operator!=(const Monomial& other) const noexcept { return !(*this == other); }

    // Product and quotient: max(count) exponents, a's aux fields carried.
    // The product raises Error 300 on an exponent above 2^32 - 1, the quotient
    // Error 200 when an exponent would fall below 0.
    friend Monomial operator*(const Monomial& a, const Monomial& b);
    friend Monomial operator/(const Monomial& a, const Monomial& b);

    int32_t aux_word = 0;
    uint8_t aux_flag = 0;

private:
    // size_ when the exponents are on the heap.
    static constexpr uint8_t kOnHeap = 0xff;
    // On the heap, words_ holds the array's pointer in its first words, then
    // the exponent count and the array's capacity.
    static constexpr std::size_t kPointerWords = sizeof(void*) / sizeof(uint32_t);
    static constexpr std::size_t kHeapCount = kPointerWords;
    static constexpr std::size_t kHeapCapacity = kPointerWords + 1;
    static_assert(sizeof(uint32_t*) == kPointerWords * sizeof(uint32_t) && kHeapCapacity < kInline);

    uint32_t* heap_data() const noexcept {
        uint32_t* p;
        std::memcpy(&p, words_, sizeof p);
        return p;
    }
    // Frees the heap array, if any (the monomial is then left unusable until
    // its storage is set again).
    void release() noexcept {
        if (on_heap()) delete[] heap_data();
    }
    // Takes over `data` (room for `capacity`, the first `count` set) as the storage.
    void adopt_heap(uint32_t* data, std::size_t count, std::size_t capacity) noexcept;
    // Copies other's words as they are: its inline exponents, or its heap
    // array's record, the array then shared until one of the two gives it up.
    void copy_words(const Monomial& other) noexcept { std::memcpy(words_, other.words_, sizeof words_); }

    // The inline exponent count, or kOnHeap.
    uint8_t size_ = 0;
    // The inline exponents, or the heap array's record. Both are only ever
    // read and written as these words (the pointer copied in and out as
    // bytes), so no reading depends on which of them was written last, and
    // copying a monomial copies the words whatever they hold.
    alignas(uint32_t*) uint32_t words_[kInline] = {0, 0, 0, 0, 0, 0};
};
static_assert(sizeof(Monomial) == 32);

enum MonomialOrderKind : int32_t {
    Lex = 0,
    DegLex = 1,
    DegRevLex = 2,
    NegLex = 3,     // the reverse of Lex
    NegDegLex = 4,  // the reverse of DegLex (the local order)
    Block = 5,      // DegRevLex on the first block_size variables, NegDegLex on the rest
    ProductDegRevLex = 6,  // DegRevLex on the first block_size variables, ties by DegRevLex on the rest:
                      // a global product order that eliminates the first block
};

// Order key {kind, block size}. Any kind value other than 1..6 orders as Lex.
struct MonomialOrder {
    MonomialOrderKind kind = Lex;
    uint32_t block_size = 0;

    // True when a comes strictly before b; ascending sorts put the leading monomial last.
    static bool less(const MonomialOrder& order, const Monomial& a, const Monomial& b) noexcept;
    bool less(const Monomial& a, const Monomial& b) const noexcept { return less(*this, a, b); }
    bool operator()(const Monomial& a, const Monomial& b) const noexcept { return less(*this, a, b); }
};

// Lex comparison, missing exponents read as 0: negative, zero or positive.
int lex_compare(const Monomial& a, const Monomial& b) noexcept;

// Sorts keys of key_bits bits ascending, each position moving with its key
// and equal keys keeping their order (a radix sort, linear in their number):
// the last step of lex_order_by_packed_keys.
void sort_packed_monomial_keys(std::vector<uint64_t>& keys, std::vector<std::size_t>& positions, unsigned key_bits);

// Lex order of n monomials of one length by a radix sort of their exponents
// packed into one word, in time linear in n (a comparison sort of a long sum
// spends most of its time comparing monomials). keys[i] is the packed
// monomial at(i); on return order is the stable ascending permutation and
// keys the packed monomials in that order, so equal monomials are equal
// keys. False, with both left unspecified, when the lengths differ or the
// exponents need more than 64 bits together.
template <class At>
bool lex_order_by_packed_keys(std::size_t n, At&& at, std::vector<std::size_t>& order, std::vector<uint64_t>& keys) {
    if (n == 0) return false;
    const std::size_t vars = at(0).count();
    if (vars == 0 || vars > 64) return false;
    uint32_t seen[64] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const Monomial& m = at(i);
        if (m.count() != vars) return false;
        const uint32_t* e = m.data();
        for (std::size_t j = 0; j < vars; ++j) seen[j] |= e[j];
    }
    unsigned width[64];
    unsigned total = 0;
    for (std::size_t j = 0; j < vars; ++j) {
        width[j] = seen[j] == 0 ? 0 : 32 - static_cast<unsigned>(__builtin_clz(seen[j]));
        total += width[j];
    }
    if (total > 64) return false;
    keys.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t* e = at(i).data();
        uint64_t k = 0;
        for (std::size_t j = 0; j < vars; ++j) {
            if (width[j] != 0) k = (k << width[j]) | e[j];
        }
        keys[i] = k;
    }
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    sort_packed_monomial_keys(keys, order, total);
    return true;
}

}  // namespace tovalix
