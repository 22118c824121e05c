// Hilbert polynomial, multiplicity and function values from the rational form.
#include "algebra/ideals/hilbert_polynomial.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <string>

#include "algebra/ideals/hilbert.h"
#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// The terms of N(t), sparse, ascending powers of t.
SparseNumerator numerator_terms(const HilbertSeriesResult& s) {
    SparseNumerator c;
    for (const PolyTerm<Rational>& term : s.numerator.terms) {
        if (!term.coefficient.is_integer())
            throw Error(ErrorCode::kInvalidArgument, "Hilbert series: the numerator has a non-integral coefficient");
        if (term.coefficient.is_zero()) continue;
        c.push_back(NumeratorTerm{term.monomial.exponent_or_zero(0), term.coefficient.numerator()});
    }
    // a Poly's terms have distinct powers: sorting is all they need
    std::sort(c.begin(), c.end(), [](const NumeratorTerm& a, const NumeratorTerm& b) { return a.exponent < b.exponent; });
    return c;
}

}  // namespace

HilbertSeriesResult hilbert_series(const Ideal& generators) {
    const std::size_t n = ideal_variables({&generators}).size();
    HilbertSeriesResult out;
    out.denominator_power = static_cast<uint32_t>(n);
    out.numerator.variables = {"t"};
    for (const NumeratorTerm& t : hilbert_numerator_of_ideal(generators, n)) {
        if (t.exponent > std::numeric_limits<uint32_t>::max())
            throw Error(ErrorCode::kResourceLimit, "Hilbert series: a power of t passes 32 bits");
        out.numerator.add_term(Monomial({static_cast<uint32_t>(t.exponent)}), Rational(t.coefficient));
    }
    return out;
}

std::string hilbert_series_to_string(const HilbertSeriesResult& series) {
    std::string s = series.numerator.to_string();
    if (series.denominator_power != 0) s += " / (1-t)^" + std::to_string(series.denominator_power);
    return s;
}

HilbertSeriesResult make_hilbert_series(const std::vector<std::vector<uint32_t>>& degree_lists, uint32_t power) {
    HilbertSeriesResult out;
    out.denominator_power = power;
    out.numerator.variables = {"t"};
    for (std::size_t i = 0; i < degree_lists.size(); ++i) {
        for (uint32_t e : degree_lists[i]) out.numerator.add_term(Monomial({e}), Rational(i % 2 == 0 ? 1L : -1L));
    }
    return out;
}

mpz_class hilbert_series_multiplicity(const HilbertSeriesResult& series) {
    return hilbert_invariants(numerator_terms(series), series.denominator_power).degree;
}

Poly<Rational> hilbert_series_polynomial(const HilbertSeriesResult& series) {
    Poly<Rational> result;
    result.variables = {"d"};
    const uint32_t K = series.denominator_power;
    if (K == 0) return result;  // R/I has finite length
    // The coefficient of t^a in t^j/(1-t)^K is binom(a - j + K - 1, K - 1) =
    // (a-j+1)(a-j+2)...(a-j+K-1)/(K-1)!, a polynomial in a that is exact for
    // a >= j - K + 1; summed over the terms c_j t^j of N it is P, exact from
    // the degree of N on.  Read off N directly (no expansion of N/(1-t)^r):
    // the top coefficients cancel to the dimension's, all of them when R/I
    // has finite length.
    mpz_class factorial = 1;
    for (uint32_t i = 2; i < K; ++i) factorial *= i;
    std::vector<mpz_class> sum(K, 0);  // ascending powers of d, times (K-1)!
    for (const NumeratorTerm& term : numerator_terms(series)) {
        check_wall_clock_limit(uint64_t{K} * K);
        const mpz_class j(static_cast<unsigned long>(term.exponent));
        // coefficients of prod_{X=1}^{K-1} (d + X - j), ascending powers of d
        std::vector<mpz_class> p = {1};
        for (uint32_t X = 1; X < K; ++X) {
            const mpz_class shift = mpz_class(X) - j;
            std::vector<mpz_class> next(p.size() + 1, 0);
            for (std::size_t k = 0; k < p.size(); ++k) {
                next[k + 1] += p[k];
                next[k] += p[k] * shift;
            }
            p = std::move(next);
        }
        for (std::size_t k = 0; k < p.size(); ++k) sum[k] += p[k] * term.coefficient;
    }
    for (std::size_t k = 0; k < sum.size(); ++k) {
        if (sum[k] != 0) result.add_term(Monomial({static_cast<uint32_t>(k)}), Rational(sum[k], factorial));
    }
    return result;
}

mpz_class hilbert_series_value(const HilbertSeriesResult& series, uint64_t degree) {
    const uint64_t K = series.denominator_power;
    mpz_class sum = 0;
    for (const NumeratorTerm& t : numerator_terms(series)) {
        if (t.exponent > degree) break;
        if (K == 0) {
            if (t.exponent == degree) sum += t.coefficient;
            continue;
        }
        mpz_class b;
        const uint64_t top = degree - t.exponent + K - 1;
        if (top < degree - t.exponent || top > ULONG_MAX)
            throw Error(ErrorCode::kResourceLimit, "Hilbert function: degree too large");
        mpz_bin_uiui(b.get_mpz_t(), static_cast<unsigned long>(top), static_cast<unsigned long>(K - 1));
        sum += t.coefficient * b;
    }
    return sum;
}

mpz_class ideal_multiplicity(const Ideal& generators) { return hilbert_series_multiplicity(hilbert_series(generators)); }

Poly<Rational> hilbert_polynomial(const Ideal& generators) { return hilbert_series_polynomial(hilbert_series(generators)); }

mpz_class hilbert_function(const Ideal& generators, uint64_t degree) {
    return hilbert_series_value(hilbert_series(generators), degree);
}

}  // namespace tovalix
