// Elimination of variables and the operations built on it: the intersection
// of ideals, membership in the radical (Rabinowitsch), and the product.
#pragma once

#include <string>
#include <vector>

#include "algebra/ideals/ideal_ring.h"

namespace tovalix {

// Generators of I ∩ Q[remaining variables]: a basis in the elimination order
// of the named variables, its elements free of them (over I's variable list, the
// named ones with exponent 0).  Names no generator uses change nothing.  The
// zero ideal gives the empty list.
Ideal eliminate_variables(const Ideal& I, const std::vector<std::string>& names);

// The reduced basis (degrevlex) of I ∩ J over the variables of both, joined by
// name: the t-free part of t·I + (1 - t)·J, t a name neither uses.  The empty
// list is the zero ideal, so I ∩ 0 = 0.
Ideal ideal_intersection(const Ideal& I, const Ideal& J);

// The intersection of all the ideals of the list (the unit ideal for none).
Ideal ideal_intersection_all(const std::vector<Ideal>& ideals);

// The reduced basis (degrevlex) of the product I·J.
Ideal ideal_product(const Ideal& I, const Ideal& J);

// Whether f lies in the radical of I: 1 ∈ I + (1 - t·f) for a fresh t, f and
// I joined by name.  The zero ideal's radical holds only 0.
bool radical_membership(const Poly<Rational>& f, const Ideal& I);

}  // namespace tovalix
