// Factorisation of polynomials over the rationals: square-free decomposition and complete
// factorisation of polynomials in one variable.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// True when f has no repeated non-constant factor in its first variable
// (constants are square-free; a polynomial free of that variable is not).
bool is_square_free(const Poly<Rational>& f);

// Pairs (primitive square-free factor, multiplicity), multiplicities strictly
// increasing, pairwise coprime factors whose product with their multiplicities
// is the primitive part of f (the content is not listed). The zero polynomial
// gives the empty list, a nonzero constant (f, 1). No limit on the multiplicity.
std::vector<std::pair<Poly<Rational>, int>> square_free_factorization(const Poly<Rational>& f);

// The factor list of a polynomial in which at most one variable occurs, every
// entry over f's variable list: the irreducible factors (primitive, integer
// coefficients, positive leading coefficient) of the square-free part of
// multiplicity 1, then of multiplicity 2, ..., each repeated by its
// multiplicity and ordered by degree and coefficients; then the content when
// it is not 1; then -1 when the leading coefficient is negative. The product
// of the list is f exactly. A constant gives {f}.
std::vector<Poly<Rational>> factor_univariate(const Poly<Rational>& f);
std::vector<Poly<Rational>> factor_univariate_impl(const Poly<Rational>& f);

// A factor list with each repeated factor once, beside its multiplicity, in
// the order of the flat list: x^(10^9) is {(x, 10^9)}, where the flat list
// would hold 10^9 copies.
using GroupedFactors = std::vector<std::pair<Poly<Rational>, uint64_t>>;

// The order of the irreducible factors of one multiplicity in the univariate
// factor list, for polynomials in x_0: degree first, then the coefficients
// from the constant term up, an absent power counting as 0 (read from the
// terms, never from a dense list).
bool univariate_factor_order_less(const Poly<Rational>& a, const Poly<Rational>& b);

// factor_univariate's list, grouped.
GroupedFactors factor_univariate_grouped(const Poly<Rational>& f);

// The flat list of a grouped one: each factor repeated by its multiplicity,
// the list weighed first (require_repeated_factor_memory).
std::vector<Poly<Rational>> expand_grouped_factors(const GroupedFactors& grouped);

// A second driver of the modular method, from the caller's prime p0 (at least
// 2 and below 2^62; Error 100 otherwise): a prime is passed over when it
// divides the leading coefficient, lowers the degree or leaves a repeated
// factor modulo p, and the next one looked at is the smallest prime above
// p + 2. Ten unsuitable primes hand f to factor_univariate; an image that is
// irreducible modulo a suitable prime proves f irreducible, and from the third
// prime looked at on the answer is {f}. Otherwise the modular factors are
// lifted and recombined (every factor proved by exact division), the constant
// that makes the product f joined to the first, the list sorted by
// poly_degree_text_less. Repeated factors: each square-free part factored in
// turn, repeated by its multiplicity, then the content when it is not 1.
// Degrees below 3 and constants go to factor_univariate; Error 100 when two
// variables occur.
std::vector<Poly<Rational>> factor_univariate_zassenhaus(const Poly<Rational>& f, int64_t p0);

// The factor order: smaller total degree first, equal degrees by the byte
// order of their texts (a text that is a prefix of the other first).
bool poly_degree_text_less(const Poly<Rational>& a, const Poly<Rational>& b);

// Weighs a factor list that repeats `factor` `copies` times against the
// memory budget (Error 300): the list of x^k holds k entries, whatever the
// work of finding x was.
void require_repeated_factor_memory(const Poly<Rational>& factor, uint64_t copies);

// Any polynomial: the univariate factoriser when at most one variable occurs,
// factor_multivariate (poly/factor_multivariate.h) for two or more.
std::vector<Poly<Rational>> factor_polynomial(const Poly<Rational>& f);

// factor_polynomial's list, grouped: the form for printing a factorisation,
// where no multiplicity is ever spelt out copy by copy.
GroupedFactors factor_polynomial_grouped(const Poly<Rational>& f);

}  // namespace tovalix
