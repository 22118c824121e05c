// Factorisation of polynomials in two variables by evaluation and
// interpolation: the univariate images at y = 0, 1, 2, ... are factored over
// Q, one product of image factors is chosen at each point, and Lagrange's
// formula in y gives a candidate factor that exact division confirms.
#pragma once

#include <string>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// The bounds of the search: candidates of y-degree at most 6, points y = 0 ..
// 39, images with 2 to 6 factors, at most 2000 combinations of candidates for
// one pair (y-degree, x-degree), a point with more than 8 candidates counting
// as a million.
constexpr int kInterpolationMaxYDegree = 6;
constexpr long kInterpolationPoints = 40;
constexpr std::size_t kInterpolationMaxImageFactors = 6;
constexpr std::size_t kInterpolationMaxCombinations = 2000;

// The non-constant factors of f(x, a) over [x] (the constant factors
// multiplied into the first) when f(x, a) is square-free, not constant, and
// has 2 to 6 of them; false (and `image` untouched) otherwise.
bool factor_bivariate_image(const Poly<Rational>& f, std::size_t ix, std::size_t iy, long a,
                            std::vector<Poly<Rational>>& image);

// A split of f, in the variables named x and y (other variables must not
// occur), found by interpolating image factors: the candidate factor and its
// cofactor, each factored further by factor_multivariate, their product f.
// [f] when the bounded search finds no split, which proves nothing about f.
// Error 100 when x or y is not one of f's variables, or x == y, or another
// variable occurs.
std::vector<Poly<Rational>> factor_bivariate_interpolation(const Poly<Rational>& f, const std::string& x,
                                                           const std::string& y);

}  // namespace tovalix
