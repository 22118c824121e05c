// Riccati equations y' = P*y^2 + Q*y + R: constant coefficients, the Euler type, and through a linear second-order equation.
#include "ode/riccati.h"

#include <vector>

#include <algorithm>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "ode/answer_form.h"
#include "ode/coefficient_shapes.h"
#include "ode/first_order_linear.h"
#include "ode/ode_auto.h"
#include "ode/ode_verify.h"
#include "ode/y_power_split.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"
#include "simplify/pipeline.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

Expr num(Context& ctx, const Rational& r) { return make_number_node(ctx, r); }

// y' = a*y^2 + b*y + c is separable: its constant solutions, the real roots
// of the quadratic, form the equilibrium family y = C (the answers above
// miss the root r1, and the double root).
ODEResult with_equilibria(Context& ctx, ODEResult r) {
    r.equilibrium_family = make_symbol(ctx, "C");
    return r;
}

}  // namespace

// Handles y' = a*y^2 + b*y + c with numeric a, b, c by y = r + 1/v around a root r of a*r^2 + b*r
// + c, which turns the equation into a linear one for v.
std::optional<ODEResult> solve_riccati_constant(Context& ctx, const FirstOrderEquation& eq) {
    // (*f)[k] is the coefficient of y^k; anything not a polynomial of degree at most 2 in y
    // declines.
    const std::optional<std::vector<Expr>> f = y_polynomial_coefficients(ctx, eq.F, 2);
    if (!f) return std::nullopt;
    // Any coefficient that depends on x leaves the equation to the variable-coefficient steps.
    for (const Expr& c : *f)
        if (!c.is_number()) return std::nullopt;
    const Rational a = expr_numeric_value((*f)[2]), b = expr_numeric_value((*f)[1]), c = expr_numeric_value((*f)[0]);
    // With a = 0 the equation is linear in y, not Riccati.
    if (a.is_zero()) return std::nullopt;
    const Rational D = b * b - Rational(4) * a * c;
    const Expr C = make_symbol(ctx, "C");
    // Distinct roots: v' = -s*v - a with s = sqrt(D), so v = C*exp(-s*x) - a/s; e.g. a = 1, b = 0,
    // c = -1 gives D = 4, r1 = 1 and y = 1 + 1/(C*exp(-2x) - 1/2), which is -1, the other root, at
    // C = 0.
    if (D > Rational(0)) {
        const Expr s = rational_sqrt_expr(ctx, D);
        const Expr r1 = make_mul(ctx, {num(ctx, Rational(1, 2) / a), make_add(ctx, {num(ctx, -b), s})});
        const Expr v = make_add(
            ctx, {make_mul(ctx, {C, make_function_call(ctx, fn::exp,
                                                       {make_mul(ctx, {make_small_integer(ctx, -1), s, eq.X})})}),
                  make_mul(ctx, {num(ctx, -a), make_reciprocal(ctx, s)})});
        return with_equilibria(ctx, first_order_answer(canonical_simplify(ctx, make_add(ctx, {r1, make_reciprocal(ctx, v)})),
                                                       "Riccati (constant coefficients, distinct roots)"));
    }
    // Double root: 2*a*r + b = 0, so v' = -a and v = C - a*x.
    if (D.is_zero()) {
        const Expr r = num(ctx, -b / (Rational(2) * a));
        const Expr v = make_add(ctx, {C, make_mul(ctx, {num(ctx, -a), eq.X})});
        return with_equilibria(ctx, first_order_answer(canonical_simplify(ctx, make_add(ctx, {r, make_reciprocal(ctx, v)})),
                                                       "Riccati (constant coefficients, double root)"));
    }
    // Complex roots are solved in closed form only without the linear term; otherwise the step
    // declines.
    if (!b.is_zero()) return std::nullopt;
    // Here D < 0 and b = 0, so a*c > 0 and both square roots are real.
    const Expr s1 = rational_sqrt_expr(ctx, a * c), s2 = rational_sqrt_expr(ctx, c / a);
    const Expr tangent =
        make_function_call(ctx, fn::tan, {make_mul(ctx, {s1, make_add(ctx, {eq.X, C})})});
    // y = sqrt(c/a)*tan(sqrt(a*c)*(x + C)) gives y' = c*sec^2 when a, c > 0; for a, c < 0 the
    // minus sign restores y' = c*sec^2.
    const Expr y = a > Rational(0) ? make_mul(ctx, {s2, tangent}) : make_mul(ctx, {make_small_integer(ctx, -1), s2, tangent});
    return with_equilibria(ctx, first_order_answer(y, "Riccati (a·y² + c, tan)"));
}

