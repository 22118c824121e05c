// Helpers for the polynomial tests: variables, constants and random polynomials.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"

namespace tovalix::testing_poly {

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
