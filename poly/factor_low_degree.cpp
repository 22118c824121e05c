/*
 * Splits polynomials of degree 2 and 3 over the rationals exactly. factor_cubic looks for a
 * rational root among the candidates of the rational root test, which are built from
 * positive_divisors of the constant and leading coefficients. It divides off x - r and hands the
 * monic quadratic cofactor to factor_quadratic, which takes its roots from the discriminant when
 * that is a rational square. Trial division and the candidate count are both capped, and each
 * raises a resource-limit Error rather than run long.
 */
#include "poly/factor_low_degree.h"

#include <algorithm>
#include <string>

#include "base/error.h"
#include "numbertheory/integer_sqrt.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_mul.h"
#include "poly/poly_predicates.h"

namespace tovalix {

namespace {

// Coefficients of degree 0, 1, 2 of a univariate polynomial.
struct Quadratic {
    Rational a, b, c;
};

// Picks coefficients by total degree, so it assumes a univariate f; a degree with no term leaves
// its field default-constructed.
Quadratic quadratic_coefficients(const Poly<Rational>& f) {
    Quadratic q;
    for (const auto& t : f.terms) {
        switch (t.monomial.total_degree()) {
            case 2: q.a = t.coefficient; break;
            case 1: q.b = t.coefficient; break;
            case 0: q.c = t.coefficient; break;
            default: break;
        }
    }
    return q;
}

}  // namespace

const mpz_class& divisor_search_limit() {
    static const mpz_class limit("1000000000000");
    return limit;
}

std::vector<Poly<Rational>> factor_quadratic(const Poly<Rational>& f) {
    const Quadratic q = quadratic_coefficients(f);
    // Without an x^2 term f is not a quadratic and is returned whole.
    if (q.a.is_zero()) return {f};
    const std::optional<Rational> root = rational_sqrt(q.b * q.b - Rational(4) * q.a * q.c);
    if (!root) return {f};
    const Rational& s = *root;
    const Rational two_a = Rational(2) * q.a;
    // The two factors multiply to f / a. For 4x^2 - 1 the discriminant is 16 and s = 4, so the
    // roots are 1/2 and -1/2.
    std::vector<Poly<Rational>> out{linear_factor((-q.b + s) / two_a, f), linear_factor((-q.b - s) / two_a, f)};
    if (q.a.is_one()) return out;
    // Scaling both factors by t, with t^2 = a, restores f: t = 2 gives (2x - 1)(2x + 1). Otherwise
    // a is kept as a constant entry.
    if (const std::optional<Rational> t = rational_sqrt(q.a)) {
        const Poly<Rational> scale(*t, f.variables);
        for (auto& g : out) g = scale * g;
    } else {
        out.emplace_back(q.a, f.variables);
    }
    return out;
}

std::vector<Poly<Rational>> factor_cubic(const Poly<Rational>& f) {
    const Rational l = leading_coefficient(f);
    const Poly<Rational> q = make_monic(f);
    Poly<Rational> L;
    // A zero constant term means x divides f, so 0 is a root without building any candidates.
    if (constant_term<Rational>(q).is_zero()) {
        L = linear_factor(Rational(0), f);
    } else {
        bool found = false;
        // The candidates come from f but are tested on the monic q, which has the same roots. They
        // ascend, so the smallest rational root is taken.
        for (const Rational& r : rational_root_candidates(f)) {
            if (evaluate_univariate(q, r).is_zero()) {
                L = linear_factor(r, f);
                found = true;
                break;
            }
        }
        if (!found) return {f};
    }
    // l*(x - r) times the monic cofactor gives l*q = f. The cofactor is monic, so factor_quadratic
    // adds no constant entry.
    std::vector<Poly<Rational>> out{Poly<Rational>(l, f.variables) * L};
    for (auto& g : factor_quadratic(quotient_univariate(q, L))) out.push_back(std::move(g));
    return out;
}

std::vector<Rational> rational_root_candidates(const Poly<Rational>& f) {
    if (is_constant_polynomial(f)) return {};
    // The test speaks of an integer polynomial: with rational coefficients the
    // denominators would otherwise be lost (x^3 - 1/8 has the root 1/2).
    const Poly<Rational> g = primitive_part<Rational>(f);
    const Rational c0 = constant_term<Rational>(g);
    if (c0.is_zero()) return {Rational(0)};
    const std::vector<mpz_class> A = positive_divisors(integer_abs(c0.numerator()));
    const std::vector<mpz_class> B = positive_divisors(integer_abs(leading_coefficient(g).numerator()));
    // The limit is checked before any pair is formed, so it also bounds the size of the output.
    if (A.size() * B.size() > kRationalRootCandidatePairLimit) {
        throw Error(ErrorCode::kResourceLimit, "factor: too many rational root candidates (" +
                                                   std::to_string(A.size() * B.size()) + " pairs)");
    }
    std::vector<Rational> out;
    out.reserve(2 * A.size() * B.size());
    for (const mpz_class& a : A) {
        for (const mpz_class& b : B) {
            Rational r(a, b);
            out.push_back(-r);
            out.push_back(std::move(r));
        }
    }
    std::sort(out.begin(), out.end());
    // Different pairs can give the same value, such as 2/2 and 1/1, so equal neighbours are
    // dropped after sorting.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<mpz_class> positive_divisors(const mpz_class& n) {
    if (sgn(n) <= 0) return {};
    if (n > divisor_search_limit()) {
        throw Error(ErrorCode::kResourceLimit,
                    "factor: " + n.get_str() + " is too large for a list of divisors by trial division");
    }
    std::vector<mpz_class> small, large;
    const mpz_class root = integer_sqrt_floor(n);
    // Each divisor q up to the square root pairs with n / q above it. For n = 12, small becomes
    // [1, 2, 3] and large [12, 6, 4], which is appended reversed to keep the order ascending.
    for (mpz_class q = 1; q <= root; ++q) {
        if (mpz_divisible_p(n.get_mpz_t(), q.get_mpz_t()) == 0) continue;
        small.push_back(q);
        mpz_class other = n / q;
        // Keeps a square root, such as 3 of 9, from appearing twice.
        if (other != q) large.push_back(std::move(other));
    }
    small.insert(small.end(), large.rbegin(), large.rend());
    return small;
}

Poly<Rational> linear_factor(const Rational& r, const Poly<Rational>& like) {
    Poly<Rational> x(std::size_t{0}, like.variables);
    if (r.is_zero()) return x;
    return x - Poly<Rational>(r, like.variables);
}

Monomial single_exponent_monomial(uint32_t e) { return Monomial{e}; }

}  // namespace tovalix
