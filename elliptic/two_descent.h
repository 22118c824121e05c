// Upper bounds for the rank of E(Q) by 2-descent, and the local solubility of
// y^2 = quartic over Q_p on which it rests.
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "elliptic/binary_quartic.h"
#include "elliptic/elliptic_curve.h"

namespace tovalix {

// Whether y^2 = g(x) has a point over Q_p, the points at infinity (x = 1/t,
// t in pZ_p, on the reversed quartic) included: a search over residue classes
// of x decided by Hensel's lemma (Merriman-Siksek-Smart, Lemmas 6 and 7). A
// class still undecided after the depth cap counts as soluble, so that a
// Selmer bound built on it stays an upper bound. g must be squarefree.
bool quartic_locally_soluble(const IntegerQuartic& g, const mpz_class& p);

struct RankBound {
    long lower = 0;     // lower <= rank E(Q): independent points were found
    long upper = 0;     // rank E(Q) <= upper
    long selmer_phi = 0, selmer_dual = 0;  // F2-dimensions of the two isogeny Selmer groups
    long selmer = 0;    // F2-dimension of the 2-Selmer group (full 2-descent)
    // Points of E(Q) of infinite order found on the way, on the given model;
    // in the full descent one for each Selmer class that showed a point.
    std::vector<CurvePoint> points;
    std::string method;

    // The rank is known: the bound is met by independent points.
    bool proved() const { return lower == upper; }
    // "rank = 1" when proved, else "rank ≤ 2" or "1 ≤ rank ≤ 3".
    std::string to_string() const;
};

// The rank bound from the descents by a rational 2-isogeny and its dual
// (Silverman, X.4; Cremona, Algorithms, 3.6): for y^2 = x^3 + a x^2 + b x,
// rank <= dim S^(φ) + dim S^(φ') - 2, the Selmer groups counted by exact local
// solubility at the primes of 2 b (a^2 - 4b) and at infinity. The curve is
// moved so that a rational 2-torsion point sits at (0, 0); a point of infinite
// order found by a small search gives the lower bound 1. Without a rational
// 2-torsion point, the full 2-descent below. Error 200 for a singular curve.
RankBound elliptic_rank_bound(const WeierstrassCurve& e);

// The full 2-descent of a curve without rational 2-torsion (Birch and
// Swinnerton-Dyer; Cremona, Algorithms, 3.6): the 2-Selmer group is counted
// by the pairwise inequivalent integral quartics with the invariants
// I = c4, J = 2 c6 of the minimal model that are soluble over R and over Q_p
// at 2, 3 and the primes of the discriminant; the class of the quartics with
// a rational root is the trivial one. rank <= dim Sel2, and the classes whose
// quartics show a rational point give independent points of E(Q)/2E(Q), so
// rank >= the dimension they span. Error 100 when E has a rational point of
// order 2; Error 300 when the quartic search is too large.
RankBound full_two_descent(const WeierstrassCurve& e);

}  // namespace tovalix
