// Hilbert series by the pivot recursion on monomial ideals.
#include "algebra/ideals/hilbert.h"

#include <algorithm>
#include <limits>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

using Exps = ExponentVector;
using Sparse = SparseNumerator;

bool divides(const Exps& a, const Exps& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] > b[i]) return false;
    }
    return true;
}

uint64_t degree_of(const Exps& a) {
    uint64_t d = 0;
    for (uint32_t e : a) d += e;
    return d;
}

}  // namespace

void minimise_monomials(std::vector<ExponentVector>& gens) {
    std::sort(gens.begin(), gens.end(), [](const Exps& a, const Exps& b) {
        const uint64_t da = degree_of(a), db = degree_of(b);
        return da < db || (da == db && a < b);
    });
    gens.erase(std::unique(gens.begin(), gens.end()), gens.end());
    std::vector<Exps> kept;
    for (Exps& g : gens) {
        check_wall_clock_limit(kept.size());
        if (std::none_of(kept.begin(), kept.end(), [&](const Exps& k) { return divides(k, g); }))
            kept.push_back(std::move(g));
    }
    gens = std::move(kept);
}

Ideal monomial_ideal(std::vector<ExponentVector> gens, const std::vector<std::string>& vars,
                     MonomialOrderKind order) {
    std::sort(gens.begin(), gens.end(), std::greater<>());
    Ideal out;
    for (const ExponentVector& e : gens) {
        check_wall_clock_limit(vars.size());
        Poly<Rational> p;
        p.variables = vars;
        p.order_kind = order;
        p.add_term(Monomial(e), Rational(1));
        out.push_back(std::move(p));
    }
    return out;
}

namespace {

// The bytes one numerator term takes (the term and its limb), for the weighing.
constexpr std::size_t kBytesPerTerm = sizeof(NumeratorTerm) + 16;

// a + sign·t^shift·s, both sparse and ascending.
Sparse add_shifted(const Sparse& a, const Sparse& s, uint64_t shift, int sign) {
    check_wall_clock_limit(a.size() + s.size());
    require_memory(memory_product(a.size() + s.size(), kBytesPerTerm), "the Hilbert series numerator");
    Sparse out;
    out.reserve(a.size() + s.size());
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < s.size()) {
        const bool take_a = j == s.size() || (i < a.size() && a[i].exponent < s[j].exponent + shift);
        const bool take_s = i == a.size() || (j < s.size() && s[j].exponent + shift < a[i].exponent);
        NumeratorTerm t;
        if (take_a) {
            t = a[i++];
        } else {
            t.exponent = s[j].exponent + shift;
            t.coefficient = sign > 0 ? mpz_class(s[j].coefficient) : mpz_class(-s[j].coefficient);
            if (!take_s) t.coefficient += a[i++].coefficient;  // equal exponents
            ++j;
        }
        if (t.coefficient != 0) out.push_back(std::move(t));
    }
    return out;
}

Sparse times_one_minus(const Sparse& s, uint64_t d) { return add_shifted(s, s, d, -1); }

Sparse one() { return {NumeratorTerm{0, 1}}; }

