// The public entries to Groebner bases over the rationals: the choice among
// the engines, a throwing entry for callers that must not mistake a failure
// for a basis, and the quiet entry that answers an empty list instead.
#pragma once

#include <cstddef>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

// The reduced basis, computed in `order_kind` (a global MonomialOrderKind; a
// negative value keeps the generators' own order) by the engines in turn until
// one completes.  An empty or all-zero list gives [0 over "x"].  Errors of the
// engines propagate (102 for different variable lists, 304 at the deadline);
// when no engine completes, Error 302 with the engines' messages.
std::vector<Poly<Rational>> groebner_basis_dispatch(std::vector<Poly<Rational>> generators, int order_kind);

// The engines the dispatcher runs, and what it measures to choose them (the
// generators nonzero and monic): number of variables of the first generator,
// of generators, the largest total degree, the largest bit length of a
// coefficient's numerator, whether each generator is homogeneous by itself,
// and whether the order is lex.
enum class GroebnerEngine { Buchberger, Modular, F5, F4, LexFglm, LexHilbert };
struct GroebnerInputMeasures {
    std::size_t variables = 0, generators = 0, degree = 0, bits = 0;
    bool homogeneous = true, lex = false;
};
GroebnerInputMeasures groebner_input_measures(const std::vector<Poly<Rational>>& generators);

// The engines in the order the dispatcher tries them:
// 1. degree <= 3, at most 3 generators in at most 4 variables, numerators of
//    at most 64 bits: Buchberger, then F4;
// 2. otherwise numerators past 256 bits in at most 6 variables: the
//    multi-modular engine first;
// 3. in a degree order with at least kModularDegreeOrderVariables variables
//    the multi-modular engine (figures beside that constant);
// 4. more than 5 variables, or more than 3 generators not all homogeneous: F5;
// 5. F4, then Buchberger; in lex Buchberger comes before F4 and F5 before
//    both, as F4's reducer rows closed to every tail term grow far beyond
//    what head-first reduction touches (algebra_groebner_selection_bench).
//    Lex beyond the small inputs first tries the change of order (a degrevlex
//    basis, then FGLM), which answers for zero-dimensional ideals in a
//    fraction of a direct lex run's time and passes the others on to the
//    Hilbert-driven lex route.
std::vector<GroebnerEngine> groebner_engine_order(const GroebnerInputMeasures& m);

// Two fixed strategies: F5 (respectively F4), then Buchberger when the first
// is incomplete; the reduced basis in the generators' order. Error 302 with
// both engines' messages when neither completes.
std::vector<Poly<Rational>> groebner_basis_f5_then_buchberger(const std::vector<Poly<Rational>>& generators);
std::vector<Poly<Rational>> groebner_basis_f4_then_buchberger(const std::vector<Poly<Rational>>& generators);

// The generators over one variable list: the names of the first generator,
// then each new name of the next ones in their order (constants add none; with
// no name at all the list is ["x"]).  A named constant (pi, Catalan, ...)
// among the names is Error 100: it is no rational coefficient.
std::vector<Poly<Rational>> over_common_variables(std::vector<Poly<Rational>> generators);

// groebner_basis_dispatch in the generators' order.
std::vector<Poly<Rational>> groebner_basis_or_throw(const std::vector<Poly<Rational>>& generators);

// groebner_basis_dispatch in lex, with every Error turned into an empty list
// (for the ideal operations, which test for it).
std::vector<Poly<Rational>> groebner_basis(const std::vector<Poly<Rational>>& generators);

}  // namespace tovalix
