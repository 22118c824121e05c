// Factorisation of polynomials in several variables over the rationals.
#pragma once

#include <vector>

#include "base/rational.h"
#include "poly/factor_univariate.h"
#include "poly/poly.h"

namespace tovalix {

// The factor list of f in any number of variables, with the shape of
// factor_univariate_impl: every entry over f's variable list; the irreducible
// factors (primitive, integer coefficients, positive leading coefficient in
// the lexicographic order), those of multiplicity 1 first, then 2, ..., each
// repeated by its multiplicity and ordered by total degree, number of terms
// and text; then the positive constant when it is not 1; then -1 when the
// constant is negative. The product of the list is f exactly. A constant
// (the zero polynomial too) gives {f}; at most one occurring variable goes to
// the univariate factoriser, whatever the length of the variable list.
//
// Method: powers of single variables are split off; a homogeneous
// polynomial is factored with its last variable set to 1 and the factors
// made homogeneous again; contents in the main variable are split off and
// factored recursively; repeated factors are found from the square-free part
// f / gcd(f, df/dx) and trial division of the gcd; each square-free
// primitive part is evaluated at integer points where its
// leading coefficient stays non-zero and its image stays square-free, the
// image with the fewest factors is factored over Z, and the factors are
// lifted to the whole polynomial modulo word primes by multivariate Hensel
// lifting with the leading coefficient imposed (Wang's EEZ scheme; Wang,
// "An improved multivariate polynomial factoring algorithm", Math. Comp. 32,
// 1978), reconstructed by Chinese remaindering and checked exactly. When the
// image has more factors than the polynomial, subsets of image factors are
// tried in increasing size (pruned by the degrees possible at every point
// tried), so each factor found is irreducible. Errors: 300 when the subset
// search or the dense lifting would exceed its limit (never an unproven
// answer), 304 at the thread's deadline.
std::vector<Poly<Rational>> factor_multivariate(const Poly<Rational>& f);

// factor_multivariate's list, grouped (GroupedFactors, poly/factor_univariate.h).
GroupedFactors factor_multivariate_grouped(const Poly<Rational>& f);

// The factor list of the product of the given polynomials, each raised to its
// power, in factor_multivariate_grouped's form: each given polynomial is
// factored on its own, so the product is never multiplied out (its terms can
// hide what the factors' own terms decide at once, as for
// (x^n - 1)(y^n - 1), or (x^n - 1)(x^2 - 1) whose four terms leave a dense
// factorisation of degree n + 2). All over one variable list; where one
// variable occurs in the product, the list is factor_univariate_grouped's
// (its order, the content, then -1). Equal factors of different given
// polynomials are merged, their multiplicities added. Errors as
// factor_multivariate, and 300 when the multiplicities add up past 2^30.
GroupedFactors factor_given_product(const std::vector<std::pair<Poly<Rational>, uint64_t>>& given);

}  // namespace tovalix
