// Derivatives, homogenisation and Lagrange interpolation.
#include "poly/poly_calculus.h"

#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"

namespace tovalix {

template <>
Poly<Rational> partial_derivative<Rational>(const Poly<Rational>& p, std::size_t i) {
    // Out of range, or with no variables, the derivative is the zero polynomial, built here from
    // the constant 0 over p's variables.
    if (p.variables.empty() || i >= p.variables.size()) return Poly<Rational>(Rational(0), p.variables);
    Poly<Rational> r = p.empty_like();
    r.terms.reserve(p.terms.size());
    for (const PolyTerm<Rational>& t : p.terms) {
        // A monomial may store fewer exponents than there are variables; a missing exponent i is
        // 0, so the term differentiates to nothing.
        if (t.monomial.count() <= i) continue;
        const uint32_t e = t.monomial.data()[i];
        if (e == 0) continue;
        Monomial m = t.monomial;
        m.data()[i] = e - 1;
        // The coefficient gains the old exponent, so 3x^2y in x gives 6xy; a nonzero rational
        // times a positive e stays nonzero, so no zero term is pushed.
        r.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient * Rational(static_cast<long>(e))});
    }
    // Lowering exponent i of every surviving term keeps their Lex order.
    return r;
}

template <>
Poly<Rational> derivative<Rational>(const Poly<Rational>& p) {
    return partial_derivative<Rational>(p, 0);
}

Poly<Rational> homogenize(const Poly<Rational>& p, const std::string& name, uint32_t d) {
    Poly<Rational> r;
    r.variables = p.variables;
    r.variables.push_back(name);
    r.order_kind = p.order_kind;
    r.reserved = p.reserved;
    const std::size_t n = p.variables.size();
    r.terms.reserve(p.terms.size());
    for (const PolyTerm<Rational>& t : p.terms) {
        // degree64 sums the exponents in 64 bits, so the test against d cannot overflow, and once
        // s <= d the padding d - s fits the new 32-bit exponent.
        const uint64_t s = t.monomial.degree64();
        if (s > d) throw Error(ErrorCode::kDomainError, "homogenize: term degree exceeds target degree");
        Monomial m = Monomial::zeros(n + 1);
        for (std::size_t j = 0; j < n; ++j) m.data()[j] = t.monomial.exponent_or_zero(j);
        // x^2 + y over (x, y) with d = 3 and name z becomes x^2z + yz^2.
        m.data()[n] = static_cast<uint32_t>(d - s);
        r.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient});
    }
    r.normalize_terms();
    return r;
}

Poly<Rational> dehomogenize(const Poly<Rational>& p, std::size_t i) {
    return substitute_value<Rational>(p, i, Rational(1));
}

Poly<Rational> interpolate_wrt_variable(const std::vector<Rational>& xs, const std::vector<Poly<Rational>>& ys,
                                        const std::vector<std::string>& variables, std::size_t i) {
    if (xs.empty() || xs.size() != ys.size()) {
        throw Error(ErrorCode::kDimensionMismatch, "interpolate_wrt_variable: xs and ys size mismatch");
    }
    Poly<Rational> result(Rational(0), variables);
    const Poly<Rational> x(i, variables);  // Error 100 when i is out of range
    const std::size_t n = xs.size();
    for (std::size_t k = 0; k < n; ++k) {
        // A zero value adds nothing, and skipping it also skips its divisions by xs[k] - xs[j].
        if (ys[k].terms.empty()) continue;
        Poly<Rational> L = change_variables(ys[k], variables);
        for (std::size_t j = 0; j < n; ++j) {
            if (j == k) continue;
            Poly<Rational> delta = x - Poly<Rational>(xs[j], variables);
            Rational w = Rational(1) / (xs[k] - xs[j]);
            // Each factor (x - xs[j])/(xs[k] - xs[j]) is 1 at xs[k] and 0 at xs[j], so xs = {0, 1}
            // and ys = {a, b} give a(1 - x) + bx.
            L = scale(L * delta, w);
        }
        result = result + L;
    }
    return result;
}

}  // namespace tovalix
