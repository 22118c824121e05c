// Coefficient lookup by monomial and the constant term.
#include "poly/coefficients.h"

namespace tovalix {

namespace {

const Rational& shared_zero() {
    static const Rational zero = [] {
        Rational z;
        (void)z.hash();
        (void)z.to_string();
        return z;
    }();
    return zero;
}

}  // namespace

template <>
Rational coefficient_of<Rational>(const Poly<Rational>& p, const Monomial& m) {
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial == m) return t.coefficient;
    }
    return shared_zero();
}

template <>
Rational constant_term<Rational>(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.degree64() == 0) return t.coefficient;
    }
    return shared_zero();
}

}  // namespace tovalix
