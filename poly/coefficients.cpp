// Coefficient lookup by monomial and the constant term.
#include "poly/coefficients.h"

#include <algorithm>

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

Rational coefficient_of_power(const Poly<Rational>& p, uint32_t e) {
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.exponent_or_zero(0) == e) return t.coefficient;
    }
    return Rational(0);
}

std::vector<Rational> dense_coefficients(const Poly<Rational>& p) {
    std::size_t degree = 0;
    for (const PolyTerm<Rational>& t : p.terms) degree = std::max<std::size_t>(degree, t.monomial.exponent_or_zero(0));
    std::vector<Rational> c(degree + 1, Rational(0));
    for (const PolyTerm<Rational>& t : p.terms) c[t.monomial.exponent_or_zero(0)] += t.coefficient;
    return c;
}

Poly<Rational> poly_from_dense(const std::vector<Rational>& c, const std::vector<std::string>& vars) {
    Poly<Rational> p(Rational(0), vars);
    p.terms.clear();
    for (std::size_t e = 0; e < c.size(); ++e) {
        if (c[e].is_zero()) continue;
        Monomial m = Monomial::zeros(vars.size());
        m.set_exponent(0, static_cast<uint32_t>(e));
        p.add_term(std::move(m), Rational(c[e]));
    }
    return p;
}

template <>
Rational constant_term<Rational>(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.degree64() == 0) return t.coefficient;
    }
    return shared_zero();
}

}  // namespace tovalix
