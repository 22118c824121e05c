// Changes of Weierstrass coordinates and the global minimal model of a curve over Q.
#pragma once

#include <gmpxx.h>

#include "base/rational.h"
#include "elliptic/elliptic_curve.h"

namespace tovalix {

// The change of coordinates x = u^2 x' + r, y = u^3 y' + s u^2 x' + t (u != 0),
// which takes a model E to the model E' (Silverman, Table III.1.2).
struct CurveIsomorphism {
    Rational u{1}, r, s, t;
};

// E' = the image of E under `iso`.
WeierstrassCurve apply_isomorphism(const WeierstrassCurve& e, const CurveIsomorphism& iso);
// The point P of E as a point of E' (O to O).
CurvePoint map_point(const CurveIsomorphism& iso, const CurvePoint& p);
// The point P' of E' back on E.
CurvePoint unmap_point(const CurveIsomorphism& iso, const CurvePoint& p);

// The minimal model of a nonsingular curve over Q and the change of
// coordinates that takes the given model to it.
struct MinimalModel {
    WeierstrassCurve curve;   // integral, global minimal, reduced: a1, a3 in {0, 1}, a2 in {-1, 0, 1}
    CurveIsomorphism to_minimal;
};

// The reduced global minimal model (Laska-Kraus-Connell): the scaling comes
// from c4, c6 and Kraus's conditions at 2 and 3, the model from Cremona's
// formulas for a1..a6 in terms of c4, c6 (Algorithms for Modular Elliptic
// Curves, 3.2). Equal for isomorphic curves. Error 200 for a singular curve.
MinimalModel minimal_model(const WeierstrassCurve& e);

// The integral short model y^2 = x^3 - 27 c4 x - 54 c6 of the minimal model,
// isomorphic over Q, with the change from `e` to it. Used where a short model
// is needed (point counting, Nagell-Lutz, periods).
MinimalModel integral_short_model(const WeierstrassCurve& e);

}  // namespace tovalix
