// The Risch differential equation of the exponential case: U' + a·U = R for ∫R(x)·e^(ax).
#include "integrate/stage_risch_de.h"

#include <utility>
#include <vector>

#include "expr/builders.h"
#include "integrate/normalize_integral.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "simplify/poly_to_expr.h"

namespace tovalix {

namespace {

}  // namespace

IntegrationResult solve_exp_risch_equation(Context& ctx, const std::string& var, const Rational& a,
                                           const RationalFunction& R, const Expr& E, const Expr& f) {
    // Dense coefficient lists, index i holding the coefficient of x^i, as the derivative formula
    // for G below relies on.
    const std::vector<Rational> n = dense_coefficients(R.numerator());
    const std::vector<Rational> d = dense_coefficients(R.denominator());
    const std::size_t deg_n = n.size() - 1, deg_d = d.size() - 1;
    if ((deg_n + 1) * (deg_d + 1) > ctx.limits().max_expand_terms)
        return IntegrationResult{false, f, "Risch DE: degree beyond the limit", false};

    // G = a·D − D'; ND = N·D.
    std::vector<Rational> g(deg_d + 1);
    // g[i] = a·d[i] − (i+1)·d[i+1], the coefficient of x^i in a·D − D'. The top one, g[deg D] =
    // a·d[deg D], is the divisor lead.
    for (std::size_t i = 0; i <= deg_d; ++i) {
        g[i] = a * d[i];
        if (i + 1 <= deg_d) g[i] = g[i] - Rational(static_cast<long>(i + 1)) * d[i + 1];
    }
    std::vector<Rational> nd(deg_n + deg_d + 1);
    for (std::size_t i = 0; i <= deg_n; ++i)
        for (std::size_t j = 0; j <= deg_d; ++j) nd[i + j] = nd[i + j] + n[i] * d[j];

    // Coefficient t of L(P) = D·P' + G·P: sum over j of p_j·(j·d_(t−j+1) + g_(t−j)).
    const std::size_t m = deg_n;
    std::vector<Rational> p(m + 1);
    const auto contribution = [&](std::size_t t, std::size_t j) {
        Rational c(0);
        if (t + 1 >= j && t + 1 - j <= deg_d && j > 0) c = c + Rational(static_cast<long>(j)) * d[t + 1 - j];
        if (t >= j && t - j <= deg_d) c = c + g[t - j];
        return c;
    };
    const Rational lead = g[deg_d];
    // Unknowns are solved from p_m down to p_0, each from the equation of degree k + deg D. There
    // p_k first appears, with coefficient lead, and every higher p_j is already known.
    for (std::size_t k = m + 1; k-- > 0;) {
        const std::size_t t = k + deg_d;
        Rational rhs = nd[t];
        for (std::size_t j = k + 1; j <= m; ++j) rhs = rhs - p[j] * contribution(t, j);
        p[k] = rhs / lead;
    }
    // The equations below deg D are not used above: they decide.
    for (std::size_t t = 0; t < deg_d; ++t) {
        Rational lhs(0);
        for (std::size_t j = 0; j <= m && j <= t + 1; ++j) lhs = lhs + p[j] * contribution(t, j);
        if (lhs != nd[t])
            return IntegrationResult{false, f, "∫R(x)·e^(ax) is non-elementary (Risch DE insoluble)", true};
    }
    const std::vector<std::string> vars{var};
    // U = P·D^-1, with D the reduced denominator of R.
    const Expr U = make_mul(ctx, {polynomial_to_expr(ctx, poly_from_dense(p, vars)),
                                  make_pow(ctx, polynomial_to_expr(ctx, R.denominator()), make_small_integer(ctx, -1))});
    return IntegrationResult{true, normalize_integral(ctx, make_mul(ctx, {U, E})), "Risch DE: ∫R(x)·e^(ax) = U(x)·e^(ax)",
                             false};
}

}  // namespace tovalix
