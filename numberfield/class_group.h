// The class group, the unit group and the regulator of a number field by the
// relation method, checked against the analytic class number formula.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "numberfield/number_field.h"
#include "poly/poly.h"

namespace tovalix {

struct ClassGroupResult {
    mpz_class class_number = 0;
    std::vector<mpz_class> invariants;  // cyclic factors, each >= 2 dividing the next; empty for h = 1
    uint32_t r1 = 0;                    // real embeddings
    uint32_t r2 = 0;                    // pairs of complex embeddings
    uint64_t w = 0;                     // roots of unity in K
    BigFloat regulator;                 // R, at the requested precision
    // Fundamental units in power-basis coordinates (unit rank many), each
    // checked to be integral of norm +-1. Left empty when a unit is too large
    // for the working precision to fix its coordinates; the regulator does
    // not depend on them.
    std::vector<FieldCoordinates> units;
    BigFloat residue;           // 2^r1 (2 pi)^r2 h R / (w sqrt|d_K|)
    double euler_residue = 0;   // the truncated Euler product h R was checked against; 0 when certified
    uint64_t factor_base_bound = 0;  // the prime ideals up to this norm generate Cl(K)
    bool assumes_grh = false;   // the factor base stops at Bach's bound, not Minkowski's
    bool certified = false;     // h and R proved by saturation (under GRH where assumes_grh)
    std::string method;
};

// Cl(K), the units of O_K and R(K) for K = Q[x]/(f), f monic, integral and
// irreducible (Error 100 otherwise, naming the reason). Where O_K cannot be
// computed (its discriminant cannot be factored) the answer is Error 100 too,
// never one from Z[x]/(f) alone: exponents read off the norms of elements of
// Z[a] are valuations only at primes prime to the index, so such relations
// give neither Cl(K) nor the Picard group of Z[a].
//
// The factor base holds the prime ideals of O_K of norm up to Minkowski's
// bound (4/pi)^r2 n!/n^n sqrt|d_K|, which generate Cl(K) unconditionally, or
// up to Bach's bound 12 log^2 |d_K| where that is smaller: those generate
// Cl(K) if the generalised Riemann hypothesis holds (assumes_grh, and the
// method text says so). Where that bound passes 500, the factor base stops
// there (or at 0.3 log^2 |d_K|) and each prime ideal up to the bound is shown
// to lie in the group the factor base generates by one of its elements whose
// other prime factors lie in the factor base; a bound beyond 32000 is refused
// (Error 405). Relations are the exponent vectors of the principal
// ideals of small elements of an LLL-reduced basis of O_K whose norms
// (resultants modulo a word prime) factor over the factor base, and of p O_K.
// The relations lose most columns by pivots +-1
// (matrix/integer_pivot_elimination.h); the Hermite form of the rest gives h' and (Smith form) the group; the
// kernel gives units, whose lattice of logarithms (LLL on the logarithms
// scaled against an identity block, in MPFR) gives R'. h' R' = [O_S^* : G] h R
// for the group G of S-units that the relations generate with the roots of
// unity, and a prime dividing that index divides h' or is at most
// R' / kRegulatorLowerBound. G is shown l-saturated at each such prime by
// power-residue characters (numberfield/s_unit_saturation.h); where they
// find a product of G's generators that is an l-th power, its root, written
// out from the conjugates in MPFR and checked exactly to generate the ideal
// its valuations give, joins the relations (where it is too large to write
// out and is no unit, relations from the small elements of that ideal do),
// and more relations are sought only when neither helps; then h and R are
// proved (certified; under GRH with Bach's bound, as the method text says).
// Where that index bound passes a few thousand, h' R' is instead checked
// against the Euler product of zeta_K up to 2^16 within a factor sqrt 2
// (G being saturated the same way at the primes up to sqrt 2 times their
// ratio while it is larger), an answer conditional on the product's
// unbounded error, and the method text says "not proved". Units
// whose coordinates the working precision cannot fix (a huge regulator) stay
// products of relations: `units` is then empty, R comes from their
// logarithms. Error 405 for a factor base beyond kMaxClassGroupFactorBase
// prime ideals, Error 304 at the wall-clock deadline, Error 501 when the
// relations never reach h R.
// Cohen, A Course in Computational Algebraic Number Theory, 6.5.
ClassGroupResult number_field_class_group(const Poly<Rational>& f, std::size_t precision);

// The largest factor base served: the relation matrix has a few more rows
// than columns, and its remainder after the pivots +-1 is dense.
inline constexpr std::size_t kMaxClassGroupFactorBase = 400;

}  // namespace tovalix
