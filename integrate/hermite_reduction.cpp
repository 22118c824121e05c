// Hermite reduction of a proper rational function: a rational part and a remainder over a square-free denominator.
#include "integrate/hermite_reduction.h"

#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/factor_univariate.h"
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

// s with s*a + t*b = c and deg s < deg b, for coprime a and b.
Poly<Rational> solve_bezout(const Poly<Rational>& a, const Poly<Rational>& b, const Poly<Rational>& c) {
    std::optional<Poly<Rational>> s = solve_bezout_univariate(a, b, c);
    if (!s) throw Error(ErrorCode::kInvariantViolation, "Hermite reduction: factors not coprime");
    return std::move(*s);
}


}  // namespace

std::optional<RationalIntegrationState> hermite_reduce(const Poly<Rational>& R, const Poly<Rational>& den) {
    const Poly<Rational> zero(Rational(0), den.variables);
    const Poly<Rational> one(Rational(1), den.variables);
    if (R.is_zero()) return RationalIntegrationState{zero, one, R, den, {}};
    Poly<Rational> A = R, D = den, Pd = one;
    std::vector<HermiteTerm> terms;
    unsigned steps = 0;
    try {
        for (const auto& [V, i] : square_free_factorization(den)) {
            if (i < 2 || is_constant_polynomial(V)) continue;
            const unsigned multiplicity = static_cast<unsigned>(i);
            steps += multiplicity - 1;
            if (steps > kHermiteStepBudget) return std::nullopt;
            // Powers by squaring: a thousandfold factor is ten products, not a thousand.
            const Poly<Rational> Vpower = poly_pow(V, multiplicity - 1);
            const Poly<Rational> U = exact_quotient(D, Vpower * V);
            const Poly<Rational> UdV = U * derivative(V);
            for (unsigned j = multiplicity - 1; j >= 1; --j) {
                check_wall_clock_limit();
                const Poly<Rational> B = solve_bezout(UdV, V, scale(A, Rational(-1) / Rational(static_cast<long>(j))));
                const Poly<Rational> C = exact_quotient(scale(A, Rational(-1) / Rational(static_cast<long>(j))) - B * UdV, V);
                A = scale(C, Rational(-static_cast<long>(j))) - U * derivative(B);
                if (!B.is_zero()) terms.push_back(HermiteTerm{B, V, j});
            }
            D = U * V;
            Pd = Pd * Vpower;
        }
    } catch (const Error& e) {
        if (e.code() != code_number(ErrorCode::kInvariantViolation)) throw;
        return std::nullopt;
    }
    // P/Pd = sum B/V^j over the common denominator Pd. The terms of one V
    // stand together with j falling; their sum is S/V^J, J the first j and
    // S = sum B_j V^(J - j) by Horner's rule from the last term, so each V
    // costs one division of Pd.
    Poly<Rational> P = zero;
    for (std::size_t first = 0; first < terms.size();) {
        std::size_t last = first;
        while (last + 1 < terms.size() && terms[last + 1].base == terms[first].base) ++last;
        const Poly<Rational>& V = terms[first].base;
        Poly<Rational> S = terms[last].numerator;
        for (std::size_t i = last; i-- > first;) {
            check_wall_clock_limit();
            S = S * poly_pow(V, terms[i].power - terms[i + 1].power) + terms[i].numerator;
        }
        P = P + S * exact_quotient(Pd, poly_pow(V, terms[first].power));
        first = last + 1;
    }
    return RationalIntegrationState{std::move(P), std::move(Pd), std::move(A), std::move(D), std::move(terms)};
}

}  // namespace tovalix
