// Galois groups over Q of irreducible polynomials of degree at most six, named
// as transitive groups: C1, C2, A3, S3, V4, C4, D4, A4, S4, C5, D5, F20, A5,
// S5, A6, S6, or "Unknown" where this code cannot prove a name.
#pragma once

#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// Group ids; galois_group_name gives their names.
enum GaloisGroupId : unsigned {
    kGaloisC1 = 0,
    kGaloisC2 = 1,
    kGaloisA3 = 2,
    kGaloisV4 = 3,
    kGaloisC4 = 4,
    kGaloisS3 = 5,
    kGaloisD4 = 6,
    kGaloisA4 = 7,
    kGaloisS4 = 8,
    kGaloisC5 = 9,
    kGaloisD5 = 10,
    kGaloisF20 = 11,
    kGaloisA5 = 12,
    kGaloisS5 = 13,
    kGaloisA6 = 14,
    kGaloisS6 = 15,
    kGaloisUnknown = 16,
};

// The name of an id: "C1", ..., "S6"; "Unknown" for 16 and above.
const char* galois_group_name(unsigned id);

// The Galois group of the splitting field of f over Q, f a polynomial with
// rational coefficients in (at most) one variable. Every name is proved:
// the discriminant and the resolvent cubic decide degrees 2 to 4 (the cyclic
// quartics by Kappe and Warren's test, Amer. Math. Monthly 96 (1989)); for
// degree 5 a factorisation pattern modulo an unramified prime proves the
// presence of a cycle type, and the factorisation of f over its own stem
// field (and of a resolvent cubic over it) decides the solvable groups; for
// degree 6 a 5-cycle and a 3-cycle among the patterns prove A6 or S6
// (Jordan), and every other sextic, like every polynomial of degree 7 or
// more, is "Unknown". A nonzero constant gives C1. f is scaled to a monic
// polynomial with integer coefficients first (its roots scale alike).
// Error 100 "the zero polynomial has no Galois group", "the polynomial is
// reducible over Q: its Galois group is not that of one field" (a reducible
// polynomial's group is no transitive group, and naming one would be a
// wrong name), "the polynomial must be in one variable".
unsigned galois_group_id(const Poly<Rational>& f);

// Whether the discriminant of f is the square of a rational number.
bool discriminant_is_square(const Poly<Rational>& f);

// The degrees of the irreducible factors of f modulo p, ascending (f with
// integer coefficients, p a prime below 2^63 not dividing its leading
// coefficient).
std::vector<unsigned> factor_degrees_mod_p(const Poly<Rational>& f, long p);

// The degrees of the irreducible factors of f over its stem field Q[x]/(f),
// ascending: the orbit lengths of a point stabiliser of the Galois group
// (f monic, integral and irreducible).
std::vector<unsigned> factor_degrees_over_stem_field(const Poly<Rational>& f);

}  // namespace tovalix