// Solves y' = c2*y^2 + c1*y/x + c0/x^2: with u = x*y it becomes x*u' = c2*u^2 + (c1 + 1)*u + c0,
// separable in log x, so (u - r1)/(u - r2) = C*x^s with s = c2*(r1 - r2) = sqrt(delta).
std::optional<ODEResult> solve_riccati_euler_type(Context& ctx, const FirstOrderEquation& eq) {
    const std::vector<Expr> terms = terms_of(eq.F);
    Rational c[3] = {Rational(0), Rational(0), Rational(0)};
    for (const Expr& t : terms) {
        const YPowerSplit s = split_y_power(ctx, t);
        if (!s.ok || s.exponent > 2) return std::nullopt;
        // A symbolic factor (a*y^2) has no rational value: the form does not apply.
        const std::optional<Monomial1> m = monomial_in(s.coefficient, eq.x);
        // The power of x must be the power of y minus 2: x^0 for y^2, x^-1 for y, x^-2 for the
        // y-free term.
        if (!m || m->degree != Rational(static_cast<long>(s.exponent) - 2)) return std::nullopt;
        // Several terms with the same power of y add up, so y/x + 2*y/x gives c1 = 3.
        c[s.exponent] = c[s.exponent] + m->coefficient;
    }
    if (c[2].is_zero()) return std::nullopt;
    const Rational b = c[1] + Rational(1);
    const Rational delta = b * b - Rational(4) * c[2] * c[0];
    // Only two distinct real roots are handled; delta = 0 or below declines.
    if (delta <= Rational(0)) return std::nullopt;
    const Expr s = rational_sqrt_expr(ctx, delta);
    const Expr h = num(ctx, Rational(1, 2) / c[2]), m = num(ctx, -b);
    const Expr r1 = make_mul(ctx, {h, make_add(ctx, {m, s})});
    const Expr r2 = make_mul(ctx, {h, make_add(ctx, {m, make_mul(ctx, {make_small_integer(ctx, -1), s})})});
    const Expr W = make_mul(ctx, {make_symbol(ctx, "C"), make_pow(ctx, eq.X, s)});
    // u = (r1 - r2*W)/(1 - W) with W = C*x^s; e.g. c2 = 1, c1 = 0, c0 = -2 gives s = 3, r1 = 1, r2
    // = -2 and y = (1 + 2C*x^3)/((1 - C*x^3)*x), which is 1/x at C = 0.
    const Expr N = make_add(ctx, {r1, make_mul(ctx, {make_small_integer(ctx, -1), r2, W})});
    const Expr u =
        make_mul(ctx, {N, make_reciprocal(ctx, make_add(ctx, {make_small_integer(ctx, 1), make_neg(ctx, W)}))});
    return first_order_answer(canonical_simplify(ctx, make_mul(ctx, {u, make_reciprocal(ctx, eq.X)})),
                              "Riccati (Euler-type, u = x·y)");
}

// Solves y' = P*y^2 + Q*y + R from a known solution y1: y = y1 + 1/u gives the linear u' + (Q +
// 2*P*y1)*u = -P.
ODEResult solve_ode_riccati_known_solution(Context& ctx, const Expr& P, const Expr& Q, const Expr& R, const Expr& y1,
                                           const std::string& var) {
    ODEResult r;
    r.method = "Riccati reduction to linear";
    if (!y1) {
        r.description = "Riccati requires a known particular solution y1";
        return r;
    }
    const Expr rhs = make_add(ctx, {make_mul(ctx, {P, make_pow(ctx, y1, make_small_integer(ctx, 2))}),
                                    make_mul(ctx, {Q, y1}), R});
    // y1 is checked against the equation first; any verdict short of verified, including an
    // undecided one, declines.
    if (verify_ode_identity(ctx, differentiate(ctx, y1, var), rhs, var) != OdeVerdict::verified) {
        r.description = "Riccati: y1 does not solve the equation";
        return r;
    }
    const Expr p = make_add(ctx, {Q, make_mul(ctx, {make_small_integer(ctx, 2), P, y1})});
    const ODEResult linear = solve_ode_first_order_linear(ctx, p, make_mul(ctx, {make_small_integer(ctx, -1), P}), var);
    if (!linear.usable()) {
        r.description = "Riccati: failed to solve transformed linear ODE";
        return r;
    }
    r.solved = true;
    // The constant of the general solution comes from u, so y1 itself is the limit of large C
    // rather than a member.
    r.solutions = {canonical_simplify(ctx, make_add(ctx, {y1, make_reciprocal(ctx, linear.solutions[0])}))};
    r.description = "Riccati ODE solved via y = y1 + 1/u substitution";
    return r;
}

