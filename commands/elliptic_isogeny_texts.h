// The commands that relate elliptic curves over Q and check Mordell-Weil
// generators, as text functions that throw Error on failure (the host frame
// reports "<command>: " + message). Curves come as integer lists joined by
// "," (the frame's big_integer_list reading): a2,a4,a6 for
// y^2 = x^3 + a2 x^2 + a4 x + a6, or a1,a2,a3,a4,a6.
#pragma once

#include <string>

namespace tovalix::core {

// TwoIsogeny: "{image=[a2=A2, a4=A4, a6=0]}", the codomain of the 2-isogeny
// with kernel (x2, 0). Error 100 "need a2,a4,a6", "P2 not on curve"; 200 for
// a singular curve.
std::string two_isogeny_text(const std::string& curve, const std::string& x2);

// IsogenyClass: "{count=N, curves=[[a2,a4,a6], ...], degrees=2,3,5,7,11,13}",
// the isogeny class reached by isogenies of these prime degrees, the given
// curve first; ", not searched=37" follows when a larger prime degree could
// not be ruled out.
std::string isogeny_class_text(const std::string& curve);

// IsomorphicQ: "1" or "0". Error 100 "need 3 coeffs each"; 200 for a
// singular curve.
std::string isomorphic_q_text(const std::string& first, const std::string& second);

// MWRankVerify: "{rank2=R, confirmed=K, independent=1, gens=[(x1, y1), ...]}"
// for y^2 + a1 xy + a3 y = x^3 + a2 x^2 + a4 x + a6: the 2-descent bound R
// (-1 when there is none), and the K independent, LLL-reduced points of
// infinite order found with abscissae k/i^2, |k|, i <= 400. Error 100
// "need 5 coefficients"; 200 for a singular curve; 501 when more
// independent points turn up than the descent bound allows.
std::string mw_rank_verify_text(const std::string& curve);

}  // namespace tovalix::core
