// Ideal quotients and saturations over the rationals.
#pragma once

#include "algebra/ideals/ideal_ring.h"

namespace tovalix {

// I : (f) = {g : g·f ∈ I}, as a reduced basis (degrevlex) over the variables
// of I and f joined by name: (I ∩ (f)) / f, every division exact.  I : 0 is
// the unit ideal [1]; 0 : f (f nonzero) is the zero ideal.
Ideal ideal_quotient(const Ideal& I, const Poly<Rational>& f);

// I : J, the intersection of I : g over the generators g of J; I : 0 is [1].
Ideal ideal_quotient_by_ideal(const Ideal& I, const Ideal& J);

// I : f^∞ = ∪ I : f^k, the t-free part of I + (1 - t·f) for a fresh t
// (one elimination, no iteration to cap).  I : 0^∞ is [1].
Ideal ideal_saturation(const Ideal& I, const Poly<Rational>& f);

// I : J^∞, the intersection of I : g^∞ over the generators g of J.
Ideal ideal_saturation_by_ideal(const Ideal& I, const Ideal& J);

}  // namespace tovalix
