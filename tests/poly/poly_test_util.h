// Helpers for the polynomial tests: variables, constants and random polynomials.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "poly/gfp_poly.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"

namespace tovalix::testing_poly {

// The variable lists most tests work over.
inline const std::vector<std::string> kVarsX{"x"};
inline const std::vector<std::string> XY{"x", "y"};
inline const std::vector<std::string> XYZ{"x", "y", "z"};

inline Poly<Rational> var(std::size_t i, const std::vector<std::string>& vars) { return Poly<Rational>(i, vars); }

inline Poly<Rational> cst(long n, const std::vector<std::string>& vars, long d = 1) {
    return Poly<Rational>(Rational(n, d), vars);
}

// Builds a polynomial from (coefficient, exponents) pairs.
inline Poly<Rational> poly(const std::vector<std::string>& vars,
                           const std::vector<std::pair<Rational, std::vector<uint32_t>>>& terms) {
    Poly<Rational> p(Rational(0), vars);
    for (const auto& [c, e] : terms) p.add_term(Monomial(e), c);
    return p;
}

// A polynomial in x from (coefficient, exponents) pairs.
inline Poly<Rational> px(const std::vector<std::pair<Rational, std::vector<uint32_t>>>& terms) {
    return poly(kVarsX, terms);
}

// sum c_i x^i, x the first of `vars`.
inline Poly<Rational> dense(const std::vector<Rational>& c, const std::vector<std::string>& vars = kVarsX) {
    Poly<Rational> p(Rational(0), vars);
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i].is_zero()) continue;
        Monomial m = Monomial::zeros(vars.size());
        m.set_exponent(0, static_cast<uint32_t>(i));
        p.add_term(std::move(m), c[i]);
    }
    return p;
}

// The product of the list, 1 for an empty one, over `vars`.
inline Poly<Rational> product(const std::vector<Poly<Rational>>& list, const std::vector<std::string>& vars = kVarsX) {
    Poly<Rational> r(Rational(1), vars);
    for (const auto& g : list) r = r * g;
    return r;
}

// The number of non-constant entries of a factor list.
inline std::size_t nonconstant_count(const std::vector<Poly<Rational>>& list) {
    std::size_t n = 0;
    for (const auto& g : list) n += total_degree(g) > 0;
    return n;
}

// Random polynomial with up to `terms` terms, exponents below `max_exp`,
// coefficients num/den with |num| < max_num and 1 <= den <= max_den.
inline Poly<Rational> random_poly(std::mt19937_64& gen, const std::vector<std::string>& vars, int terms,
                                  uint32_t max_exp, long max_num, long max_den = 1) {
    std::uniform_int_distribution<uint32_t> ed(0, max_exp - 1);
    std::uniform_int_distribution<long> nd(-max_num + 1, max_num - 1);
    std::uniform_int_distribution<long> dd(1, max_den);
    Poly<Rational> p(Rational(0), vars);
    for (int k = 0; k < terms; ++k) {
        std::vector<uint32_t> e(vars.size());
        for (auto& x : e) x = ed(gen);
        p.add_term(Monomial(e), Rational(nd(gen), dd(gen)));
    }
    return p;
}

// A dense GF(p) polynomial of the given degree (leading coefficient nonzero).
inline gfp::Coeffs random_coeffs(std::mt19937_64& gen, const ModularRing& F, int degree) {
    gfp::Coeffs a(static_cast<std::size_t>(degree) + 1);
    for (auto& c : a) c = F.reduce_word(gen());
    if (a.back() == 0) a.back() = 1;
    return a;
}

inline std::vector<Rational> random_point(std::mt19937_64& gen, std::size_t n, long max_num = 9, long max_den = 7) {
    std::uniform_int_distribution<long> nd(-max_num, max_num);
    std::uniform_int_distribution<long> dd(1, max_den);
    std::vector<Rational> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(Rational(nd(gen), dd(gen)));
    return v;
}

// True when the term vector is strictly ascending in Lex with no zero coefficient.
inline bool well_formed(const Poly<Rational>& p) {
    for (std::size_t i = 0; i < p.terms.size(); ++i) {
        if (p.terms[i].coefficient.is_zero()) return false;
        if (p.terms[i].monomial.count() != p.variables.size()) return false;
        if (i && lex_compare(p.terms[i - 1].monomial, p.terms[i].monomial) >= 0) return false;
    }
    return true;
}

}  // namespace tovalix::testing_poly
