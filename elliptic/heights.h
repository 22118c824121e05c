// Naive and canonical (Néron-Tate) heights of rational points.
#pragma once

#include <cstddef>

#include "base/bigfloat.h"
#include "elliptic/elliptic_curve.h"
#include "elliptic/local_reduction.h"

namespace tovalix {

// log max(|num x|, den x) of a finite point; 0 for O. `precision` bits (0: 256).
BigFloat elliptic_naive_height(const CurvePoint& p, std::size_t precision);

// The canonical height in the normalisation ĥ(P) = lim h(x(nP))/n^2 (no
// factor 1/2, so ĥ ≈ h(x)): twice the sum of the local heights of the
// minimal model (Silverman, Computing heights on elliptic curves, 1988): the
// archimedean one by Tate's series on a translate of the model on which every
// real point has x >= 1, the finite ones from the denominator of x and, at
// points of singular reduction, from the component they meet. 0 for torsion
// points. Error 100 when P is not on the curve; 200 for a singular curve.
BigFloat elliptic_canonical_height(const WeierstrassCurve& e, const CurvePoint& p, std::size_t precision);
BigFloat elliptic_canonical_height(const GlobalReduction& g, const WeierstrassCurve& e, const CurvePoint& p,
                                   std::size_t precision);

}  // namespace tovalix
