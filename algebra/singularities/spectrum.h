// Quasi-homogeneous weights of a polynomial and the Steenbrink spectrum of a
// quasi-homogeneous isolated hypersurface singularity.
#pragma once

#include <optional>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// Positive rational weights w (one per variable of f, in f's order) for which
// every non-constant term of f has weighted degree 1, when such weights
// exist; nothing otherwise (also for a polynomial without non-constant
// terms).  The equations leave a cone of solutions when the weights are not
// unique (x*y has (a, 1 - a)); its positive part is searched exactly by
// Fourier-Motzkin elimination over the nullspace, so a positive solution is
// found whenever one exists, whichever basis the nullspace has.
std::optional<std::vector<Rational>> quasi_homogeneous_weights(const Poly<Rational>& f);

// The spectrum of f at the origin, for f quasi-homogeneous with an isolated
// singularity there: one number sum_i (b_i + 1) w_i - 1 for each monomial
// x^b of a monomial basis of the Milnor algebra (Steenbrink's normalisation:
// in (-1, n - 1), symmetric about (n - 2)/2, mu numbers), ascending.  Error
// 200 "not quasihomogeneous" when no positive weights exist, Error 200 "the
// singularity at the origin is not isolated" when mu is infinite.  Steenbrink,
// "Intersection form for quasi-homogeneous singularities", Compositio Math.
// 34 (1977).
std::vector<Rational> singularity_spectrum(const Poly<Rational>& f);

}  // namespace tovalix
