// Changes of Weierstrass coordinates over Q and the isomorphism test of two
// curves: E and E' are isomorphic over Q exactly when c4' = c4/u^4 and
// c6' = c6/u^6 for one rational u != 0, whatever their models.
#pragma once

#include <optional>

#include "base/rational.h"
#include "elliptic/elliptic_curve.h"

namespace tovalix {

// The change of coordinates x = u^2 x' + r, y = u^3 y' + s u^2 x' + t
// (u != 0), which takes a curve E to the curve E' in the primed coordinates
// (Silverman, The Arithmetic of Elliptic Curves, Table 3.1): then
// c4' = c4/u^4, c6' = c6/u^6 and Δ' = Δ/u^12. The identity is u = 1, r = s = t = 0.
struct CurveIsomorphism {
    Rational u{1}, r, s, t;
};

// E' of the change of coordinates w applied to E. Error 100 when u = 0.
WeierstrassCurve change_coordinates(const WeierstrassCurve& e, const CurveIsomorphism& w);

// The point of E' that corresponds to P of E, and back (O to O).
CurvePoint map_point_forward(const CurveIsomorphism& w, const CurvePoint& p);
CurvePoint map_point_back(const CurveIsomorphism& w, const CurvePoint& p);

// The change of coordinates that takes e1 to e2 (change_coordinates(e1, w)
// equals e2 in all five coefficients), or none when the curves are not
// isomorphic over Q. u is chosen positive; for j = 0 and j = 1728 any of the
// few isomorphisms may come back. Error 200 "singular curve: ..." when
// either curve is singular.
std::optional<CurveIsomorphism> curve_isomorphism_over_q(const WeierstrassCurve& e1, const WeierstrassCurve& e2);

// Whether e1 and e2 are isomorphic over Q (Error 200 for a singular curve).
bool curves_isomorphic_over_q(const WeierstrassCurve& e1, const WeierstrassCurve& e2);

}  // namespace tovalix
