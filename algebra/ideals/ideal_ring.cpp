// Variable lists, fresh names, bases and containment for the ideal operations.
#include "algebra/ideals/ideal_ring.h"

#include <algorithm>
#include <functional>

#include "algebra/groebner/groebner_basis.h"
#include "algebra/groebner/reduction.h"
#include "algebra/ideals/hilbert.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/poly_arith.h"

namespace tovalix {

// Linear search per name, so the cost grows with the square of the variable count. Zero generators
// still add their names, and no lists or only empty ones give the empty list.
std::vector<std::string> ideal_variables(const std::vector<const Ideal*>& ideals) {
    std::vector<std::string> out;
    for (const Ideal* I : ideals) {
        for (const Poly<Rational>& g : *I) {
            for (const std::string& name : g.variables) {
                if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
            }
        }
    }
    return out;
}

// A name missing from `variables` is allowed only when the generator has degree 0 in it. For
// example, x + 1 over (x, y) maps onto (x) but throws onto (y). The block size is reset so no
// product-order block from the input carries over.
Ideal ideal_over(const Ideal& I, const std::vector<std::string>& variables, MonomialOrderKind order) {
    Ideal out;
    out.reserve(I.size());
    for (const Poly<Rational>& g : I) {
        if (g.is_zero()) continue;
        for (std::size_t i = 0; i < g.variables.size(); ++i) {
            if (std::find(variables.begin(), variables.end(), g.variables[i]) == variables.end() &&
                degree_in(g, i) != 0) {
                throw Error(ErrorCode::kDimensionMismatch,
                            "ideal: variable " + g.variables[i] + " has no place in the common variable list");
            }
        }
        Poly<Rational> h = change_variables(g, variables);
        h.order_kind = order;
        h.block_size = 0;
        out.push_back(std::move(h));
    }
    return out;
}

// Example: names (z, x, z, w) and vars (x, y, z) give order z, x, y with count 2. The repeated z
// and the unknown w are skipped.
EliminationOrder elimination_order(const std::vector<std::string>& names, const std::vector<std::string>& vars) {
    EliminationOrder e;
    for (const std::string& n : names) {
        if (std::find(vars.begin(), vars.end(), n) != vars.end() &&
            std::find(e.order.begin(), e.order.end(), n) == e.order.end())
            e.order.push_back(n);
    }
    e.count = e.order.size();
    for (const std::string& v : vars) {
        if (std::find(e.order.begin(), e.order.end(), v) == e.order.end()) e.order.push_back(v);
    }
    return e;
}

// Ends because `taken` is finite. Example: taken {t, t_1} with stem t returns t_2.
std::string fresh_variable_name(const std::vector<std::string>& taken, const std::string& stem) {
    auto free = [&](const std::string& name) { return std::find(taken.begin(), taken.end(), name) == taken.end(); };
    if (free(stem)) return stem;
    for (std::size_t k = 1;; ++k) {
        const std::string name = stem + "_" + std::to_string(k);
        if (free(name)) return name;
    }
}

// The zero test keeps a zero generator from counting as the unit.
bool contains_unit(const Ideal& I) {
    return std::any_of(I.begin(), I.end(),
                       [](const Poly<Rational>& g) { return !g.is_zero() && is_constant_polynomial(g); });
}

Poly<Rational> unit_polynomial(const std::vector<std::string>& variables, MonomialOrderKind order) {
    Poly<Rational> one(Rational(1), variables);
    one.order_kind = order;
    return one;
}

namespace {

// The reduced basis of an ideal of monomials in any order: its minimal
// generators, monic, as the engines list a basis (the greatest leading
// monomial under lex first).  No S-polynomial is formed: the engines keep the
// pairs of a staircase of 5000 steps for a minute, and poll no deadline while
// they take them in.
Ideal monomial_basis(const Ideal& gens, const std::vector<std::string>& vars, MonomialOrderKind order) {
    // Memory is charged per generator before its exponent vector is built: one uint32_t per
    // variable plus the vector object.
    MemoryGrowth growth("the minimal generators of a monomial ideal");
    std::vector<ExponentVector> exponents;
    for (const Poly<Rational>& g : gens) {
        growth.add(memory_product(vars.size(), sizeof(uint32_t)) + sizeof(ExponentVector));
        ExponentVector e(vars.size(), 0);
        // The caller passes only single-term generators, so the front term is the whole monomial.
        // Its coefficient is dropped, which makes the result monic.
        for (std::size_t i = 0; i < vars.size(); ++i) e[i] = g.terms.front().monomial.exponent_or_zero(i);
        exponents.push_back(std::move(e));
    }
    minimise_monomials(exponents);
    return monomial_ideal(std::move(exponents), vars, order);
}

}  // namespace

Ideal ideal_basis(const Ideal& I, MonomialOrderKind order) {
    const std::vector<std::string> vars = ideal_variables({&I});
    Ideal gens = ideal_over(I, vars, order);
    // Nothing nonzero is left: the zero ideal as the empty list, before any engine runs.
    if (gens.empty()) return {};
    // A nonzero constant generator makes the ideal the unit ideal, so the answer is [1] without a
    // Groebner computation.
    if (contains_unit(gens)) return {unit_polynomial(vars, order)};
    if (std::all_of(gens.begin(), gens.end(), [](const Poly<Rational>& g) { return g.terms.size() == 1; }))
        return monomial_basis(gens, vars, order);
    // Only mixed polynomials reach the engines. Their errors pass through, so an empty result here
    // always means the zero ideal.
    Ideal basis = groebner_basis_dispatch(std::move(gens), order);
    std::erase_if(basis, [](const Poly<Rational>& g) { return g.is_zero(); });
    for (Poly<Rational>& g : basis) {
        // Engine output may come back over another list. It is moved back onto `vars` by name, and
        // the order kind is set again.
        if (g.variables != vars) g = change_variables(g, vars);
        g.order_kind = order;
    }
    return basis;
}

Ideal elimination_basis(Ideal generators, std::size_t block) {
    // Zeros go first so that an all-zero input returns the empty list before the engine is called.
    std::erase_if(generators, [](const Poly<Rational>& g) { return g.is_zero(); });
    if (generators.empty()) return {};
    for (Poly<Rational>& g : generators) {
        // with nothing to eliminate the product order is plain degrevlex
        g.order_kind = block == 0 ? DegRevLex : ProductDegRevLex;
        g.block_size = static_cast<uint32_t>(block);
    }
    Ideal basis = groebner_basis_f4_then_buchberger(generators);
    std::erase_if(basis, [](const Poly<Rational>& g) { return g.is_zero(); });
    return basis;
}

// G must be a Groebner basis. Membership then holds exactly when the normal form is zero. A zero f
// is always inside, an empty G (the zero ideal) holds no nonzero f, and a unit G holds everything.
bool ideal_contains(const Ideal& G, const Ideal& J) {
    for (const Poly<Rational>& f : J) {
        if (f.is_zero()) continue;
        if (G.empty()) return false;
        if (contains_unit(G)) continue;
        // f is moved onto the variables and order of G's first element. All of G is assumed to
        // share that list.
        Poly<Rational> g = f.variables == G.front().variables ? f : change_variables(f, G.front().variables);
        g.order_kind = G.front().order_kind;
        if (!normal_form(g, G).is_zero()) return false;
    }
    return true;
}

bool ideals_equal(const Ideal& A, const Ideal& B) {
    const std::vector<std::string> vars = ideal_variables({&A, &B});
    // Both sides are mapped onto one joined list so their bases and normal forms compare term by
    // term.
    const Ideal a = ideal_over(A, vars, DegRevLex);
    const Ideal b = ideal_over(B, vars, DegRevLex);
    // Equality is containment both ways, each side tested against the other's basis.
    return ideal_contains(ideal_basis(a), b) && ideal_contains(ideal_basis(b), a);
}

}  // namespace tovalix

#include "poly/multivariate_division.h"
#include "poly/poly_mul.h"

namespace tovalix {

// Example: p = x^2·y + 3x, i = x, d = 2. Step e=2 gives y, e=1 gives y·q + 3, and e=0 gives y·q^2
// + 3q. The loop `e-- > 0` runs e = d down to 0 without unsigned wrap.
Poly<Rational> substitute_polynomial(const Poly<Rational>& p, std::size_t i, const Poly<Rational>& q) {
    // Horner's scheme in x_i over the coefficients of its powers
    const uint32_t d = degree_in(p, i);
    Poly<Rational> acc = p.empty_like();
    for (uint32_t e = d + 1; e-- > 0;) {
        acc = acc * q + coefficient_of_power(p, i, e);
        // The order kind is restored after every step so the result stays in p's order.
        acc.order_kind = p.order_kind;
    }
    return acc;
}

}  // namespace tovalix
