// The isomorphism test of two curves over Q, for models of any Weierstrass
// form: E and E' are isomorphic over Q exactly when c4' = c4/u^4 and
// c6' = c6/u^6 for one rational u != 0 (in characteristic 0 the rest of a
// change of coordinates, r, s and t, then always exists).
#pragma once

#include "elliptic/elliptic_curve.h"

namespace tovalix {

// Whether e1 and e2 are isomorphic over Q; j = 0 and j = 1728 included (there
// only c6, respectively c4, constrains u). Error 200 "singular curve: ..."
// when either curve is singular.
bool curves_isomorphic_over_q(const WeierstrassCurve& e1, const WeierstrassCurve& e2);

}  // namespace tovalix
