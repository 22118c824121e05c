// Hilbert polynomial, multiplicity and function values from the rational form.
#include "algebra/ideals/hilbert_polynomial.h"

#include "algebra/ideals/hilbert.h"
#include "base/error.h"

namespace tovalix {

namespace {

// The coefficients of N(t), index = power of t.
std::vector<mpz_class> numerator_coefficients(const HilbertSeriesResult& s) {
    std::vector<mpz_class> c;
    for (const PolyTerm<Rational>& term : s.numerator.terms) {
        const uint32_t e = term.monomial.exponent_or_zero(0);
        if (!term.coefficient.is_integer())
            throw Error(ErrorCode::kInvalidArgument, "Hilbert series: the numerator has a non-integral coefficient");
        if (c.size() <= e) c.resize(e + 1, 0);
        c[e] += term.coefficient.numerator();
    }
    return c;
}

// N = (1-t)^r Q with Q(1) != 0 (or N = 0): Q and r.
std::vector<mpz_class> deflate(std::vector<mpz_class> q, uint32_t& r) {
    r = 0;
    while (!q.empty() && q.back() == 0) q.pop_back();
    if (q.empty()) return q;
    for (;;) {
        mpz_class at_one = 0;
        for (const mpz_class& v : q) at_one += v;
        if (at_one != 0) return q;
        for (std::size_t k = 1; k < q.size(); ++k) q[k] += q[k - 1];
        q.pop_back();
        ++r;
    }
}

}  // namespace

HilbertSeriesResult hilbert_series(const Ideal& generators) {
    const std::size_t n = ideal_variables({&generators}).size();
    HilbertSeriesResult out;
    out.denominator_power = static_cast<uint32_t>(n);
    const std::vector<mpz_class> c = hilbert_numerator_of_ideal(generators, n);
    out.numerator.variables = {"t"};
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k] != 0) out.numerator.add_term(Monomial({static_cast<uint32_t>(k)}), Rational(c[k]));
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
    uint32_t r = 0;
    const std::vector<mpz_class> q = deflate(numerator_coefficients(series), r);
    mpz_class at_one = 0;
    for (const mpz_class& v : q) at_one += v;
    return at_one;
}

Poly<Rational> hilbert_series_polynomial(const HilbertSeriesResult& series) {
    uint32_t r = 0;
    const std::vector<mpz_class> q = deflate(numerator_coefficients(series), r);
    Poly<Rational> result;
    result.variables = {"d"};
    if (q.empty() || r >= series.denominator_power) return result;  // finite length: eventually 0
    // N/(1-t)^K = Q/(1-t)^D, and the coefficient of t^a in t^j/(1-t)^D is
    // binom(a - j + D - 1, D - 1) = (a-j+1)(a-j+2)...(a-j+D-1)/(D-1)! for a >= j - D + 1.
    const uint32_t D = series.denominator_power - r;
    mpz_class factorial = 1;
    for (uint32_t i = 2; i < D; ++i) factorial *= i;
    for (std::size_t j = 0; j < q.size(); ++j) {
        if (q[j] == 0) continue;
        // coefficients of prod_{X=1}^{D-1} (d + X - j), ascending powers of d
        std::vector<mpz_class> p = {1};
        for (uint32_t X = 1; X < D; ++X) {
            const mpz_class shift = mpz_class(X) - mpz_class(static_cast<unsigned long>(j));
            std::vector<mpz_class> next(p.size() + 1, 0);
            for (std::size_t k = 0; k < p.size(); ++k) {
                next[k + 1] += p[k];
                next[k] += p[k] * shift;
            }
            p = std::move(next);
        }
        for (std::size_t k = 0; k < p.size(); ++k) {
            if (p[k] == 0) continue;
            result.add_term(Monomial({static_cast<uint32_t>(k)}), Rational(mpz_class(p[k] * q[j]), mpz_class(factorial)));
        }
    }
    return result;
}

mpz_class hilbert_series_value(const HilbertSeriesResult& series, uint64_t degree) {
    const std::vector<mpz_class> c = numerator_coefficients(series);
    const uint64_t K = series.denominator_power;
    mpz_class sum = 0;
    for (std::size_t j = 0; j < c.size() && j <= degree; ++j) {
        if (c[j] == 0) continue;
        if (K == 0) {
            if (j == degree) sum += c[j];
            continue;
        }
        mpz_class b;
        const uint64_t top = degree - j + K - 1;
        if (top > ULONG_MAX) throw Error(ErrorCode::kResourceLimit, "Hilbert function: degree too large");
        mpz_bin_uiui(b.get_mpz_t(), static_cast<unsigned long>(top), static_cast<unsigned long>(K - 1));
        sum += c[j] * b;
    }
    return sum;
}

mpz_class ideal_multiplicity(const Ideal& generators) { return hilbert_series_multiplicity(hilbert_series(generators)); }

Poly<Rational> hilbert_polynomial(const Ideal& generators) { return hilbert_series_polynomial(hilbert_series(generators)); }

mpz_class hilbert_function(const Ideal& generators, uint64_t degree) {
    return hilbert_series_value(hilbert_series(generators), degree);
}

}  // namespace tovalix
