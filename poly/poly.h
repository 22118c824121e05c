// Poly<T>: sparse multivariate polynomial (terms ascending in Lex order) and term insertion.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "poly/monomial.h"
#include "poly/ring_traits.h"

namespace tovalix {

template <typename T>
struct PolyTerm {
    Monomial monomial;
    T coefficient;
};

namespace poly_detail {
// Blocks from this size on are large: aligned to 2 MiB, their length rounded
// up to whole 2 MiB, and backed by huge pages where the system allows. Every
// fresh 4 KiB page costs a fault when first written, and under some
// hypervisors a second one; a block of huge pages takes one per 2 MiB.
inline constexpr std::size_t kLargeBlock = std::size_t(4) << 20;
void* allocate_large_block(std::size_t bytes);
// Gives back a block of `bytes` (as asked of allocate_large_block).
void release_large_block(void* p, std::size_t bytes) noexcept;
}  // namespace poly_detail

// The allocator of term vectors: std::allocator's for ordinary sizes, large
// blocks as above; plus one way of growing a vector without constructing the
// new terms (see unconstructed_terms). A large product's terms are then built
// once, in place, by several threads, instead of being built empty on one
// thread first and overwritten after.
template <typename U>
struct TermAllocator {
    using value_type = U;
    // The placeholder that constructs nothing.
    struct LeaveUnconstructed {};

    TermAllocator() noexcept = default;
    template <typename V>
    TermAllocator(const TermAllocator<V>&) noexcept {}

    U* allocate(std::size_t n) {
        if (n < poly_detail::kLargeBlock / sizeof(U)) return std::allocator<U>().allocate(n);
        if (n > std::size_t(-1) / 2 / sizeof(U)) throw std::bad_array_new_length();
        return static_cast<U*>(poly_detail::allocate_large_block(n * sizeof(U)));
    }
    void deallocate(U* p, std::size_t n) noexcept {
        if (n < poly_detail::kLargeBlock / sizeof(U)) {
            std::allocator<U>().deallocate(p, n);
        } else {
            poly_detail::release_large_block(p, n * sizeof(U));
        }
    }

    template <typename V, typename... Args>
    void construct(V* p, Args&&... args) {
        ::new (static_cast<void*>(p)) V(std::forward<Args>(args)...);
    }
    template <typename V>
    void construct(V*, LeaveUnconstructed) noexcept {}

    template <typename V>
    bool operator==(const TermAllocator<V>&) const noexcept {
        return true;
    }
};

template <typename T>
using TermVector = std::vector<PolyTerm<T>, TermAllocator<PolyTerm<T>>>;

namespace poly_detail {
// Counts placeholders: the range that sizes an unconstructed term vector.
template <typename T>
struct UnconstructedIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = typename TermAllocator<PolyTerm<T>>::LeaveUnconstructed;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = value_type;
    std::size_t at = 0;
    value_type operator*() const noexcept { return {}; }
    UnconstructedIterator& operator++() noexcept {
        ++at;
        return *this;
    }
    UnconstructedIterator operator++(int) noexcept {
        UnconstructedIterator t = *this;
        ++at;
        return t;
    }
    bool operator==(const UnconstructedIterator&) const noexcept = default;
};
}  // namespace poly_detail

// A vector of n term slots whose terms are not constructed: the caller must
// construct every one in place (std::construct_at) before the vector is read,
// grown or destroyed, also when it fails part way.
template <typename T>
TermVector<T> unconstructed_terms(std::size_t n) {
    return TermVector<T>(poly_detail::UnconstructedIterator<T>{0}, poly_detail::UnconstructedIterator<T>{n});
}

// A sparse polynomial over the ring T. Invariants: `terms` strictly ascending
// in Lex order whatever `order_kind` says (the order kind only picks the
// leading term), no zero coefficient, every monomial with one exponent per
// variable. The zero polynomial has no terms and may have any variables.
template <typename T>
class Poly {
public:
    std::vector<std::string> variables;
    MonomialOrderKind order_kind = Lex;
    uint64_t reserved = 2;
    uint32_t block_size = 0;
    TermVector<T> terms;
    // The coefficient ring's context (for GF(p) the field), kept with the
    // polynomial so that constants made anywhere, a pool task included, land
    // in its ring. May be left unset when there are terms (see ring_context).
    using RingContext = typename RingTraits<T>::Context;
    [[no_unique_address]] RingContext ring{};

    // The zero polynomial over no variables.
    Poly() = default;

    // The constant `value` over `variables` (no term when the value is zero).
    Poly(T value, std::vector<std::string> vars)
        : variables(std::move(vars)), ring(RingTraits<T>::context_of(value)) {
        if (RingTraits<T>::is_zero(value)) return;
        add_term(Monomial::zeros(variables.size()), std::move(value));
    }

