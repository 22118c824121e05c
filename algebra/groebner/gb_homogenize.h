// Homogenising generators for the engines that argue through Hilbert
// functions: a new last variable h raises every term of a generator to the
// generator's degree.  Dehomogenising (h = 1) a basis of <F^h> in degrevlex
// with h last gives a degrevlex basis of <F>; in deglex with h last, a lex
// basis of <F>.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"

namespace tovalix::gb {

// Whether every generator is homogeneous by itself.
inline bool all_homogeneous(const std::vector<Poly<Rational>>& generators) {
    for (const auto& g : generators) {
        if (g.terms.empty()) continue;
        const uint64_t d = g.terms.front().monomial.degree64();
        for (const auto& t : g.terms) {
            if (t.monomial.degree64() != d) return false;
        }
    }
    return true;
}

// A name for the homogenising variable that none of `vars` has.
inline std::string homogenizing_variable(const std::vector<std::string>& vars) {
    std::string h = "h";
    while (std::find(vars.begin(), vars.end(), h) != vars.end()) h += "_";
    return h;
}

// The generators (nonzero, over one variable list) homogenised by a new last
// variable, in `order`.
inline std::vector<Poly<Rational>> homogenized_generators(const std::vector<Poly<Rational>>& generators,
                                                          MonomialOrderKind order) {
    const std::string h = homogenizing_variable(generators[0].variables);
    std::vector<Poly<Rational>> out;
    out.reserve(generators.size());
    for (const auto& g : generators) {
        Poly<Rational> f = homogenize(g, h, total_degree(g));
        f.order_kind = order;
        out.push_back(std::move(f));
    }
    return out;
}

// g with h = 1, over `vars` (the variables before h) in `order`.
inline Poly<Rational> dehomogenized(const Poly<Rational>& g, const std::vector<std::string>& vars,
                                    MonomialOrderKind order) {
    Poly<Rational> d = change_variables(dehomogenize(g, vars.size()), vars);
    d.order_kind = order;
    return d;
}

}  // namespace tovalix::gb
