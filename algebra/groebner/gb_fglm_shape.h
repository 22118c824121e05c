// Change of ordering for zero-dimensional ideals in shape position over
// GF(p): the lex basis {x_1 - g_1(x_n), ..., x_(n-1) - g_(n-1)(x_n), P(x_n)}
// from a basis in a degree order, read off the linear recurrence of one
// projected Krylov sequence of the multiplication by x_n (Faugere and Mou,
// "Sparse FGLM algorithms", J. Symb. Comp. 80 (2017)).  Its tables hold the
// multiplication matrix and a few vectors of length D, where FGLM's table of
// normal forms holds D^2 words: a quotient of 8000 standard monomials takes a
// few megabytes here and some 640 MB there.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/random.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The time of one step of the shape road: a product and a sum over GF(p) in
// the sequence (one nonzero entry of the multiplication matrix for one term),
// in Berlekamp-Massey or in the extended Euclidean algorithm.  Measured over
// GF(32003) on x^a + y^3 - z, y^a + z^2 - x, z^a + x^2 - y, counting
// fglm_shape_steps with D nonzeros: 5.3 to 6.2 ns at D = 2744 and 8000
// (2.0 to 2.4 s for 3.8e8 steps).
inline constexpr double kShapeNanosecondsPerStep = 6;

// The steps of the shape road on a quotient of dimension D in n variables
// whose multiplication matrix has `nonzeros` entries: 2D products by the
// matrix, Berlekamp-Massey on the 2D terms (up to D^2 steps), the projections
// of the other variables (n - 1 sequences of D terms) and the polynomial
// algebra modulo the eliminant (some 3 D^2 steps for the inverse).  With
// `nonzeros` = D, the least the road can take.
double fglm_shape_steps(std::size_t dimension, std::size_t n, std::size_t nonzeros);

// The reduced lex basis (greatest leading monomial first) of the ideal whose
// reduced basis in a degree order is `basis` and whose quotient has
// `dimension` standard monomials, when the ideal is in shape position: the
// powers 1, x_n, ..., x_n^(D-1) of the last variable span the quotient.
// Nothing when it is not (the recurrence found is shorter than D), when an
// unlucky projection hides the recurrence (the random vector comes from
// `random`, so a run repeats from its seed), or when the road's steps
// (fglm_shape_steps with the matrix built) would pass `max_steps`: the
// caller then takes another road.  A recurrence of order D proves the shape,
// so an answer is never a guess.  Runs to completion under the thread's
// deadline (Error 304); its matrix is weighed as it grows (Error 300).
std::optional<std::vector<Poly<ModularIntRT>>> fglm_to_lex_shape(const std::vector<Poly<ModularIntRT>>& basis,
                                                                 std::size_t dimension, RandomSource& random,
                                                                 double max_steps);

}  // namespace tovalix