namespace {

using Coefficients = std::vector<Rational>;

// After trimming, size - 1 is the degree and an empty vector is the zero polynomial.
void ricc_trim(Coefficients& p) {
    while (!p.empty() && p.back().is_zero()) p.pop_back();
}

// Index k holds the coefficient of x^k; the product is the convolution, and a zero factor gives
// the zero polynomial.
Coefficients ricc_times(const Coefficients& a, const Coefficients& b) {
    if (a.empty() || b.empty()) return {};
    Coefficients c(a.size() + b.size() - 1, Rational(0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] = c[i + j] + a[i] * b[j];
    return c;
}

// acc += factor*b, growing acc with zeros when b is longer.
void ricc_add_into(Coefficients& acc, const Coefficients& b, const Rational& factor) {
    if (acc.size() < b.size()) acc.resize(b.size(), Rational(0));
    for (std::size_t i = 0; i < b.size(); ++i) acc[i] = acc[i] + factor * b[i];
}

// P*y^2 + Q*y + R - y' for the polynomial y.
Coefficients riccati_residual(const Coefficients& P, const Coefficients& Q, const Coefficients& R, const Coefficients& y) {
    // The result is trimmed, so an empty residual means y solves the equation exactly.
    Coefficients r;
    ricc_add_into(r, ricc_times(P, ricc_times(y, y)), Rational(1));
    ricc_add_into(r, ricc_times(Q, y), Rational(1));
    ricc_add_into(r, R, Rational(1));
    Coefficients dy;
    // The derivative shifts each coefficient down: i*y[i] goes to index i - 1.
    for (std::size_t i = 1; i < y.size(); ++i) dy.push_back(Rational(static_cast<long>(i)) * y[i]);
    ricc_add_into(r, dy, Rational(-1));
    ricc_trim(r);
    return r;
}

Rational ricc_coefficient_at(const Coefficients& p, std::size_t k) { return k < p.size() ? p[k] : Rational(0); }

// The rational roots of alpha*a^2 + beta*a + gamma = 0 (not both alpha and beta 0).
std::vector<Rational> rational_roots_of_quadratic(const Rational& alpha, const Rational& beta, const Rational& gamma) {
    // Linear case, a single root; the caller never passes alpha and beta both zero.
    if (alpha.is_zero()) return {-gamma / beta};
    const std::optional<Rational> root = rational_sqrt(beta * beta - Rational(4) * alpha * gamma);
    // A discriminant that is not a rational square yields no root; a zero one yields the double
    // root twice.
    if (!root) return {};
    return {(-beta + *root) / (Rational(2) * alpha), (-beta - *root) / (Rational(2) * alpha)};
}

// Degrees of y1 tried: beyond the degrees of the coefficients no leading
// term can cancel; the bound keeps a huge degree from sizing the search.
constexpr std::size_t kMaxParticularDegree = 24;

}  // namespace

// Searches for a polynomial y with P*y^2 + Q*y + R = y', degree d from 0 up, fixing the leading
// coefficient from the top degree of the residual and then each lower one in turn; e.g. P = [1], R
// = [1, 0, -1] finds y = x at d = 1.
std::optional<std::vector<Rational>> riccati_polynomial_solution(const std::vector<Rational>& P0,
                                                                 const std::vector<Rational>& Q0,
                                                                 const std::vector<Rational>& R0) {
    Coefficients P = P0, Q = Q0, R = R0;
    ricc_trim(P), ricc_trim(Q), ricc_trim(R);
    // A zero P leaves no Riccati term to balance.
    if (P.empty()) return std::nullopt;
    const std::size_t p = P.size() - 1;
    const std::size_t q_deg = Q.empty() ? 0 : Q.size() - 1, r_deg = R.empty() ? 0 : R.size() - 1;
    const std::size_t max_d = std::min(kMaxParticularDegree, std::max(q_deg, r_deg));
    for (std::size_t d = 0; d <= max_d; ++d) {
        // The top degree N of the residual and the quadratic its coefficient is in a_d.
        std::size_t N = p + 2 * d;
        if (!Q.empty()) N = std::max(N, q_deg + d);
        if (!R.empty()) N = std::max(N, r_deg);
        const Rational alpha = p + 2 * d == N ? P[p] : Rational(0);
        const Rational beta = !Q.empty() && q_deg + d == N ? Q[q_deg] : Rational(0);
        const Rational gamma = !R.empty() && r_deg == N ? R[r_deg] : Rational(0);
        // If neither P*y^2 nor Q*y reaches degree N, that coefficient is R's alone and cannot be
        // cancelled by any y of degree d.
        if (alpha.is_zero() && beta.is_zero()) continue;
        for (const Rational& lead : rational_roots_of_quadratic(alpha, beta, gamma)) {
            // A zero leading coefficient would mean a lower degree, already tried at a smaller d.
            if (lead.is_zero() && d > 0) continue;
            Coefficients y(d + 1, Rational(0));
            y[d] = lead;
            bool failed = false;
            // Degree N - (d - k) of the residual is linear in a_k once the higher ones are known.
            for (std::size_t k = d; k-- > 0 && !failed;) {
                const std::size_t at = N - (d - k);
                y[k] = Rational(0);
                const Rational v0 = ricc_coefficient_at(riccati_residual(P, Q, R, y), at);
                y[k] = Rational(1);
                const Rational slope = ricc_coefficient_at(riccati_residual(P, Q, R, y), at) - v0;
                // With no slope a_k cannot change that coefficient; it is left at 0 and the degree
                // d fails unless the coefficient is already 0.
                if (slope.is_zero()) {
                    y[k] = Rational(0);
                    failed = !v0.is_zero();
                } else {
                    y[k] = -v0 / slope;
                }
            }
            // Only the top d + 1 coefficients were matched, so the whole residual is checked
            // before y is returned.
            if (!failed && riccati_residual(P, Q, R, y).empty()) return y;
        }
    }
    return std::nullopt;
}

namespace {

// a*y^2 - (2/x)*y + c: 1/(a*x) + sqrt(a*c)/a*tan(sqrt(a*c)*x + C), or with
// tanh and a minus sign for a*c < 0.
std::optional<ODEResult> tan_tanh_subcase(Context& ctx, const FirstOrderEquation& eq, const Expr& Pc, const Expr& Qc,
                                          const Expr& Rc) {
    if (!Pc.is_number() || !Rc.is_number()) return std::nullopt;
    const Rational a = expr_numeric_value(Pc), c = expr_numeric_value(Rc);
    if (a <= Rational(0) || c.is_zero()) return std::nullopt;
    const std::optional<Monomial1> b = monomial_in(Qc, eq.x);
    if (!b || b->degree != Rational(-1) || b->coefficient != Rational(-2)) return std::nullopt;
    const bool tangent = a * c > Rational(0);
    const Rational m = tangent ? a * c : -(a * c);
    const Expr s = make_function_call(ctx, fn::sqrt, {num(ctx, m)});
    const Expr X1 = make_mul(ctx, {num(ctx, Rational(1) / a), make_reciprocal(ctx, eq.X)});
    const Expr T = make_function_call(ctx, tangent ? fn::tan : fn::tanh,
                                      {make_add(ctx, {make_mul(ctx, {s, eq.X}), make_symbol(ctx, "C")})});
    const Expr y = make_add(ctx, {X1, make_mul(ctx, {make_small_integer(ctx, tangent ? 1 : -1), num(ctx, Rational(1) / a), s, T})});
    ODEResult r = first_order_answer(
        y, tangent ? "Riccati a·y²−(2/x)y+c → 1/(ax)+√(ac)/a·tan(√(ac)x+C)"
                   : "Riccati a·y²−(2/x)y+c → 1/(ax)−√(|ac|)/a·tanh(√(|ac|)x+C)");
    r.method = "Riccati (tan/tanh subcase)";
    return r;
}

// Needs P, Q, R polynomial in x of degree at most 64; a polynomial particular solution found by
// riccati_polynomial_solution is turned into the general one by the known-solution reduction,
// which checks it again symbolically.
std::optional<ODEResult> through_particular_polynomial(Context& ctx, const FirstOrderEquation& eq, const Expr& Pc,
                                                       const Expr& Qc, const Expr& Rc) {
    constexpr unsigned kDegreeBound = 64;
    const auto P = polynomial_coefficients(ctx, Pc, eq.x, kDegreeBound);
    const auto Q = polynomial_coefficients(ctx, Qc, eq.x, kDegreeBound);
    const auto R = polynomial_coefficients(ctx, Rc, eq.x, kDegreeBound);
    if (!P || !Q || !R) return std::nullopt;
    const std::optional<std::vector<Rational>> y1 = riccati_polynomial_solution(*P, *Q, *R);
    if (!y1) return std::nullopt;
    // The sum starts from 0 and adds y1[i]*x^i for each stored coefficient, zeros included, before
    // simplification.
    std::vector<Expr> terms{make_small_integer(ctx, 0)};
    for (std::size_t i = 0; i < y1->size(); ++i)
        terms.push_back(make_mul(ctx, {num(ctx, (*y1)[i]), make_pow(ctx, eq.X, make_small_integer(ctx, static_cast<long>(i)))}));
    const ODEResult r = solve_ode_riccati_known_solution(ctx, Pc, Qc, Rc, canonical_simplify(ctx, make_add(ctx, std::move(terms))), eq.x);
    if (!r.usable()) return std::nullopt;
    return first_order_answer(ode_answer_form(ctx, r.solutions[0]), "Riccati (polynomial particular solution)");
}

// y = -u'/(P*u) turns y' = P*y^2 + Q*y + R into u'' - (Q + P'/P)*u' + P*R*u = 0, passed as {a0,
// a1, a2} with a2 = 1 to the linear chain.
std::optional<ODEResult> through_second_order(Context& ctx, const FirstOrderEquation& eq, const Expr& Pc,
                                              const Expr& Qc, const Expr& Rc) {
    const SimplifyOptions all = ode_simplify_options(true);
    const Expr a1 = simplify_pipeline(
        ctx, make_add(ctx, {Qc, make_mul(ctx, {differentiate(ctx, Pc, eq.x), make_reciprocal(ctx, Pc)})}), all);
    const Expr a0 = simplify_pipeline(ctx, make_mul(ctx, {Pc, Rc}), all);
    const ODEResult linear =
        solve_ode_auto(ctx, {a0, canonical_simplify(ctx, make_neg(ctx, a1)), make_small_integer(ctx, 1)},
                       make_small_integer(ctx, 0), eq.x, "y");
    // If the linear chain finds no usable answer the whole Riccati step declines.
    if (!linear.usable()) return std::nullopt;
    // One constant for a first-order equation: u = u1 + C*u2.
    Expr u = substitute_variable(ctx, linear.solutions[0], "C1", make_small_integer(ctx, 1));
    u = substitute_variable(ctx, u, "C2", make_symbol(ctx, "C"));
    const Expr y = canonical_simplify(ctx, make_mul(ctx, {make_small_integer(ctx, -1), differentiate(ctx, u, eq.x),
                                                          make_reciprocal(ctx, make_mul(ctx, {Pc, u}))}));
    return first_order_answer(y, "Riccati via linear 2nd-order (y = −u'/(P·u))");
}

}  // namespace

// Handles x-dependent coefficients: the tan/tanh closed form first, then a polynomial particular
// solution, then the reduction to a linear second-order equation as the last resort.
std::optional<ODEResult> solve_riccati_variable(Context& ctx, const FirstOrderEquation& eq) {
    const std::optional<std::vector<Expr>> f = y_polynomial_coefficients(ctx, eq.F, 2);
    if (!f) return std::nullopt;
    const Expr &Rc = (*f)[0], &Qc = (*f)[1], &Pc = (*f)[2];
    // Only a numeric zero P is caught here; such an equation is linear.
    if (Pc.is_number() && expr_numeric_value(Pc).is_zero()) return std::nullopt;
    // Constant coefficients are left to solve_riccati_constant.
    if (is_free_of_variable(Pc, eq.x) && is_free_of_variable(Qc, eq.x) && is_free_of_variable(Rc, eq.x))
        return std::nullopt;
    if (std::optional<ODEResult> r = tan_tanh_subcase(ctx, eq, Pc, Qc, Rc)) return r;
    if (std::optional<ODEResult> r = through_particular_polynomial(ctx, eq, Pc, Qc, Rc)) return r;
    return through_second_order(ctx, eq, Pc, Qc, Rc);
}

}  // namespace tovalix