    // The variable x_i over `variables`; Error 100 when i is not below their number.
    // (The constrained constructors are templates so that an explicit
    // instantiation of the class does not instantiate the ones whose
    // constraint fails: some compilers do.)
    template <typename U = T>
    Poly(std::size_t variable_index, std::vector<std::string> vars)
        requires(!std::is_same_v<U, ModularIntRT>)
        : Poly(variable_index, std::move(vars), RingContext{}) {}
    // The same in the ring `r` (over GF(p), Error 100 when r has no field).
    Poly(std::size_t variable_index, std::vector<std::string> vars, RingContext r)
        : variables(std::move(vars)), ring(r) {
        if (variable_index >= variables.size()) {
            throw Error(ErrorCode::kInvalidArgument, "Poly: variable index " + std::to_string(variable_index) +
                                                         " out of range (" + std::to_string(variables.size()) +
                                                         " variables)");
        }
        Monomial m = Monomial::zeros(variables.size());
        m.set_exponent(variable_index, 1);
        T one = RingTraits<T>::one(ring);
        add_term(std::move(m), std::move(one));
    }

    // A plain int or long is ambiguous between a constant and a variable index
    // (it would silently pick the index): write Rational(n) or std::size_t{i}.
    Poly(int, std::vector<std::string>) = delete;
    Poly(long, std::vector<std::string>) = delete;

    // GF(p) constant: value mod p over `variables` (Error 200 when p is not a prime).
    template <typename U = T>
    Poly(int64_t value, int64_t modulus, std::vector<std::string> vars)
        requires std::is_same_v<U, ModularIntRT>
        : variables(std::move(vars)), ring(modulus, "ModularIntRT") {
        ModularIntRT c(value, ring);
        if (c.value == 0) return;
        add_term(Monomial::zeros(variables.size()), std::move(c));
    }