// `nodes` counts the calls of one recursion, for the deadline poll.
Sparse numerator_of(std::vector<Exps> gens, std::size_t n, uint64_t& nodes) {
    if ((++nodes & 255) == 0) check_wall_clock_limit();
    minimise_monomials(gens);
    if (gens.empty()) return one();
    if (degree_of(gens.front()) == 0) return {};
    // pairwise coprime generators: a complete intersection of monomials
    std::vector<std::size_t> uses(n, 0);
    for (const Exps& g : gens) {
        for (std::size_t i = 0; i < n; ++i) uses[i] += g[i] != 0;
    }
    if (std::all_of(uses.begin(), uses.end(), [](std::size_t u) { return u <= 1; })) {
        Sparse s = one();
        for (const Exps& g : gens) s = times_one_minus(s, degree_of(g));
        return s;
    }
    // pivot x^e: x the variable shared by most generators, e the median of
    // its exponents in the generators that are not powers of x alone.  Those
    // exponents lie below that of the power of x in M (M is minimal), so
    // x^e is not in M and some generator is divided by x^e: both ideals
    // below strictly contain M, and the median halves the exponents in play
    // (a pivot x^1 recurses once per unit of a large exponent).
    const std::size_t x = static_cast<std::size_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
    std::vector<uint32_t> exponents;
    for (const Exps& g : gens) {
        if (g[x] != 0 && degree_of(g) != g[x]) exponents.push_back(g[x]);
    }
    std::nth_element(exponents.begin(), exponents.begin() + static_cast<std::ptrdiff_t>(exponents.size() / 2),
                     exponents.end());
    const uint32_t e = exponents[exponents.size() / 2];
    // both ideals below are about as large as this one, and every level of
    // the recursion holds its pair until both are done
    require_memory(memory_product(memory_product(2, gens.size() + 1), memory_product(n, sizeof(uint32_t)) + sizeof(Exps)),
                   "the Hilbert series' monomial ideals");
    check_wall_clock_limit(memory_product(gens.size(), n));
    std::vector<Exps> plus, colon;
    Exps pivot(n, 0);
    pivot[x] = e;
    plus.push_back(pivot);
    for (const Exps& g : gens) {
        if (g[x] < e) plus.push_back(g);
        Exps q = g;
        q[x] = q[x] > e ? q[x] - e : 0;
        colon.push_back(std::move(q));
    }
    const Sparse s = numerator_of(std::move(plus), n, nodes);
    return add_shifted(s, numerator_of(std::move(colon), n, nodes), e, +1);
}

// The leading exponent vectors (nvars entries) of the degrevlex basis of I.
std::vector<Exps> leading_exponents(const Ideal& I, std::size_t nvars) {
    const Ideal G = ideal_basis(I, DegRevLex);
    std::vector<Exps> out;
    if (!G.empty() && G.front().variables.size() > nvars) {
        throw Error(ErrorCode::kInvalidArgument, "Hilbert series: " + std::to_string(G.front().variables.size()) +
                                                     " variables in " + std::to_string(nvars));
    }
    for (const Poly<Rational>& g : G) {
        const Monomial m = leading_monomial(g);
        Exps e(nvars, 0);
        for (std::size_t i = 0; i < g.variables.size(); ++i) e[i] = m.exponent_or_zero(i);
        out.push_back(std::move(e));
    }
    return out;
}

int64_t to_int64(const mpz_class& v) {
    if (!mpz_fits_slong_p(v.get_mpz_t())) throw Error(ErrorCode::kResourceLimit, "Hilbert series: a coefficient passes 64 bits");
    return v.get_si();
}

}  // namespace

SparseNumerator hilbert_numerator_sparse(std::vector<std::vector<uint32_t>> monomials, std::size_t n) {
    for (auto& m : monomials) m.resize(n, 0);
    uint64_t nodes = 0;
    return numerator_of(std::move(monomials), n, nodes);
}

std::vector<mpz_class> hilbert_numerator(std::vector<std::vector<uint32_t>> monomials, std::size_t n) {
    const Sparse s = hilbert_numerator_sparse(std::move(monomials), n);
    if (s.empty()) return {0};
    const uint64_t degree = s.back().exponent;
    if (degree >= std::numeric_limits<std::size_t>::max() / sizeof(mpz_class))
        throw Error(ErrorCode::kResourceLimit, "Hilbert series: the numerator's degree is too large to list");
    require_memory(memory_product(degree + 1, sizeof(mpz_class)), "the Hilbert series numerator's coefficient list");
    std::vector<mpz_class> dense(degree + 1);
    for (const NumeratorTerm& t : s) dense[t.exponent] = t.coefficient;
    return dense;
}

SparseNumerator hilbert_numerator_of_ideal(const Ideal& I, std::size_t nvars) {
    return hilbert_numerator_sparse(leading_exponents(I, nvars), nvars);
}

