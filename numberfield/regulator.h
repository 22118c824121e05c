// The regulator of a number field and the residue of its Dedekind zeta
// function at s = 1, tied by the class number formula
// κ = 2^r1 (2π)^r2 h R / (w sqrt|d_K|).
#pragma once

#include <cstddef>
#include <string>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// A regulator or zeta residue with what it rests on.
struct FieldInvariantValue {
    BigFloat value;
    // Empty where the value is proved; otherwise the condition, a predicate
    // for the user ("assumes ...", "is not proved: ..."): the generalised Riemann hypothesis where the class group's
    // factor base stops at Bach's bound, an agreement with a truncated Euler
    // product where h and R could not be proved (number_field_class_group).
    std::string condition;
};

// R(K) for K = Q[x]/(f), f monic, integral and irreducible (Error 100
// otherwise, naming the reason), to `precision` bits. Q and imaginary
// quadratic fields have R = 1; a real quadratic field has R = log eps, eps
// the fundamental unit of O_K from the continued fraction of its
// discriminant, exact in MPFR. Fields of degree 3 and more take R from the
// unit group of one run of number_field_class_group
// (numberfield/class_group.h), with its errors and its conditions; never an
// estimate of unknown error.
FieldInvariantValue number_field_regulator_value(const Poly<Rational>& f, std::size_t precision);
BigFloat number_field_regulator(const Poly<Rational>& f, std::size_t precision);

// The residue of ζ_K at s = 1, for the same fields: 1 for Q, L(1, χ_dK) for
// a quadratic field (ζ_K = ζ · L(s, χ_dK)), and 2^r1 (2π)^r2 h R/(w sqrt|d_K|)
// from one run of the class group and units beyond. Errors as above.
FieldInvariantValue dedekind_zeta_residue_value(const Poly<Rational>& f, std::size_t precision);
BigFloat dedekind_zeta_residue(const Poly<Rational>& f, std::size_t precision);

}  // namespace tovalix
