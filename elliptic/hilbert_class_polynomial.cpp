// The Hilbert class polynomial from the values of j at the CM points.
#include "elliptic/hilbert_class_polynomial.h"

#include <cmath>
#include <cstdint>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "elliptic/modular_values.h"
#include "numbertheory/quadratic_forms.h"

namespace tovalix {

namespace {

struct ReducedForm {
    int64_t a, b;
};

// Coefficients of prod (X - r) from the leading one down, in MPFR.
std::vector<ComplexBigFloat> product_of_linear_factors(const std::vector<ComplexBigFloat>& roots, std::size_t prec) {
    std::vector<ComplexBigFloat> poly{{BigFloat(1L, prec), BigFloat(prec)}};
    for (const ComplexBigFloat& r : roots) {
        check_wall_clock_limit(poly.size());
        std::vector<ComplexBigFloat> next(poly.size() + 1, ComplexBigFloat{BigFloat(prec), BigFloat(prec)});
        for (std::size_t k = 0; k < poly.size(); ++k) {
            next[k] = complex_add(next[k], poly[k]);
            next[k + 1] = complex_sub(next[k + 1], complex_mul(poly[k], r));
        }
        poly = std::move(next);
    }
    return poly;
}

// The nearest integer to x when it lies within 1/4 of one.
bool nearest_integer(const BigFloat& x, mpz_class& n) {
    if (!x.is_finite()) return false;
    mpfr_get_z(n.get_mpz_t(), x.get(), MPFR_RNDN);
    BigFloat diff = x - BigFloat(Rational(n), x.precision());
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    return mpfr_cmp_d(diff.get(), 0.25) < 0;
}

}  // namespace

std::vector<mpz_class> hilbert_class_polynomial(const mpz_class& D) {
    if (D >= 0 || !is_form_discriminant(D)) {
        throw Error(ErrorCode::kInvalidArgument, "D must be a negative discriminant (0 or 1 mod 4), not " + D.get_str());
    }
    std::vector<ReducedForm> forms;
    for_each_reduced_form(D, [&](int64_t a, int64_t b, int64_t) { forms.push_back({a, b}); });
    // |j(τ)| < e^(2π Im τ) + 2079 <= 2^12 e^(2π Im τ) with Im τ = sqrt|D|/(2a):
    // the sum over the roots bounds log2 of every coefficient of the
    // product; guard bits cover the h-fold sums of its roundings.
    const double root = std::sqrt(-D.get_d());
    double bits = 64.0 + 2.0 * std::log2(static_cast<double>(forms.size()) + 1.0);
    for (const ReducedForm& f : forms) bits += M_PI * root / static_cast<double>(f.a) / M_LN2 + 12.0;
    std::size_t prec = static_cast<std::size_t>(bits);
    for (int attempt = 0; attempt < 4; ++attempt, prec *= 2) {
        // The roots, the product and the next product hold about 3(h + 1)
        // complex numbers of prec bits each: past the budget (|D| near 10^10
        // and beyond) the product could only thrash, and a single j at
        // millions of bits would not even reach the next deadline check.
        require_memory(memory_product(forms.size() + 2, 6 * (prec / 8 + 32)), "the Hilbert class polynomial");
        const BigFloat sqrt_n = sqrt(BigFloat(Rational(mpz_class(-D)), prec + 32));
        std::vector<ComplexBigFloat> roots;
        roots.reserve(forms.size());
        for (const ReducedForm& f : forms) {
            check_wall_clock_limit();
            const BigFloat two_a(2 * static_cast<long>(f.a), prec + 32);
            const ComplexBigFloat tau{BigFloat(static_cast<long>(-f.b), prec + 32) / two_a, sqrt_n / two_a};
            roots.push_back(klein_j_at(tau, prec + 32));
        }
        const std::vector<ComplexBigFloat> poly = product_of_linear_factors(roots, prec + 32);
        std::vector<mpz_class> coefficients(poly.size());
        bool exact = true;
        mpz_class im;
        for (std::size_t k = 0; k < poly.size() && exact; ++k) {
            exact = nearest_integer(poly[k].re, coefficients[k]) && nearest_integer(poly[k].im, im) && im == 0;
        }
        if (exact) return coefficients;
    }
    throw Error(ErrorCode::kPrecisionLoss, "the Hilbert class polynomial of " + D.get_str() +
                                              " did not round to integers at any precision tried");
}

}  // namespace tovalix
