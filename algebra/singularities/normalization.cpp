#include "algebra/singularities/normalization.h"

#include <algorithm>
#include <string>

#include "algebra/ideals/decomposition.h"
#include "algebra/ideals/dimension.h"
#include "algebra/ideals/ideal_ring.h"
#include "algebra/groebner/syzygies.h"
#include "algebra/ideals/quotient.h"
#include "algebra/singularities/plane_curves.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// The sums g_i + k*g_j, k = 1..kSumsTried, tried when no generator of the
// test ideal is a non-zerodivisor: a generic combination is one, and the bad
// k for a pair are at most as many as f has irreducible factors.
constexpr long kSumsTried = 16;

Poly<Rational> onto(const Poly<Rational>& p, const std::vector<std::string>& variables) {
    if (p.is_zero()) {
        Poly<Rational> z(Rational(0), variables);
        z.order_kind = DegRevLex;
        return z;
    }
    return ideal_over({p}, variables, DegRevLex).front();
}

Ideal onto(const Ideal& I, const std::vector<std::string>& variables) { return ideal_over(I, variables, DegRevLex); }

// A ring on the way to the normalization: Q[vars]/relations inside the total
// ring of fractions of Q[x]/(f), with the non-zerodivisor d and the test
// ideal J0 (the radical of the singular locus of Q[x]/(f)) carried over.
struct Presentation {
    std::vector<std::string> variables;
    Ideal relations;
    Poly<Rational> d;
    Ideal test;
    std::vector<std::pair<Poly<Rational>, Poly<Rational>>> values;  // over the input's variables
    std::vector<std::string> input_variables;

    void extend(const std::string& name, std::pair<Poly<Rational>, Poly<Rational>> value) {
        variables.push_back(name);
        values.push_back(std::move(value));
        relations = onto(relations, variables);
        d = onto(d, variables);
        test = onto(test, variables);
    }
};

// num/den with the common factor removed and den's leading coefficient 1.
std::pair<Poly<Rational>, Poly<Rational>> reduced_fraction(Poly<Rational> num, Poly<Rational> den) {
    const Poly<Rational> g = gcd_multivariate(num, den);
    if (!is_constant_polynomial(g)) {
        num = exact_divide_multivariate(num, g);
        den = exact_divide_multivariate(den, g);
    }
    const Rational lc = leading_coefficient(den);
    return {divide_by_constant(num, lc), divide_by_constant(den, lc)};
}

// The value of p (over the presentation's variables) as a fraction over the
// input's variables: each variable replaced by its value, over the common
// denominator prod den_v^(deg_v p).
std::pair<Poly<Rational>, Poly<Rational>> value_of(const Poly<Rational>& p, const Presentation& P) {
    const std::size_t n = P.variables.size();
    std::vector<uint32_t> degree(n);
    for (std::size_t v = 0; v < n; ++v) degree[v] = degree_in(p, v);
    // powers[v][e] = num_v^e and den_v^e, filled as needed.
    std::vector<std::vector<Poly<Rational>>> num_powers(n), den_powers(n);
    const Poly<Rational> one(Rational(1), P.input_variables);
    auto power = [&](std::vector<std::vector<Poly<Rational>>>& table, const Poly<Rational>& base, std::size_t v,
                     uint32_t e) -> const Poly<Rational>& {
        if (table[v].empty()) table[v].push_back(one);
        while (table[v].size() <= e) table[v].push_back(table[v].back() * base);
        return table[v][e];
    };
    Poly<Rational> num(Rational(0), P.input_variables);
    for (const auto& t : p.terms) {
        Poly<Rational> term(t.coefficient, P.input_variables);
        for (std::size_t v = 0; v < n; ++v) {
            const uint32_t e = t.monomial.exponent_or_zero(v);
            if (degree[v] == 0) continue;
            term = term * power(num_powers, P.values[v].first, v, e);
            term = term * power(den_powers, P.values[v].second, v, degree[v] - e);
        }
        num = num + term;
    }
    Poly<Rational> den = one;
    for (std::size_t v = 0; v < n; ++v)
        if (degree[v] != 0) den = den * power(den_powers, P.values[v].second, v, degree[v]);
    return {num, den};
}

