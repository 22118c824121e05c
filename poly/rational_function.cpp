// RationalFunction normalisation (gcd divided out, monic denominator) and arithmetic.
#include "poly/rational_function.h"

#include "base/error.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"

namespace tovalix {

// Both polynomials are moved in and then reduced, and every operator below builds its result
// through this constructor, so each sum, product and quotient comes back already normalised.
RationalFunction::RationalFunction(Poly<Rational>&& numerator, Poly<Rational>&& denominator)
    : numerator_(std::move(numerator)), denominator_(std::move(denominator)) {
    normalize();
}

void RationalFunction::normalize() {
    if (denominator_.terms.empty()) throw Error(ErrorCode::kDivisionByZero, "zero rational-function denominator");
    Poly<Rational> g = univariate_gcd(numerator_, denominator_);
    // is_one ends true only when g is the constant 1: every term has degree 0 and the constant
    // term is 1. An empty g also leaves it true, so nothing is divided.
    bool is_one = true;
    if (!g.terms.empty()) {
        for (const PolyTerm<Rational>& t : g.terms) {
            if (t.monomial.degree64() != 0) is_one = false;
        }
        // A constant gcd other than 1, such as 2, still divides both parts. The
        // leading-coefficient step below rescales them afterwards either way.
        if (is_one && !constant_term(g).is_one()) is_one = false;
    }
    if (!is_one) {
        numerator_ = quotient_univariate(numerator_, g);
        denominator_ = quotient_univariate(denominator_, g);
    }
    // Scaling both parts by the same constant keeps the value and makes the denominator monic. For
    // example, 1/(2x+4) has c = 2 and becomes (1/2)/(x+2).
    Rational c = leading_coefficient(denominator_);
    if (!c.is_one()) {
        numerator_ = divide_by_constant(numerator_, c);
        denominator_ = divide_by_constant(denominator_, c);
    }
}

std::string RationalFunction::to_string() const {
    return "(" + numerator_.to_string() + ")/(" + denominator_.to_string() + ")";
}

RationalFunction make_rational_function(Poly<Rational> numerator, Poly<Rational> denominator) {
    return RationalFunction(std::move(numerator), std::move(denominator));
}

// Cross-multiplying yields a common denominator that is usually not reduced. For example, 1/x +
// 1/x gives (x + x)/x^2, and the constructor divides out the common factor.
RationalFunction operator+(const RationalFunction& a, const RationalFunction& b) {
    return RationalFunction(a.numerator() * b.denominator() + b.numerator() * a.denominator(),
                            a.denominator() * b.denominator());
}

RationalFunction operator*(const RationalFunction& a, const RationalFunction& b) {
    return RationalFunction(a.numerator() * b.numerator(), a.denominator() * b.denominator());
}

// When b's numerator is zero, the new denominator is zero and the constructor throws.
RationalFunction operator/(const RationalFunction& a, const RationalFunction& b) {
    return RationalFunction(a.numerator() * b.denominator(), a.denominator() * b.numerator());
}

RationalFunction add_rational_functions(const RationalFunction& a, const RationalFunction& b) { return a + b; }

}  // namespace tovalix
