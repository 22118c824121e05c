// The rational torsion subgroup of an elliptic curve over Q.
#pragma once

#include <gmpxx.h>

#include <vector>

#include "elliptic/elliptic_curve.h"
#include "elliptic/local_reduction.h"

namespace tovalix {

struct TorsionSubgroup {
    std::vector<CurvePoint> points;  // all of them, O first, on the given model
    // The invariants n1 >= n2 with E(Q)_tors = Z/n1 x Z/n2, trivial ones
    // dropped: {} (trivial), {n} (cyclic) or {n, 2}.
    std::vector<long> structure;
    std::vector<CurvePoint> generators;  // one per invariant, of orders n1 (and 2)
};

// Integer roots of x^3 + a x + c, each once, in increasing order; exact, by
// bisection on the three monotone pieces (no bound on the coefficients' size).
std::vector<mpz_class> monic_cubic_integer_roots(const mpz_class& a, const mpz_class& c);

// E(Q)_tors of any nonsingular model over Q: Nagell-Lutz on the integral short
// model y^2 = x^3 - 27 c4 x - 54 c6 of the minimal model (torsion points are
// integral there, with y = 0 or y^2 | 4A^3 + 27B^2), candidates kept when
// their order is at most 12 (Mazur) and divides the gcd of #E(F_p) over a few
// good odd primes; the points are mapped back to the given model. Error 200
// for a singular curve.
TorsionSubgroup elliptic_torsion_subgroup(const WeierstrassCurve& e);
TorsionSubgroup elliptic_torsion_subgroup(const WeierstrassCurve& e, const GlobalReduction& g);

}  // namespace tovalix
