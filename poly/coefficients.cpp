// Coefficient lookup by monomial and the constant term.
#include "poly/coefficients.h"

#include <algorithm>
#include <cstdint>

#include "base/deadline.h"
#include "base/memory_budget.h"

namespace tovalix {

namespace {

const Rational& shared_zero() {
    // One zero is built once, under the language's thread-safe static initialization. hash() and
    // to_string() run on it there, before any caller can read it, and their results are discarded.
    static const Rational zero = [] {
        Rational z;
        (void)z.hash();
        (void)z.to_string();
        return z;
    }();
    return zero;
}

}  // namespace

template <>
Rational coefficient_of<Rational>(const Poly<Rational>& p, const Monomial& m) {
    // Linear scan comparing whole monomials; the first match wins, and an absent monomial yields a
    // copy of the shared zero.
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial == m) return t.coefficient;
    }
    return shared_zero();
}

Rational coefficient_of_power(const Poly<Rational>& p, uint32_t e) {
    for (const PolyTerm<Rational>& t : p.terms) {
        // Only the first variable's exponent is compared, so in a polynomial with more variables
        // the first term with exponent e is taken.
        if (t.monomial.exponent_or_zero(0) == e) return t.coefficient;
    }
    return Rational(0);
}

std::size_t first_variable_degree(const Poly<Rational>& p) {
    std::size_t degree = 0;
    for (const PolyTerm<Rational>& t : p.terms) degree = std::max<std::size_t>(degree, t.monomial.exponent_or_zero(0));
    return degree;
}

std::size_t dense_table_bytes(const Poly<Rational>& p, std::size_t entry_bytes, bool with_coefficients,
                              std::size_t scale_bits) {
    // memory_product prices every power from 0 to the degree, present or not. Each coefficient
    // then adds whole limbs: (numerator bits + denominator bits + scale_bits) / 64 + 1, so 100 + 1
    // bits give 2 limbs.
    std::size_t bytes = memory_product(first_variable_degree(p) + 1, entry_bytes);
    if (!with_coefficients) return bytes;
    for (const PolyTerm<Rational>& t : p.terms) {
        const std::size_t bits = mpz_sizeinbase(t.coefficient.numerator().get_mpz_t(), 2) +
                                 mpz_sizeinbase(t.coefficient.denominator().get_mpz_t(), 2) + scale_bits;
        const std::size_t add = (bits / 64 + 1) * sizeof(mp_limb_t);
        // The sum saturates at SIZE_MAX instead of wrapping, so a huge estimate still exceeds the
        // budget.
        bytes = bytes > SIZE_MAX - add ? SIZE_MAX : bytes + add;
    }
    return bytes;
}

void require_dense_table(const Poly<Rational>& p, std::size_t entry_bytes, bool with_coefficients, const char* what,
                         std::size_t scale_bits) {
    require_memory(dense_table_bytes(p, entry_bytes, with_coefficients, scale_bits), what);
}

namespace {

// A table of n zeros (default-constructed entries), made in steps that poll
// the deadline: the constructor of 10^8 entries is a loop of its own.
template <class T>
std::vector<T> polled_table(std::size_t n) {
    constexpr std::size_t kStep = std::size_t{1} << 16;
    std::vector<T> v;
    v.reserve(n);
    while (v.size() < n) {
        // The reserve above allocates once. Each pass constructs at most 65536 entries and charges
        // that many to the deadline, so n = 100000 runs as 65536 and then 34464.
        const std::size_t step = std::min(kStep, n - v.size());
        v.resize(v.size() + step);
        check_wall_clock_limit(step);
    }
    return v;
}

// A zero holds a limb of its own (a Rational's denominator 1; an integer once
// copied or written): a small heap block each, counted as three limbs.
constexpr std::size_t kRationalEntryBytes = sizeof(Rational) + 3 * sizeof(mp_limb_t);
constexpr std::size_t kIntegerEntryBytes = sizeof(mpz_class) + 3 * sizeof(mp_limb_t);

}  // namespace

std::vector<Rational> dense_coefficients(const Poly<Rational>& p) {
    require_dense_table(p, kRationalEntryBytes, true, "the dense coefficient list");
    std::vector<Rational> c = polled_table<Rational>(first_variable_degree(p) + 1);
    for (const PolyTerm<Rational>& t : p.terms) {
        check_wall_clock_limit();
        // The index is the first variable's exponent; terms that share it add into one entry,
        // which starts as zero.
        c[t.monomial.exponent_or_zero(0)] += t.coefficient;
    }
    return c;
}

mpz_class denominator_lcm(const Poly<Rational>& p) {
    mpz_class l = 1;
    for (const PolyTerm<Rational>& t : p.terms) {
        // Denominators of 1 are skipped because they leave the lcm unchanged; l starts at 1, so a
        // polynomial with no terms gives 1.
        if (t.coefficient.denominator() != 1)
            mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), t.coefficient.denominator().get_mpz_t());
    }
    return l;
}

std::vector<mpz_class> dense_integer_coefficients(const Poly<Rational>& p) {
    const mpz_class lcm = denominator_lcm(p);
    // The lcm's bit size goes in as scale_bits, since each coefficient is multiplied by up to that
    // factor.
    require_dense_table(p, kIntegerEntryBytes, true, "the dense coefficient list", mpz_sizeinbase(lcm.get_mpz_t(), 2));
    std::vector<mpz_class> c = polled_table<mpz_class>(first_variable_degree(p) + 1);
    for (const PolyTerm<Rational>& t : p.terms) {
        check_wall_clock_limit();
        mpz_class& entry = c[t.monomial.exponent_or_zero(0)];
        if (lcm == 1) {
            entry += t.coefficient.numerator();
        } else {
            // The quotient is exact because each denominator divides the lcm: 1/2 and 1/3 with lcm
            // 6 become 3 and 2.
            entry += t.coefficient.numerator() * (lcm / t.coefficient.denominator());
        }
    }
    return c;
}

Poly<Rational> poly_from_dense(const std::vector<Rational>& c, const std::vector<std::string>& vars) {
    Poly<Rational> p(Rational(0), vars);
    // Whatever the constructor made from the 0 is dropped, so a table of zeros gives a polynomial
    // with no terms; the rest are added by increasing exponent.
    p.terms.clear();
    for (std::size_t e = 0; e < c.size(); ++e) {
        // The deadline is charged once per 4096 indices, zeros included, because skipped zeros
        // still walk the whole table.
        if (e % 4096 == 0) check_wall_clock_limit(4096);
        if (c[e].is_zero()) continue;
        Monomial m = Monomial::zeros(vars.size());
        m.set_exponent(0, static_cast<uint32_t>(e));
        p.add_term(std::move(m), Rational(c[e]));
    }
    return p;
}

template <>
Rational constant_term<Rational>(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        // The first term with total degree zero is returned; if there is none, the result is the
        // shared zero.
        if (t.monomial.degree64() == 0) return t.coefficient;
    }
    return shared_zero();
}

}  // namespace tovalix
