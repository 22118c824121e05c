// The ideal toolkit over a prime field GF(p): elimination, intersection,
// radical membership and minimal generators of ideals of Poly<ModularIntRT>.
// The field is the one the input's coefficients carry (never the thread's
// current modulus); polynomials over different lists of variables are joined
// by name, and inputs over two different primes are an Error.
#pragma once

#include <string>
#include <vector>

#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

using IdealModP = std::vector<Poly<ModularIntRT>>;

// Generators of I ∩ GF(p)[remaining variables]: the elements free of the named
// variables of a lex basis with those variables first, over I's variable list.
// Names no generator uses change nothing; the zero ideal gives the empty list.
IdealModP eliminate_variables(const IdealModP& I, const std::vector<std::string>& names);

// The reduced basis (degrevlex) of I ∩ J: the t-free part of t·I + (1 - t)·J,
// t a name neither uses.  The empty list is the zero ideal, so I ∩ 0 = 0.
IdealModP ideal_intersection_modp(const IdealModP& I, const IdealModP& J);

// Whether f lies in the radical of I: 1 ∈ I + (1 - t·f) for a fresh t.  The
// zero ideal's radical holds only 0.
bool radical_membership(const Poly<ModularIntRT>& f, const IdealModP& I);

// The generators in order of total degree, each kept only when it is not in
// the ideal of those kept before it (zero generators dropped), over the
// variables of all of them.
IdealModP minimal_generators(const IdealModP& generators);

}  // namespace tovalix
