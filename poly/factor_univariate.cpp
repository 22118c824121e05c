#include "poly/factor_univariate.h"

#include <algorithm>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/factor_low_degree.h"
#include "poly/factor_multivariate.h"
#include "poly/factor_zassenhaus.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "poly/poly_predicates.h"

namespace tovalix {

namespace {

// Integer coefficients of a univariate polynomial whose coefficients are integers.
IntCoeffs to_dense(const Poly<Rational>& f) {
    IntCoeffs a;
    for (const auto& t : f.terms) {
        const uint32_t e = t.monomial.exponent_or_zero(0);
        if (a.size() <= e) a.resize(e + 1, 0);
        a[e] = t.coefficient.numerator();
    }
    return a;
}

// Degree first, then the coefficients from the constant term up.
bool dense_less(const IntCoeffs& a, const IntCoeffs& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int c = cmp(a[i], b[i]);
        if (c != 0) return c < 0;
    }
    return false;
}

// A cubic's rational roots are searched among the divisors of its end
// coefficients only while both stay at most this bound: there a split cubic
// comes apart three times faster than by the modular method and an irreducible
// one costs a few microseconds more; beyond it the divisor lists make the
// search slower than the modular method (poly_low_degree_factor_bench).
constexpr long kCubicEndCoefficientBound = 1000;

// Degree 2 always and degree 3 with small end coefficients split faster by the
// quadratic formula and one rational root than by the modular method; false
// when f is not such a case.
bool factor_low_degree_dense(const IntCoeffs& f, std::vector<IntCoeffs>* out) {
    if (f.size() == 4) {
        const mpz_class bound(kCubicEndCoefficientBound);
        if (integer_abs(f[0]) > bound || integer_abs(f[3]) > bound) return false;
    } else if (f.size() != 3) {
        return false;
    }
    const Poly<Rational> g = univariate_from_integers(f, {"x"});
    for (const Poly<Rational>& h : f.size() == 3 ? factor_quadratic(g) : factor_cubic(g)) {
        if (is_constant_polynomial(h)) continue;
        Poly<Rational> k = primitive_part<Rational>(h);
        if (leading_coefficient(k).is_negative()) k = -k;
        out->push_back(to_dense(k));
    }
    return true;
}

// Irreducible factors of a primitive square-free polynomial in x_0 with positive leading coefficient.
std::vector<IntCoeffs> factor_primitive_square_free(IntCoeffs f) {
    std::vector<IntCoeffs> out;
    if (f.size() >= 2 && sgn(f[0]) == 0) {
        out.push_back(IntCoeffs{0, 1});
        f.erase(f.begin());
    }
    if (f.size() >= 2 && !factor_low_degree_dense(f, &out)) {
        std::vector<IntCoeffs> rest = factor_square_free_integer(f);
        out.insert(out.end(), rest.begin(), rest.end());
    }
    std::sort(out.begin(), out.end(), dense_less);
    return out;
}

}  // namespace

bool is_square_free(const Poly<Rational>& f) {
    if (is_constant_polynomial(f)) return true;
    const Poly<Rational> d = derivative<Rational>(f);
    if (d.is_zero()) return false;
    return total_degree(univariate_gcd(f, d)) == 0;
}

std::vector<std::pair<Poly<Rational>, int>> square_free_factorization(const Poly<Rational>& f) {
    std::vector<std::pair<Poly<Rational>, int>> out;
    if (f.is_zero()) return out;
    if (is_constant_polynomial(f)) {
        out.emplace_back(f, 1);
        return out;
    }
    const Poly<Rational> P = primitive_part<Rational>(f);
    const Poly<Rational> D = derivative<Rational>(P);
    if (D.is_zero()) {
        out.emplace_back(P, 1);
        return out;
    }
    // Musser's scheme; each pass removes one from every multiplicity, so the
    // loop ends after at most deg f passes.
    Poly<Rational> a = univariate_gcd(P, D);
    Poly<Rational> b = quotient_univariate(P, a);
    for (int i = 1; !is_constant_polynomial(b); ++i) {
        check_wall_clock_limit();
        Poly<Rational> y = univariate_gcd(b, a);
        Poly<Rational> z = quotient_univariate(b, y);
        if (!is_constant_polynomial(z)) {
            Poly<Rational> zz = primitive_part<Rational>(z);
            if (leading_coefficient(zz).is_negative()) zz = -zz;
            out.emplace_back(std::move(zz), i);
        }
        b = std::move(y);
        if (!is_constant_polynomial(b)) a = quotient_univariate(a, b);
    }
    return out;
}

std::vector<Poly<Rational>> factor_univariate(const Poly<Rational>& f) { return factor_univariate_impl(f); }

std::vector<Poly<Rational>> factor_univariate_impl(const Poly<Rational>& f) {
    if (is_constant_polynomial(f)) return {f};
    const std::vector<std::size_t> used = occurring_variables(f);
    if (used.size() > 1) {
        throw Error(ErrorCode::kNotImplemented, "factor: multivariate factorisation not available yet");
    }
    if (f.variables.size() != 1) {
        const std::vector<std::string> one{f.variables[used.front()]};
        std::vector<Poly<Rational>> list = factor_univariate_impl(change_variables(f, one));
        for (auto& g : list) g = change_variables(g, f.variables);
        return list;
    }
    const bool negative = leading_coefficient(f).is_negative();
    const Rational c = content<Rational>(f);
    std::vector<Poly<Rational>> out;
    for (const auto& [part, k] : square_free_factorization(f)) {
        for (const IntCoeffs& g : factor_primitive_square_free(to_dense(part))) {
            const Poly<Rational> h = univariate_from_integers(g, f.variables);
            for (int j = 0; j < k; ++j) out.push_back(h);
        }
    }
    if (!c.is_one()) out.emplace_back(c, f.variables);
    if (negative) out.emplace_back(Rational(-1), f.variables);
    return out;
}

std::vector<Poly<Rational>> factor_polynomial(const Poly<Rational>& f) {
    if (occurring_variables(f).size() > 1) return factor_multivariate(f);
    return factor_univariate_impl(f);
}

}  // namespace tovalix
