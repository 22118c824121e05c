// Hermite reduction of a proper rational function: a rational part and a remainder over a square-free denominator.
#include "integrate/hermite_reduction.h"

#include <utility>

#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"

namespace tovalix {

bool is_constant_polynomial(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms)
        if (t.monomial.total_degree() != 0) return false;
    return true;
}

Rational coefficient_at_degree(const Poly<Rational>& p, unsigned k) {
    for (const PolyTerm<Rational>& t : p.terms)
        if (t.monomial.exponent_or_zero(0) == k) return t.coefficient;
    return Rational(0);
}

Poly<Rational> exact_quotient(const Poly<Rational>& a, const Poly<Rational>& b) {
    auto [q, r] = divide_univariate(a, b);
    if (!r.is_zero()) throw Error(ErrorCode::kInvariantViolation, "inexact polynomial division");
    return std::move(q);
}

namespace {

struct HermiteStep {
    Poly<Rational> B;
    Poly<Rational> H;
};

// s with s*a + t*b = c and deg s < deg b, for coprime a and b; t = (c - s*a)/b.
std::pair<Poly<Rational>, Poly<Rational>> solve_bezout(const Poly<Rational>& a, const Poly<Rational>& b,
                                                        const Poly<Rational>& c) {
    const ExtendedGcdResult e = extended_gcd_univariate(a, b);
    if (!is_constant_polynomial(e.g) || e.g.is_zero())
        throw Error(ErrorCode::kInvariantViolation, "Hermite reduction: factors not coprime");
    const Rational g0 = coefficient_at_degree(e.g, 0);
    Poly<Rational> s = divide_univariate(divide_by_constant(e.s * c, g0), b).second;
    Poly<Rational> t = exact_quotient(c - s * a, b);
    return {std::move(s), std::move(t)};
}

// One pass: A/D = (-B/g)' + H/(D/g), g = gcd(D, D'). Mack's loop peels the
// square-free layers of g: with Dm = g and Ds = D/g, each round solves
// Bi*(-Ds*Dm'/Dm) + C*Dms = A (Dms = Dm/gcd(Dm, Dm')), so that
// A/(Ds*Dm) = (Bi/Dm)' + (C - Bi'*Ds/Dms)/(Ds*Dm2); the Bi/Dm are gathered
// over the common denominator g.
HermiteStep hermite_step(Poly<Rational> A, const Poly<Rational>& D, const Poly<Rational>& g) {
    const Poly<Rational> Ds = exact_quotient(D, g);
    Poly<Rational> N(Rational(0), D.variables);
    Poly<Rational> Dm = g;
    while (!is_constant_polynomial(Dm)) {
        const Poly<Rational> dDm = derivative(Dm);
        Poly<Rational> Dm2 = univariate_gcd(Dm, dDm);
        const Poly<Rational> Dms = exact_quotient(Dm, Dm2);
        const Poly<Rational> a = -exact_quotient(Ds * dDm, Dm);
        auto [Bi, C] = solve_bezout(a, Dms, A);
        A = C - exact_quotient(derivative(Bi) * Ds, Dms);
        N = N + Bi * exact_quotient(g, Dm);
        Dm = std::move(Dm2);
    }
    return HermiteStep{-N, std::move(A)};
}

}  // namespace

std::optional<RationalIntegrationState> hermite_reduce(const Poly<Rational>& R, const Poly<Rational>& den) {
    const Poly<Rational> zero(Rational(0), den.variables);
    const Poly<Rational> one(Rational(1), den.variables);
    if (R.is_zero()) return RationalIntegrationState{zero, one, R, den};
    Poly<Rational> A = R, D = den, G = zero, Gd = one;
    for (int pass = 0; pass < kHermitePassBudget; ++pass) {
        Poly<Rational> g = univariate_gcd(D, derivative(D));
        if (is_constant_polynomial(g)) return RationalIntegrationState{std::move(G), std::move(Gd), std::move(A), std::move(D)};
        HermiteStep step;
        try {
            step = hermite_step(A, D, g);
        } catch (const Error&) {
            return std::nullopt;
        }
        G = G * g - step.B * Gd;
        Gd = Gd * g;
        A = std::move(step.H);
        D = quotient_univariate(D, g);
    }
    return std::nullopt;
}

}  // namespace tovalix
