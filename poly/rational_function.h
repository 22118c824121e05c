// RationalFunction: a normalised quotient of two polynomials over the rationals.
#pragma once

#include <string>

#include "poly/poly.h"

namespace tovalix {

// Invariants: the denominator is nonzero with leading coefficient 1, and the
// gcd of numerator and denominator has been divided out.
class RationalFunction {
public:
    // Takes both polynomials over and normalises; Error 201 "zero
    // rational-function denominator" for a zero denominator.
    RationalFunction(Poly<Rational>&& numerator, Poly<Rational>&& denominator);

    const Poly<Rational>& numerator() const noexcept { return numerator_; }
    const Poly<Rational>& denominator() const noexcept { return denominator_; }
    Poly<Rational>& numerator() noexcept { return numerator_; }
    Poly<Rational>& denominator() noexcept { return denominator_; }

    void normalize();

    // "(" numerator ")/(" denominator ")".
    std::string to_string() const;

private:
    Poly<Rational> numerator_;
    Poly<Rational> denominator_;
};

RationalFunction make_rational_function(Poly<Rational> numerator, Poly<Rational> denominator);

RationalFunction operator+(const RationalFunction& a, const RationalFunction& b);
RationalFunction operator*(const RationalFunction& a, const RationalFunction& b);
// Error 201 "zero rational-function denominator" when b is zero.
RationalFunction operator/(const RationalFunction& a, const RationalFunction& b);
// Forwards to operator+.
RationalFunction add_rational_functions(const RationalFunction& a, const RationalFunction& b);

}  // namespace tovalix
