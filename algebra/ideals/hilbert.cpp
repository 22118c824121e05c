// Hilbert series by the pivot recursion on monomial ideals.
#include "algebra/ideals/hilbert.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

using Exps = std::vector<uint32_t>;
using Series = std::vector<mpz_class>;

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

// Drops generators another one divides (equal ones kept once).
void minimise(std::vector<Exps>& gens) {
    std::sort(gens.begin(), gens.end(), [](const Exps& a, const Exps& b) {
        const uint64_t da = degree_of(a), db = degree_of(b);
        return da < db || (da == db && a < b);
    });
    gens.erase(std::unique(gens.begin(), gens.end()), gens.end());
    std::vector<Exps> kept;
    for (Exps& g : gens) {
        if (std::none_of(kept.begin(), kept.end(), [&](const Exps& k) { return divides(k, g); }))
            kept.push_back(std::move(g));
    }
    gens = std::move(kept);
}

void add_shifted(Series& acc, const Series& s, uint64_t shift, int sign) {
    if (acc.size() < s.size() + shift) acc.resize(s.size() + shift, 0);
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (sign > 0) {
            acc[k + shift] += s[k];
        } else {
            acc[k + shift] -= s[k];
        }
    }
}

Series times_one_minus(const Series& s, uint64_t d) {
    Series out = s;
    add_shifted(out, s, d, -1);
    return out;
}

// `nodes` counts the calls of one recursion, for the deadline poll.
Series numerator_of(std::vector<Exps> gens, std::size_t n, uint64_t& nodes) {
    if ((++nodes & 255) == 0) check_wall_clock_limit();
    minimise(gens);
    if (gens.empty()) return {1};
    if (degree_of(gens.front()) == 0) return {0};
    // pairwise coprime generators: a complete intersection of monomials
    std::vector<std::size_t> uses(n, 0);
    for (const Exps& g : gens) {
        for (std::size_t i = 0; i < n; ++i) uses[i] += g[i] != 0;
    }
    if (std::all_of(uses.begin(), uses.end(), [](std::size_t u) { return u <= 1; })) {
        Series s = {1};
        for (const Exps& g : gens) s = times_one_minus(s, degree_of(g));
        return s;
    }
    // pivot: the variable shared by most generators
    const std::size_t x = static_cast<std::size_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
    std::vector<Exps> plus, colon;
    Exps pure(n, 0);
    pure[x] = 1;
    plus.push_back(pure);
    for (const Exps& g : gens) {
        if (g[x] == 0) plus.push_back(g);
        Exps q = g;
        if (q[x] > 0) --q[x];
        colon.push_back(std::move(q));
    }
    Series s = numerator_of(std::move(plus), n, nodes);
    add_shifted(s, numerator_of(std::move(colon), n, nodes), 1, +1);
    return s;
}

void trim(Series& s) {
    while (s.size() > 1 && s.back() == 0) s.pop_back();
    if (s.empty()) s.push_back(0);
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

std::vector<mpz_class> hilbert_numerator(std::vector<std::vector<uint32_t>> monomials, std::size_t n) {
    for (auto& m : monomials) m.resize(n, 0);
    uint64_t nodes = 0;
    Series s = numerator_of(std::move(monomials), n, nodes);
    trim(s);
    return s;
}

std::vector<mpz_class> hilbert_numerator_of_ideal(const Ideal& I, std::size_t nvars) {
    return hilbert_numerator(leading_exponents(I, nvars), nvars);
}

RationalHilbertSeries hilbert_series_rational(const Ideal& I, std::size_t nvars) {
    const Series s = hilbert_numerator(leading_exponents(I, nvars), nvars);
    RationalHilbertSeries out;
    for (const mpz_class& c : s) out.numerator.push_back(to_int64(c));
    out.denominator_exponent = nvars;
    return out;
}

std::vector<uint64_t> hilbert_series_coefficients(const Ideal& I, std::size_t nvars, uint64_t max_degree) {
    const Series s = hilbert_numerator(leading_exponents(I, nvars), nvars);
    // multiply by 1/(1-t) nvars times, truncated at max_degree: prefix sums
    Series h(max_degree + 1, 0);
    for (std::size_t k = 0; k < s.size() && k <= max_degree; ++k) h[k] = s[k];
    for (std::size_t r = 0; r < nvars; ++r) {
        for (std::size_t k = 1; k <= max_degree; ++k) h[k] += h[k - 1];
        check_wall_clock_limit();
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

HilbertInvariants hilbert_invariants(const std::vector<mpz_class>& numerator, std::size_t n) {
    HilbertInvariants out;
    Series q = numerator;
    trim(q);
    if (q.size() == 1 && q[0] == 0) return out;  // the unit ideal
    std::size_t order = 0;
    for (;;) {
        mpz_class at_one = 0;
        for (const mpz_class& c : q) at_one += c;
        if (at_one != 0) {
            out.degree = at_one;
            break;
        }
        // q = (1-t)·q': q' holds the prefix sums
        for (std::size_t k = 1; k < q.size(); ++k) q[k] += q[k - 1];
        q.pop_back();
        ++order;
    }
    out.dimension = static_cast<long>(n) - static_cast<long>(order);
    return out;
}

uint64_t ideal_degree(const Ideal& I, std::size_t nvars) {
    const HilbertInvariants inv = hilbert_invariants(hilbert_numerator(leading_exponents(I, nvars), nvars), nvars);
    if (!mpz_fits_ulong_p(inv.degree.get_mpz_t())) throw Error(ErrorCode::kResourceLimit, "degree: passes 64 bits");
    return inv.degree.get_ui();
}

}  // namespace tovalix
