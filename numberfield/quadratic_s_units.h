// S-units of imaginary quadratic fields Q(sqrt(-d)): a basis modulo roots of
// unity from the relations among the classes of the primes above S.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"

namespace tovalix {

// An element a + b sqrt(-d) of Q(sqrt(-d)).
struct QuadraticElement {
    Rational a;
    Rational b;
};

struct QuadraticSUnitsResult {
    // The number of prime ideals above S: the rank of the S-units modulo
    // roots of unity (an imaginary quadratic field has no other units).
    int rank = 0;
    // A basis of the S-units modulo roots of unity, one per prime ideal, as
    // texts a + b*sqrt(-d) (the b term left out when b = 0).
    std::vector<std::string> generators;
    std::vector<QuadraticElement> elements;
    // The prime ideals above S, as (p, b): the ideal p Z + ((-b + sqrt D)/2) Z
    // of the field's discriminant D (b = 0 and norm p^2 for an inert p).
    std::vector<std::pair<mpz_class, mpz_class>> primes;
    // valuations[j][i]: the exponent of prime ideal i in generator j.
    std::vector<std::vector<mpz_class>> valuations;
    std::string message;
};

// The S-units of Q(sqrt(-d)), d > 0 square-free, S the rational primes
// listed (each a prime; Error 100 otherwise; repeats count once). The map
// x -> (v_P(x))_P identifies the S-units modulo roots of unity with the
// lattice of exponent vectors e for which prod P^e is principal. Its basis
// comes from the class group: for each P in turn the least n with [P]^n in
// the subgroup of the classes before it, forms composed and reduced
// (triangular, so its determinant is the order of that subgroup). Each
// basis vector's ideal J (denominators cleared with conjugates) is a
// positive definite lattice whose shortest vector, found by Lagrange's
// reduction under the norm form, generates it; its norm is checked to equal
// N(J) (Error 501 otherwise, never a wrong generator). Error 300 when the
// classes of S span more than a million classes.
QuadraticSUnitsResult quadratic_s_units(const mpz_class& d, const std::vector<mpz_class>& primes);

}  // namespace tovalix