    // GF(p) from a dense coefficient list: sum c_i x^i over `vars` (x the
    // first; ["x"] when `vars` is empty), every c_i reduced into [0, p), zero
    // residues left out (Error 200 when p is not a prime).
    template <typename U = T>
    Poly(const std::vector<int64_t>& coefficients, int64_t modulus, std::vector<std::string> vars)
        requires std::is_same_v<U, ModularIntRT>
        : variables(vars.empty() ? std::vector<std::string>{"x"} : std::move(vars)), ring(modulus, "ModularIntRT") {
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            ModularIntRT c(coefficients[i], ring);
            if (c.value == 0) continue;
            Monomial m = Monomial::zeros(variables.size());
            m.set_exponent(0, static_cast<uint32_t>(i));
            add_term(std::move(m), std::move(c));
        }
    }

    Poly(const Poly&) = default;
    Poly(Poly&&) noexcept = default;
    Poly& operator=(const Poly&) = default;
    Poly& operator=(Poly&& other) noexcept {
        if (this != &other) {
            variables = std::move(other.variables);
            terms = std::move(other.terms);
            other.variables.clear();
            other.terms.clear();
            order_kind = other.order_kind;
            reserved = other.reserved;
            block_size = other.block_size;
            ring = other.ring;
        }
        return *this;
    }

    bool is_zero() const noexcept { return terms.empty(); }
    std::size_t num_terms() const noexcept { return terms.size(); }
    std::size_t num_variables() const noexcept { return variables.size(); }

    // Empty polynomial with this one's variables, order kind and reserved word, block size 0.
    Poly empty_like() const {
        Poly r;
        r.variables = variables;
        r.order_kind = order_kind;
        r.reserved = reserved;
        r.ring = ring_context();
        return r;
    }

    // The recorded ring context, or when none is recorded that of the first coefficient.
    RingContext ring_context() const {
        if (RingTraits<T>::has_context(ring) || terms.empty()) return ring;
        return RingTraits<T>::context_of(terms.front().coefficient);
    }

    // Adds c*m, keeping the terms sorted and merged; a sum that cancels removes
    // the term. A zero c changes nothing (and moves nothing). A monomial with
    // fewer exponents than variables is extended with zeros; one with more
    // raises Error 102.
    void add_term(Monomial&& m, T&& c) {
        if (RingTraits<T>::is_zero(c)) return;
        fit_length(m);
        auto it = std::lower_bound(terms.begin(), terms.end(), m,
                                   [](const PolyTerm<T>& t, const Monomial& key) {
                                       return lex_compare(t.monomial, key) < 0;
                                   });
        if (it != terms.end() && it->monomial == m) {
            it->coefficient = RingTraits<T>::add(it->coefficient, c);
            if (RingTraits<T>::is_zero(it->coefficient)) terms.erase(it);
            return;
        }
        terms.insert(it, PolyTerm<T>{std::move(m), std::move(c)});
    }
    void add_term(const Monomial& m, const T& c) {
        if (RingTraits<T>::is_zero(c)) return;
        Monomial mm(m);
        T cc(c);
        add_term(std::move(mm), std::move(cc));
    }

    // Appends c*m at the end without search or merge (callers append in
    // ascending Lex order); a zero c is ignored.
    void append_term(Monomial&& m, T&& c) {
        if (RingTraits<T>::is_zero(c)) return;
        terms.push_back(PolyTerm<T>{std::move(m), std::move(c)});
    }
    void append_term(const Monomial& m, const T& c) {
        if (RingTraits<T>::is_zero(c)) return;
        terms.push_back(PolyTerm<T>{m, c});
    }

    // Sorts the terms in Lex order, merges equal monomials and drops zeros
    // (one sort, linear merge). Equal monomials are summed in their given
    // order, the first one's monomial kept. Terms already strictly ascending
    // stay where they are; otherwise an index permutation is sorted and each
    // term moved once, as a term is costly to move.
    // From this many terms normalize_terms sorts by packed exponents.
    static constexpr std::size_t kPackedSortFrom = 512;

    void normalize_terms() {
        if (terms.size() < 2) {
            if (terms.size() == 1 && RingTraits<T>::is_zero(terms[0].coefficient)) terms.clear();
            return;
        }
        const std::size_t n = terms.size();
        bool ascending = true;
        for (std::size_t i = 1; i < n && ascending; ++i) {
            ascending = lex_compare(terms[i - 1].monomial, terms[i].monomial) < 0;
        }
        if (ascending) {
            std::erase_if(terms, [](const PolyTerm<T>& t) { return RingTraits<T>::is_zero(t.coefficient); });
            return;
        }
        std::vector<std::size_t> order;
        std::vector<uint64_t> keys;
        // Long sums (a polynomial read from a sum of many terms) sort by
        // packed exponents in linear time; short ones by comparison.
        const bool packed =
            n >= kPackedSortFrom &&
            lex_order_by_packed_keys(n, [this](std::size_t i) -> const Monomial& { return terms[i].monomial; },
                                     order, keys);
        if (!packed) {
            order.resize(n);
            for (std::size_t i = 0; i < n; ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(), [this](std::size_t x, std::size_t y) {
                return lex_compare(terms[x].monomial, terms[y].monomial) < 0;
            });
        }
        auto same_monomial = [&](std::size_t i, std::size_t j) {
            return packed ? keys[i] == keys[j] : terms[order[i]].monomial == terms[order[j]].monomial;
        };
        TermVector<T> merged;
        merged.reserve(n);
        for (std::size_t i = 0; i < n;) {
            PolyTerm<T>& first = terms[order[i]];
            std::size_t j = i + 1;
            T sum = std::move(first.coefficient);
            while (j < n && same_monomial(i, j)) {
                sum = RingTraits<T>::add(sum, terms[order[j]].coefficient);
                ++j;
            }
            if (!RingTraits<T>::is_zero(sum)) merged.push_back(PolyTerm<T>{std::move(first.monomial), std::move(sum)});
            i = j;
        }
        terms = std::move(merged);
    }

    // One-line text: "0", or the terms in stored order joined by " + ", each
    // "(" coefficient ")" followed by "*name" or "*name^e" per nonzero exponent.
    std::string to_string() const {
        if (terms.empty()) return "0";
        std::string s;
        for (std::size_t k = 0; k < terms.size(); ++k) {
            if (k) s += " + ";
            s += "(";
            s += RingTraits<T>::to_string(terms[k].coefficient);
            s += ")";
            const Monomial& m = terms[k].monomial;
            for (std::size_t i = 0; i < m.count(); ++i) {
                uint32_t e = m.data()[i];
                if (e == 0) continue;
                s += "*";
                s += i < variables.size() ? variables[i] : ("x" + std::to_string(i));
                if (e != 1) s += "^" + std::to_string(e);
            }
        }
        return s;
    }

    // Error 102 "Poly: incompatible variables" unless both lists hold the same names in order.
    static void require_same_variables(const Poly& a, const Poly& b) {
        if (a.variables != b.variables) throw Error(ErrorCode::kDimensionMismatch, "Poly: incompatible variables");
    }

    // Reduction of a univariate integer polynomial modulo `modulus` into
    // (exponent, residue) pairs, greatest exponent first (Poly<Rational> only).
    bool to_modular_terms(const mpz_class& modulus,
                          std::vector<std::pair<uint32_t, int64_t>>& out) const;