// Drops the variables that a relation expresses as a polynomial in the
// others (v - h, h free of v): the ring is the same with fewer variables,
// and the Groebner bases that follow stay small.
void drop_linear_variables(Presentation& P) {
    for (;;) {
        check_wall_clock_limit();
        const Ideal G = ideal_basis(P.relations);
        P.relations = G;
        bool dropped = false;
        // The newest variables go first: the input's names stay when they can.
        for (std::size_t k = P.variables.size(); k-- > 0 && !dropped;) {
            for (const auto& g : G) {
                if (degree_in(g, k) != 1) continue;
                const Poly<Rational> c = coefficient_of_power(g, k, 1);
                if (!is_constant_polynomial(c) || c.is_zero()) continue;
                const Rational lc = leading_coefficient(c);
                // g = lc*v + rest: v = -rest/lc.
                const Poly<Rational> rest = g - scale(onto(Poly<Rational>(k, P.variables), P.variables), lc);
                const Poly<Rational> value = scale(rest, Rational(-1) / lc);
                std::vector<std::string> kept = P.variables;
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
                auto replace = [&](const Poly<Rational>& p) { return onto(substitute_polynomial(p, k, value), kept); };
                Ideal relations;
                for (const auto& r : G) {
                    Poly<Rational> s = replace(r);
                    if (!s.is_zero()) relations.push_back(std::move(s));
                }
                Ideal test;
                for (const auto& t : P.test) test.push_back(replace(t));
                P.d = replace(P.d);
                P.test = std::move(test);
                P.relations = std::move(relations);
                P.variables = std::move(kept);
                P.values.erase(P.values.begin() + static_cast<std::ptrdiff_t>(k));
                dropped = true;
                break;
            }
        }
        if (!dropped) return;
    }
}

// I : d^oo as I : d, (I : d) : d, ... until it stops growing, each quotient
// read off the first entries of the syzygies of (d, I): degree orders only,
// where the elimination behind a saturation runs lex over one more variable,
// which the presentations with their extra variables pay for dearly.
Ideal saturate_by_quotients(const Ideal& I, const Poly<Rational>& d, const std::vector<std::string>& variables) {
    Ideal current = onto(ideal_basis(I), variables);
    for (;;) {
        check_wall_clock_limit();
        Ideal gens = {d};
        for (const auto& g : current) gens.push_back(g);
        Ideal next = current;
        for (const auto& s : syzygies(gens))
            if (!s.front().is_zero()) next.push_back(s.front());
        next = onto(ideal_basis(next), variables);
        if (ideal_contains(current, next)) return current;
        current = std::move(next);
    }
}

// I : d^oo by quotients, or by elimination when the syzygies of the
// quotients take more pairs than the limits allow (their completion has no
// criterion against useless pairs, which high powers of one variable feed).
Ideal saturate(const Ideal& I, const Poly<Rational>& d, const std::vector<std::string>& variables) {
    try {
        return saturate_by_quotients(I, d, variables);
    } catch (const Error& e) {
        if (e.named_code() != ErrorCode::kMaxPairsExceeded) throw;
    }
    return onto(ideal_saturation(I, d), variables);
}

// A non-zerodivisor of Q[x]/(f) (f square-free) in the ideal of `test`: an
// element sharing no factor with f.
Poly<Rational> nonzerodivisor_in(const Ideal& test, const Poly<Rational>& f) {
    auto coprime = [&f](const Poly<Rational>& g) {
        return !g.is_zero() && is_constant_polynomial(gcd_multivariate(g, f));
    };
    for (const auto& g : test)
        if (coprime(g)) return g;
    for (std::size_t i = 0; i < test.size(); ++i)
        for (std::size_t j = 0; j < test.size(); ++j) {
            if (i == j) continue;
            for (long k = 1; k <= kSumsTried; ++k) {
                const Poly<Rational> g = test[i] + scale(test[j], Rational(k));
                if (coprime(g)) return g;
            }
        }
    throw Error(ErrorCode::kInternalError, "normalization: no non-zerodivisor found in the singular locus");
}

