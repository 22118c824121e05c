// Upper bounds for the rank of E(Q) by 2-descent, and the local solubility of
// y^2 = quartic over Q_p on which it rests.
#pragma once

#include <gmpxx.h>

#include <array>
#include <string>

#include "elliptic/elliptic_curve.h"

namespace tovalix {

// y^2 = g(x) = c[4] x^4 + c[3] x^3 + c[2] x^2 + c[1] x + c[0], integral coefficients.
using IntegerQuartic = std::array<mpz_class, 5>;

// Whether y^2 = g(x) has a point over Q_p, the points at infinity (x = 1/t,
// t in pZ_p, on the reversed quartic) included: a search over residue classes
// of x decided by Hensel's lemma (Merriman-Siksek-Smart, Lemmas 6 and 7). A
// class still undecided after the depth cap counts as soluble, so that a
// Selmer bound built on it stays an upper bound. g must be squarefree.
bool quartic_locally_soluble(const IntegerQuartic& g, const mpz_class& p);

struct RankBound {
    long upper = 0;     // rank E(Q) <= upper
    long selmer_phi = 0, selmer_dual = 0;  // F2-dimensions of the two isogeny Selmer groups
    std::string method;

    // "rank ≤ 2", or "rank = 0" when the bound is 0.
    std::string to_string() const;
};

// The rank bound from the descents by a rational 2-isogeny and its dual
// (Silverman, X.4; Cremona, Algorithms, 3.6): for y^2 = x^3 + a x^2 + b x,
// rank <= dim S^(φ) + dim S^(φ') - 2, the Selmer groups counted by exact local
// solubility at the primes of 2 b (a^2 - 4b) and at infinity. The curve is
// moved so that a rational 2-torsion point sits at (0, 0). Errors: 200 for a
// singular curve; 405 when E has no rational 2-torsion point (the full
// 2-descent is not available).
RankBound elliptic_rank_bound(const WeierstrassCurve& e);

}  // namespace tovalix
