// Buchberger's algorithm over the rationals and over prime fields.
#pragma once

#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced Groebner basis of the generators in their own monomial order
// (lex, deglex or degrevlex; all generators over one variable list, else
// Error 102 "Poly: incompatible variables").  Pairs are chosen by sugar and
// thinned by the Gebauer-Moeller criteria; normal forms run to completion
// under the thread's deadline (Error 304 when it passes).  Reaching the pair
// cap (TOVALIX_MAX_GROEBNER_PAIRS) returns what was found with `complete`
// false; every complete basis has passed a check of its critical pairs.
template <typename T>
GroebnerResultTmpl<T> buchberger(std::vector<Poly<T>> generators);

extern template GroebnerResultTmpl<Rational> buchberger<Rational>(std::vector<Poly<Rational>>);
extern template GroebnerResultTmpl<ModularIntRT> buchberger<ModularIntRT>(std::vector<Poly<ModularIntRT>>);

}  // namespace tovalix