NormalizationResult normalize_hypersurface(const Poly<Rational>& input) {
    const Poly<Rational> f = onto(input, input.variables);
    if (const auto r = hypersurface_repeated_factor(f))
        throw Error(ErrorCode::kDomainError,
                    "the ring is not reduced: the factor " + r->to_string() + " of f is repeated");
    NormalizationResult out;
    Ideal S = hypersurface_singular_ideal(f);
    Presentation P;
    P.input_variables = f.variables;
    P.variables = f.variables;
    for (std::size_t i = 0; i < f.variables.size(); ++i)
        P.values.emplace_back(Poly<Rational>(i, f.variables), Poly<Rational>(Rational(1), f.variables));
    P.relations = {f};
    if (contains_unit(ideal_basis(S))) {
        // Smooth, so regular, so normal.
        out.generators = {f};
        out.variables = P.variables;
        out.values = P.values;
        return out;
    }
    P.test = onto(ideal_radical(S), P.variables);
    P.d = onto(nonzerodivisor_in(P.test, f), P.variables);
    std::size_t fresh = 0;
    for (std::size_t step = 0;; ++step) {
        check_wall_clock_limit();
        if (step == kMaxNormalizationSteps)
            throw Error(ErrorCode::kResourceLimit, "normalization: not reached within " +
                                                       std::to_string(kMaxNormalizationSteps) + " steps");
        // The radical of J0 in the current ring cuts out its non-normal locus
        // too, since the ring equals Q[x]/(f) wherever f is smooth.
        Ideal T = P.relations;
        for (const auto& t : P.test) T.push_back(t);
        const Ideal J = onto(ideal_radical(T), P.variables);
        Ideal dJ = P.relations;
        for (const auto& j : J) dJ.push_back(P.d * j);
        const Ideal Q = onto(ideal_quotient_by_ideal(dJ, J), P.variables);
        // One fraction per step: the rings stay small when each new variable
        // is dropped again where a relation expresses it, and the next
        // Hom(J, J) of the larger ring may make the other quotients
        // superfluous.
        bool grew = false;
        for (const auto& q : Q) {
            Ideal R = P.relations;
            R.push_back(P.d);
            // q/d already in the ring (the ring may have grown by an earlier q).
            const Poly<Rational> qq = onto(q, P.variables);
            if (ideal_contains(ideal_basis(R), {qq})) continue;
            const auto num = value_of(qq, P);
            const auto den = value_of(P.d, P);
            auto fraction = reduced_fraction(num.first * den.second, num.second * den.first);
            const std::string name = fresh_variable_name(P.input_variables, "t" + std::to_string(++fresh));
            P.extend(name, std::move(fraction));
            const Poly<Rational> t(P.variables.size() - 1, P.variables);
            Ideal relations = P.relations;
            relations.push_back(P.d * t - onto(qq, P.variables));
            P.relations = saturate(relations, P.d, P.variables);
            grew = true;
            break;
        }
        if (!grew) break;
        drop_linear_variables(P);
    }
    // The variables left generate the normalization over Q; so the fractions
    // among them generate it over Q[x]/(f), and the fractions a relation
    // expressed by the others are no longer needed.
    for (std::size_t v = 0; v < P.variables.size(); ++v)
        if (std::find(P.input_variables.begin(), P.input_variables.end(), P.variables[v]) ==
            P.input_variables.end())
            out.fractions.push_back(P.values[v]);
    out.generators = ideal_basis(P.relations);
    out.variables = P.variables;
    out.values = P.values;
    return out;
}

}  // namespace

NormalizationResult normalization(const std::vector<Poly<Rational>>& ideal) {
    NormalizationResult out;
    Ideal I;
    for (const auto& g : ideal)
        if (!g.is_zero()) I.push_back(g);
    if (I.empty()) {
        if (!ideal.empty()) out.variables = ideal.front().variables;
        return out;
    }
    const std::vector<std::string> variables = ideal_variables({&I});
    const Ideal G = ideal_basis(onto(I, variables));
    if (contains_unit(G) || is_zero_dimensional(G)) {
        // The zero ring, or a product of fields once reduced.
        out.generators = contains_unit(G) ? G : ideal_radical(G);
        out.variables = variables;
        for (std::size_t i = 0; i < variables.size(); ++i)
            out.values.emplace_back(Poly<Rational>(i, variables), Poly<Rational>(Rational(1), variables));
        return out;
    }
    if (G.size() == 1) return normalize_hypersurface(G.front());
    throw Error(ErrorCode::kUnsupported, "normalization: only zero-dimensional ideals and hypersurfaces are supported");
}

}  // namespace tovalix
