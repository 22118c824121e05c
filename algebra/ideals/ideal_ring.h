// What every ideal operation over the rationals shares: one variable list for
// several ideals (joined by name), fresh names for auxiliary variables, the
// reduced basis in a chosen order with the zero ideal as the empty list, and
// containment and equality of ideals decided by uncapped normal forms.
#pragma once

#include <string>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

using Ideal = std::vector<Poly<Rational>>;

// The names of all generators of the lists, in order of first appearance.
std::vector<std::string> ideal_variables(const std::vector<const Ideal*>& ideals);

// The nonzero generators over `variables` (moved by name) in the order kind
// `order`.  Error 102 when a generator has a variable outside the list with a
// positive exponent: dropping it would change the ideal.
Ideal ideal_over(const Ideal& I, const std::vector<std::string>& variables, MonomialOrderKind order);

// The variable order of an elimination: the names of `names` that are among
// `vars`, each once and in the order given (the first `count`), then the
// other variables in their order.  A name no generator has is dropped.
struct EliminationOrder {
    std::vector<std::string> order;
    std::size_t count = 0;
};
EliminationOrder elimination_order(const std::vector<std::string>& names, const std::vector<std::string>& vars);

// The elements of an elimination basis (its first `count` variables the
// eliminated ones) that are free of those variables, brought to `target` by
// name in degrevlex: the generators of the elimination ideal, over Q or GF(p).
template <typename T>
std::vector<Poly<T>> eliminated_part(const std::vector<Poly<T>>& basis, std::size_t count,
                                     const std::vector<std::string>& target) {
    std::vector<Poly<T>> out;
    for (const Poly<T>& g : basis) {
        if (g.is_zero()) continue;
        bool is_free = true;
        for (const auto& t : g.terms) {
            for (std::size_t i = 0; i < count && is_free; ++i) is_free = t.monomial.exponent_or_zero(i) == 0;
        }
        if (!is_free) continue;
        Poly<T> h = change_variables(g, target);
        h.order_kind = DegRevLex;
        out.push_back(std::move(h));
    }
    return out;
}

// `stem` when no name of `taken` equals it, else stem_1, stem_2, ...: an
// auxiliary variable never captures a user's variable of the same name.
std::string fresh_variable_name(const std::vector<std::string>& taken, const std::string& stem);

// Whether some generator is a nonzero constant (the unit ideal when the list
// is a reduced basis or holds that constant).
bool contains_unit(const Ideal& I);

// The reduced Groebner basis of I in `order` over I's own variables; the zero
// ideal (no generator, or only zeros) is the empty list and the unit ideal is
// [1].  Generators that are all monomials give their minimal ones, monic, in
// the engines' order, without the engines.  Errors of the engines propagate
// (a failure is never an empty basis).
Ideal ideal_basis(const Ideal& I, MonomialOrderKind order = DegRevLex);

// The reduced basis of the generators (one variable list) in the elimination
// order of their first `block` variables: degrevlex on them, ties broken by
// degrevlex on the rest.  Its elements free of the block generate the
// elimination ideal, and over Q(rest) it is a basis of the extended ideal;
// unlike lex, the order stays graded inside each block.
Ideal elimination_basis(Ideal generators, std::size_t block);

// Whether every generator of J lies in the ideal of the Groebner basis G
// (same variable list; uncapped normal forms).
bool ideal_contains(const Ideal& G, const Ideal& J);

// Whether A and B generate the same ideal (any generators, joined by name).
bool ideals_equal(const Ideal& A, const Ideal& B);

// The constant 1 over `variables`.
Poly<Rational> unit_polynomial(const std::vector<std::string>& variables, MonomialOrderKind order);

}  // namespace tovalix

namespace tovalix {

// p with the variable at index i replaced by q (q over p's variables).
Poly<Rational> substitute_polynomial(const Poly<Rational>& p, std::size_t i, const Poly<Rational>& q);

}  // namespace tovalix