RationalHilbertSeries hilbert_series_rational(const Ideal& I, std::size_t nvars) {
    RationalHilbertSeries out;
    for (const NumeratorTerm& t : hilbert_numerator_of_ideal(I, nvars))
        out.numerator.emplace_back(t.exponent, to_int64(t.coefficient));
    out.denominator_exponent = nvars;
    return out;
}

std::vector<uint64_t> hilbert_series_coefficients(const Ideal& I, std::size_t nvars, uint64_t max_degree) {
    if (max_degree >= std::numeric_limits<std::size_t>::max() / sizeof(mpz_class))
        throw Error(ErrorCode::kResourceLimit, "Hilbert function: too many degrees to list");
    require_memory(memory_product(max_degree + 1, sizeof(mpz_class) + sizeof(uint64_t)), "the Hilbert function's values");
    const Sparse s = hilbert_numerator_of_ideal(I, nvars);
    // multiply by 1/(1-t) nvars times, truncated at max_degree: prefix sums;
    // only the terms of degree at most max_degree count
    std::vector<mpz_class> h(max_degree + 1, 0);
    for (const NumeratorTerm& t : s) {
        if (t.exponent <= max_degree) h[t.exponent] = t.coefficient;
    }
    for (std::size_t r = 0; r < nvars; ++r) {
        check_wall_clock_limit(max_degree);
        for (std::size_t k = 1; k <= max_degree; ++k) h[k] += h[k - 1];
    }
    std::vector<uint64_t> out;
    out.reserve(h.size());
    for (const mpz_class& v : h) {
        if (sgn(v) < 0 || !mpz_fits_ulong_p(v.get_mpz_t()))
            throw Error(ErrorCode::kResourceLimit, "Hilbert function: a value passes 64 bits");
        out.push_back(v.get_ui());
    }
    return out;
}

HilbertInvariants hilbert_invariants(const SparseNumerator& numerator, std::size_t n) {
    HilbertInvariants out;
    if (numerator.empty()) return out;  // the unit ideal
    // binom(k, r) for every term, advanced from r to r + 1 in place:
    // binom(k, r+1) = binom(k, r)·(k - r)/(r + 1), exact
    std::vector<mpz_class> binomial(numerator.size(), 1);
    for (uint64_t r = 0;; ++r) {
        check_wall_clock_limit(numerator.size());
        mpz_class derivative = 0;
        for (std::size_t i = 0; i < numerator.size(); ++i) derivative += numerator[i].coefficient * binomial[i];
        if (derivative != 0) {
            out.degree = r % 2 == 0 ? derivative : mpz_class(-derivative);
            out.dimension = static_cast<long>(n) - static_cast<long>(r);
            return out;
        }
        // N != 0 has a finite order at t = 1, at most its degree
        if (r >= numerator.back().exponent)
            throw Error(ErrorCode::kInternalError, "Hilbert series: a nonzero numerator vanishes to every order");
        for (std::size_t i = 0; i < numerator.size(); ++i) {
            const uint64_t k = numerator[i].exponent;
            if (k <= r) {
                binomial[i] = 0;
                continue;
            }
            mpz_mul_ui(binomial[i].get_mpz_t(), binomial[i].get_mpz_t(), static_cast<unsigned long>(k - r));
            mpz_divexact_ui(binomial[i].get_mpz_t(), binomial[i].get_mpz_t(), static_cast<unsigned long>(r + 1));
        }
    }
}

HilbertInvariants hilbert_invariants(const std::vector<mpz_class>& numerator, std::size_t n) {
    Sparse s;
    for (std::size_t k = 0; k < numerator.size(); ++k) {
        if (numerator[k] != 0) s.push_back(NumeratorTerm{k, numerator[k]});
    }
    return hilbert_invariants(s, n);
}

uint64_t ideal_degree(const Ideal& I, std::size_t nvars) {
    const HilbertInvariants inv = hilbert_invariants(hilbert_numerator_of_ideal(I, nvars), nvars);
    if (!mpz_fits_ulong_p(inv.degree.get_mpz_t())) throw Error(ErrorCode::kResourceLimit, "degree: passes 64 bits");
    return inv.degree.get_ui();
}

}  // namespace tovalix