private:
    void fit_length(Monomial& m) const {
        const std::size_t n = variables.size();
        if (m.count() == n) return;
        if (m.count() < n) {
            m.extend_to(n);
            return;
        }
        for (std::size_t i = n; i < m.count(); ++i) {
            if (m.data()[i] != 0) {
                throw Error(ErrorCode::kDimensionMismatch, "Poly::add_term: monomial has " + std::to_string(m.count()) +
                                                               " exponents for " + std::to_string(n) + " variables");
            }
        }
        Monomial t(m.data(), n);
        t.aux_word = m.aux_word;
        t.aux_flag = m.aux_flag;
        m = std::move(t);
    }
};

template <>
bool Poly<Rational>::to_modular_terms(const mpz_class& modulus,
                                      std::vector<std::pair<uint32_t, int64_t>>& out) const;

// Common variable list: a's names, then b's names not yet present.
template <typename T>
std::vector<std::string> merge_variable_lists(const Poly<T>& a, const Poly<T>& b) {
    std::vector<std::string> r = a.variables;
    for (const std::string& name : b.variables) {
        if (std::find(r.begin(), r.end(), name) == r.end()) r.push_back(name);
    }
    return r;
}

// p re-expressed over `list`; variables of p missing from the list are dropped
// (their exponents lost, coinciding terms merged).
template <typename T>
Poly<T> change_variables(const Poly<T>& p, const std::vector<std::string>& list) {
    if (list == p.variables) return p;
    std::vector<std::ptrdiff_t> source(list.size(), -1);
    for (std::size_t j = 0; j < list.size(); ++j) {
        auto it = std::find(p.variables.begin(), p.variables.end(), list[j]);
        if (it != p.variables.end()) source[j] = it - p.variables.begin();
    }
    Poly<T> r;
    r.variables = list;
    r.order_kind = p.order_kind;
    r.reserved = p.reserved;
    r.ring = p.ring;
    r.terms.reserve(p.terms.size());
    for (const PolyTerm<T>& t : p.terms) {
        Monomial m = Monomial::zeros(list.size());
        uint32_t* e = m.data();
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (source[j] >= 0) e[j] = t.monomial.exponent_or_zero(static_cast<std::size_t>(source[j]));
        }
        r.terms.push_back(PolyTerm<T>{std::move(m), t.coefficient});
    }
    r.normalize_terms();
    return r;
}

// Same terms after bringing both to one variable list (order fields not compared).
template <typename T>
bool operator==(const Poly<T>& a, const Poly<T>& b) {
    if (a.variables != b.variables) {
        std::vector<std::string> m = merge_variable_lists(a, b);
        return change_variables(a, m) == change_variables(b, m);
    }
    if (a.terms.size() != b.terms.size()) return false;
    for (std::size_t i = 0; i < a.terms.size(); ++i) {
        if (!(a.terms[i].monomial == b.terms[i].monomial)) return false;
        if (!RingTraits<T>::equal(a.terms[i].coefficient, b.terms[i].coefficient)) return false;
    }
    return true;
}
template <typename T>
bool operator!=(const Poly<T>& a, const Poly<T>& b) {
    return !(a == b);
}

// About the memory a polynomial over T in `nvars` variables with `terms` terms
// takes: its own copy of the variable list, and per term the term record and
// the exponents beyond the inline ones. For the memory budget's checks before
// such polynomials are built; it saturates instead of overflowing.
template <typename T>
std::size_t poly_memory_estimate(std::size_t terms, std::size_t nvars) {
    static constexpr std::size_t kMax = ~std::size_t{0};
    auto mul = [](std::size_t a, std::size_t b) {
        std::size_t r = 0;
        return __builtin_mul_overflow(a, b, &r) ? kMax : r;
    };
    auto add = [](std::size_t a, std::size_t b) { return a > kMax - b ? kMax : a + b; };
    const std::size_t heap_exponents = nvars > Monomial::kInline ? add(mul(nvars, sizeof(uint32_t)), 32) : 0;
    const std::size_t names = mul(nvars, sizeof(std::string));
    return add(add(sizeof(Poly<T>), names), mul(terms, add(sizeof(PolyTerm<T>), heap_exponents)));
}

// The coefficient rings are instantiated once, in poly_instances.cpp, rather than
// in every source that uses them.
extern template class Poly<Rational>;
extern template class Poly<ModularIntRT>;
extern template class Poly<mpz_class>;
extern template std::vector<std::string> merge_variable_lists(const Poly<Rational>&, const Poly<Rational>&);
extern template Poly<Rational> change_variables(const Poly<Rational>&, const std::vector<std::string>&);
extern template bool operator==(const Poly<Rational>&, const Poly<Rational>&);

}  // namespace tovalix
