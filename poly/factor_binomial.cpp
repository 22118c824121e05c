#include "poly/factor_binomial.h"

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/cyclotomic_polynomial.h"
#include "poly/factor_univariate.h"

namespace tovalix {

namespace {

// The divisors of n by increasing size (n is a degree, so trial division up to
// its square root is immediate).
std::vector<uint64_t> binomial_divisors(uint64_t n) {
    std::vector<uint64_t> low, high;
    for (uint64_t d = 1; d * d <= n; ++d) {
        if (n % d != 0) continue;
        low.push_back(d);
        if (d * d != n) high.push_back(n / d);
    }
    low.insert(low.end(), high.rbegin(), high.rend());
    return low;
}

// The primes dividing n, increasing.
std::vector<uint64_t> prime_divisors(uint64_t n) {
    std::vector<uint64_t> primes;
    for (const auto& factor : factor_integer(mpz_class(static_cast<unsigned long>(n)))) {
        primes.push_back(factor.first.get_ui());
    }
    return primes;
}

// A term of a factor and the limbs of its coefficient's numerator and denominator.
constexpr std::size_t kFactorTermBytes = sizeof(PolyTerm<Rational>) + 4 * sizeof(mp_limb_t);

// The product of the primes that divide d.
uint64_t radical_of(uint64_t d, const std::vector<uint64_t>& primes) {
    uint64_t radical = 1;
    for (const uint64_t p : primes) {
        if (d % p == 0) radical *= p;
    }
    return radical;
}

// Φd(x) over `variables` (one), from the dense Φ_rad(d) with x^(d/rad(d)) for
// x: only its nonzero terms are made.
Poly<Rational> sparse_cyclotomic(uint64_t d, const std::vector<uint64_t>& primes,
                                 const std::vector<std::string>& variables) {
    const uint64_t radical = radical_of(d, primes);
    const uint64_t stride = d / radical;
    const std::vector<mpz_class> dense = cyclotomic_polynomial(radical);
    Poly<Rational> phi(Rational(0), variables);
    for (std::size_t i = 0; i < dense.size(); ++i) {
        if (i % 4096 == 0) check_wall_clock_limit(4096);
        if (sgn(dense[i]) == 0) continue;
        // i·stride is at most φ(d) <= n, an exponent f has already.
        phi.terms.push_back(PolyTerm<Rational>{Monomial{static_cast<uint32_t>(i * stride)}, Rational(dense[i])});
    }
    return phi;
}

// x^n - 1 (minus) or x^n + 1 as the product of its cyclotomic factors. Φd
// has at most φ(rad(d)) + 1 terms: the whole list is weighed by that before
// any factor is built.
std::vector<Poly<Rational>> cyclotomic_binomial_factors(uint64_t n, bool minus,
                                                        const std::vector<std::string>& variables) {
    const uint64_t m = minus ? n : 2 * n;
    const std::vector<uint64_t> primes = prime_divisors(m);
    std::vector<uint64_t> orders;
    std::size_t terms = 0;
    for (const uint64_t d : binomial_divisors(m)) {
        if (!minus && n % d == 0) continue;
        orders.push_back(d);
        terms += euler_phi(radical_of(d, primes)) + 1;
    }
    require_memory(memory_product(terms, kFactorTermBytes), "the cyclotomic factors' terms");
    std::vector<Poly<Rational>> out;
    for (const uint64_t d : orders) {
        check_wall_clock_limit(d);
        out.push_back(sparse_cyclotomic(d, primes, variables));
    }
    return out;
}

// The integer r >= 0 with r^p = m (m >= 0, p >= 1), or nothing.
std::optional<mpz_class> integer_root(const mpz_class& m, uint64_t p) {
    if (m <= 1 || p == 1) return m;
    // Only 0 and 1 are p-th powers below 2^p.
    if (p >= mpz_sizeinbase(m.get_mpz_t(), 2)) return std::nullopt;
    mpz_class root;
    if (mpz_root(root.get_mpz_t(), m.get_mpz_t(), static_cast<unsigned long>(p)) == 0) return std::nullopt;
    return root;
}

// True when m >= 0 is the p-th power of an integer.
bool is_integer_power(const mpz_class& m, uint64_t p) { return integer_root(m, p).has_value(); }

// True when num/den (den > 0, lowest terms) is the p-th power of a rational.
bool is_rational_power(const mpz_class& num, const mpz_class& den, uint64_t p) {
    if (p % 2 == 0 && num < 0) return false;
    return is_integer_power(abs(num), p) && is_integer_power(den, p);
}

// Capelli's criterion for a x^n + b = a (x^n - c), c = -b/a: irreducible over
// Q exactly when c is no p-th power in Q for a prime p | n, and, where 4 | n,
// c is not -4 s^4 for a rational s. With a > 0 and gcd(a, b) = 1, -b/a is in
// lowest terms, and b/a = 4 s^4 means b = 4u^4, a = v^4 (v odd) or b = u^4,
// a = 4w^4 (s = u/2w).
bool binomial_is_irreducible(uint64_t n, const mpz_class& a, const mpz_class& b) {
    const mpz_class c = -b;
    for (const uint64_t p : prime_divisors(n)) {
        if (is_rational_power(c, a, p)) return false;
    }
    if (n % 4 == 0 && b > 0) {
        const bool four_b = b % 4 == 0 && is_integer_power(b / 4, 4) && is_integer_power(a, 4);
        const bool four_a = a % 4 == 0 && is_integer_power(a / 4, 4) && is_integer_power(b, 4);
        if (four_b || four_a) return false;
    }
    return true;
}

}  // namespace

std::optional<Rational> real_rational_root(const Rational& c, uint64_t k) {
    if (k == 0) throw Error(ErrorCode::kInvalidArgument, "real_rational_root: the order 0");
    if (k % 2 == 0 && c.is_negative()) return std::nullopt;
    const std::optional<mpz_class> num = integer_root(abs(c.numerator()), k);
    if (!num) return std::nullopt;
    const std::optional<mpz_class> den = integer_root(c.denominator(), k);
    if (!den) return std::nullopt;
    const Rational r = Rational(*num) / Rational(*den);
    return c.is_negative() ? -r : r;
}

std::optional<std::vector<Poly<Rational>>> factor_binomial_by_terms(const Poly<Rational>& f) {
    if (f.terms.size() != 2 || f.variables.size() != 1) {
        throw Error(ErrorCode::kInvalidArgument, "factor_binomial_by_terms: not a binomial in one variable");
    }
    // Terms by increasing degree: b x^0, then a x^n.
    const PolyTerm<Rational>& low = f.terms[0];
    const PolyTerm<Rational>& high = f.terms[1];
    const uint64_t n = high.monomial.exponent_or_zero(0);
    if (low.monomial.exponent_or_zero(0) != 0 || n == 0 || !low.coefficient.is_integer() ||
        !high.coefficient.is_integer() || sgn(high.coefficient.numerator()) <= 0) {
        throw Error(ErrorCode::kInvalidArgument, "factor_binomial_by_terms: not of the form a x^n + b with a > 0");
    }
    const mpz_class& a = high.coefficient.numerator();
    const mpz_class& b = low.coefficient.numerator();
    if (a == 1 && (b == 1 || b == -1)) return cyclotomic_binomial_factors(n, b == -1, f.variables);
    if (binomial_is_irreducible(n, a, b)) return std::vector<Poly<Rational>>{f};
    // v^2 x^n - u^2 = (v x^(n/2) - u)(v x^(n/2) + u): two binomials of the
    // same kind (gcd(u, v) = 1 as gcd(a, b) = 1), whose factors are f's.
    if (n % 2 == 0 && b < 0 && mpz_perfect_square_p(a.get_mpz_t()) != 0 &&
        mpz_perfect_square_p(mpz_class(-b).get_mpz_t()) != 0) {
        const mpz_class v = sqrt(a), u = sqrt(mpz_class(-b));
        std::vector<Poly<Rational>> out;
        for (const mpz_class& constant : {mpz_class(-u), u}) {
            Poly<Rational> half(Rational(0), f.variables);
            half.terms.push_back(PolyTerm<Rational>{Monomial{0u}, Rational(constant)});
            half.terms.push_back(PolyTerm<Rational>{Monomial{static_cast<uint32_t>(n / 2)}, Rational(v)});
            std::optional<std::vector<Poly<Rational>>> part = factor_binomial_by_terms(half);
            if (!part) return std::nullopt;
            out.insert(out.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
        }
        return out;
    }
    return std::nullopt;
}

std::vector<Poly<Rational>> factor_sparse_binomial(const Poly<Rational>& f) {
    if (f.terms.size() != 2) {
        throw Error(ErrorCode::kInvalidArgument, "factor_sparse_binomial: not a polynomial of two terms");
    }
    const std::size_t nvars = f.variables.size();
    const Monomial& a = f.terms[0].monomial;
    const Monomial& b = f.terms[1].monomial;
    uint64_t g = 0;
    for (std::size_t i = 0; i < nvars; ++i) {
        const uint32_t ea = a.exponent_or_zero(i), eb = b.exponent_or_zero(i);
        if (ea != 0 && eb != 0) {
            throw Error(ErrorCode::kInvalidArgument, "factor_sparse_binomial: a variable divides both terms");
        }
        g = std::gcd(g, static_cast<uint64_t>(ea + eb));
    }
    if (g == 0) throw Error(ErrorCode::kInvalidArgument, "factor_sparse_binomial: a constant polynomial");
    // c1 t^g + c2 in one variable.
    Poly<Rational> h(Rational(0), {"t"});
    h.add_term(Monomial::zeros(1), f.terms[0].coefficient);
    h.add_term(Monomial{static_cast<uint32_t>(g)}, f.terms[1].coefficient);
    std::vector<Poly<Rational>> out;
    for (const Poly<Rational>& q : factor_univariate_impl(h)) {
        uint32_t d = 0;
        for (const auto& t : q.terms) d = std::max(d, t.monomial.exponent_or_zero(0));
        if (d == 0) continue;
        // v^d q(u/v): the term t^k of q becomes u^k v^(d-k), u = X^(b/g) as
        // b belongs to t^g above, v = X^(a/g).
        Poly<Rational> Q = f.empty_like();
        for (const auto& t : q.terms) {
            check_wall_clock_limit(nvars);
            const uint64_t k = t.monomial.exponent_or_zero(0);
            Monomial m = Monomial::zeros(nvars);
            for (std::size_t i = 0; i < nvars; ++i) {
                const uint64_t e = (b.exponent_or_zero(i) / g) * k + (a.exponent_or_zero(i) / g) * (d - k);
                m.set_exponent(i, static_cast<uint32_t>(e));
            }
            Q.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient});
        }
        Q.normalize_terms();
        out.push_back(std::move(Q));
    }
    return out;
}

}  // namespace tovalix
