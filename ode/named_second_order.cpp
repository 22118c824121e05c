// Recognisers of named second-order equations in the solver chain: Euler–Cauchy and Bessel, Airy, Bessel-power, Hermite.
#include "ode/named_second_order.h"

#include <optional>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "ode/coefficient_shapes.h"
#include "ode/euler_cauchy.h"
#include "ode/polynomial_odes.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"

namespace tovalix {

namespace {

// Highest power x^k of a Bessel-power potential read: beyond it the
// coefficient list of the potential would only grow without use.
constexpr unsigned kMaxBesselPowerDegree = 200;

// C1*f(nu, t) + C2*g(nu, t).
Expr bessel_pair(Context& ctx, const Expr& nu, const Expr& t) {
    return make_add(ctx, {make_mul(ctx, {make_symbol(ctx, "C1"), make_function_call(ctx, fn::BesselJ, {nu, t})}),
                          make_mul(ctx, {make_symbol(ctx, "C2"), make_function_call(ctx, fn::BesselY, {nu, t})})});
}

// c*x^2 with c != 0: c.
std::optional<Rational> square_leading(Context& ctx, const Expr& a2, const std::string& x) {
    // The leading coefficient is read as a polynomial of degree at most 2, and only exactly three
    // entries with zero constant and linear terms pass. For example, 3*x^2 gives {0, 0, 3} and
    // returns 3, while x^2 + x is refused.
    const auto c = polynomial_coefficients(ctx, a2, x, 2);
    if (!c || c->size() != 3 || !(*c)[0].is_zero() || !(*c)[1].is_zero()) return std::nullopt;
    return (*c)[2];
}

// The equation is divided by c and reduced to Bessel's form. For example, x^2*y'' + 3x*y' + 4x^2*y
// = 0 has c = 1, b1 = 3 and k0 = 0, so alpha = 1, nu^2 = 1 and beta^2 = 4, giving y =
// x^(-1)*(C1*J_1(2x) + C2*Y_1(2x)).
ODEResult bessel_form(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x,
                      const Rational& c) {
    const std::string detected = "Bessel ODE detected";
    if (!is_number_equal(rhs, Rational(0))) return ode_unsolved(detected + " (only the homogeneous equation is solved)");
    const auto a1 = polynomial_coefficients(ctx, coeffs[1], x, 1);
    const auto a0 = polynomial_coefficients(ctx, coeffs[0], x, 2);
    // a1 = b1*x or 0; a0 = k2*x^2 + k0 with k2 != 0.
    const bool a1_fits = a1 && (a1->empty() || (a1->size() == 2 && (*a1)[0].is_zero()));
    if (!a1_fits || !a0 || a0->size() != 3 || !(*a0)[1].is_zero())
        return ode_unsolved(detected + " (not of the form c·x²·y'' + b·x·y' + (k2·x² + k0)·y)");
    const Rational b1 = a1->empty() ? Rational(0) : (*a1)[1];
    const Rational k0 = (*a0)[0], k2 = (*a0)[2];
    const Rational alpha = (b1 / c - Rational(1)) / Rational(2);
    const Rational nu2 = alpha * alpha - k0 / c;
    const Rational beta2 = k2 / c;
    // A negative nu^2 or k2/c would need a square root of a negative rational, so the case is
    // declined rather than built.
    if (nu2.is_negative() || beta2.is_negative())
        return ode_unsolved(detected + " (modified or imaginary-order Bessel functions are not used)");
    const Expr X = make_symbol(ctx, x);
    const Expr nu = rational_sqrt_expr(ctx, nu2);
    const Expr t = beta2.is_one() ? X : make_mul(ctx, {rational_sqrt_expr(ctx, beta2), X});
    Expr y = bessel_pair(ctx, nu, t);
    // The power x^(-alpha) is only attached when alpha is non-zero, so the plain Bessel case (b1 =
    // c) keeps y as the bare pair.
    if (!alpha.is_zero()) y = make_mul(ctx, {make_pow(ctx, X, make_number_node(ctx, -alpha)), y});
    ODEResult r;
    r.solved = true;
    r.solutions = {canonical_simplify(ctx, y)};
    r.method = "Bessel";
    r.description = "Bessel ODE: y = x^{−α}(C1·J_ν + C2·Y_ν), α = " + alpha.to_string() +
                    ", ν = " + expr_to_string(nu);
    return r;
}

// y'' + k*x*y = 0.
std::optional<ODEResult> airy(Context& ctx, const std::vector<Expr>& coeffs, const std::string& x) {
    // The Airy test needs a2 to be exactly the number 1 and a1 the number 0, with no scaling
    // allowed, and a0 a single non-zero multiple of x.
    if (!is_number_equal(coeffs[2], Rational(1)) || !is_number_equal(coeffs[1], Rational(0))) return std::nullopt;
    const std::optional<Monomial1> a0 = monomial_in(coeffs[0], x);
    if (!a0 || a0->degree != Rational(1) || a0->coefficient.is_zero()) return std::nullopt;
    // y'' = c*x*y becomes Ai'' = t*Ai in t = c^(1/3)*x.
    const Rational c = -a0->coefficient;
    const Expr X = make_symbol(ctx, x);
    Expr t;
    if (c.is_one()) {
        t = X;
    } else if (c.is_minus_one()) {
        t = make_mul(ctx, {make_small_integer(ctx, -1), X});
    } else if (const std::optional<Rational> root = rational_cube_root(c)) {
        t = make_mul(ctx, {make_number_node(ctx, *root), X});
    } else {
        Expr m = make_pow(ctx, make_number_node(ctx, c.is_negative() ? -c : c), make_number_node(ctx, Rational(1, 3)));
        if (c.is_negative()) m = make_mul(ctx, {make_small_integer(ctx, -1), m});
        t = make_mul(ctx, {m, X});
    }
    ODEResult r;
    r.solved = true;
    r.solutions = {make_add(ctx, {make_mul(ctx, {make_symbol(ctx, "C1"), make_function_call(ctx, fn::AiryAi, {t})}),
                                  make_mul(ctx, {make_symbol(ctx, "C2"), make_function_call(ctx, fn::AiryBi, {t})})})};
    r.method = "Airy";
    const std::string arg = expr_to_string(t);
    r.description = "Airy ODE: y = C1·Ai(" + arg + ") + C2·Bi(" + arg + ")";
    return r;
}

// y'' + p*y' + q*y = 0 whose normal form is u'' + c*x^k*u = 0.
std::optional<ODEResult> bessel_power(Context& ctx, const std::vector<Expr>& coeffs, const std::string& x) {
    if (!is_number_equal(coeffs[2], Rational(1))) return std::nullopt;
    const Expr& a1 = coeffs[1];
    const Expr X = make_symbol(ctx, x);
    const Expr X2 = make_pow(ctx, X, make_small_integer(ctx, 2));
    Rational b;
    bool linear_p = false;
    // p is either a number b or a single term b*x. With p = b*x, p' = b, which is why the linear
    // case below also subtracts b/2.
    if (a1.is_number()) {
        b = expr_numeric_value(a1);
    } else {
        const std::optional<Monomial1> m = monomial_in(a1, x);
        if (!m || m->degree != Rational(1)) return std::nullopt;
        b = m->coefficient;
        linear_p = true;
    }
    // Q = q - p^2/4 - p'/2.
    const Expr Q = linear_p ? make_add(ctx, {coeffs[0], make_mul(ctx, {make_number_node(ctx, -b * b / Rational(4)), X2}),
                                             make_number_node(ctx, -b / Rational(2))})
                            : make_add(ctx, {coeffs[0], make_number_node(ctx, -b * b / Rational(4))});
    // Q must be c*x^k with k >= 1: at least two coefficients and every one below the top zero. For
    // example, y'' + 2y' + (1 + x)*y gives Q = 1 + x - 1 = x, so k = 1, c = 1, nu = 1/3 and z =
    // (2/3)*x^(3/2).
    const auto q = polynomial_coefficients(ctx, Q, x, kMaxBesselPowerDegree);
    if (!q || q->size() < 2) return std::nullopt;
    const long k = static_cast<long>(q->size()) - 1;
    for (long i = 0; i < k; ++i)
        if (!(*q)[static_cast<std::size_t>(i)].is_zero()) return std::nullopt;
    const Rational c = q->back();
    // A non-positive c is declined because sqrt(c) is taken below.
    if (!c.is_positive()) return std::nullopt;
    // u = sqrt(x)*Z_nu(2*sqrt(c)*x^((k+2)/2)/(k+2)), nu = 1/(k+2).
    const Rational half_power(k + 2, 2);
    const Expr nu = make_number_node(ctx, Rational(1, k + 2));
    const Expr z = make_mul(ctx, {rational_sqrt_expr(ctx, c), make_pow(ctx, X, make_number_node(ctx, half_power)),
                                  make_number_node(ctx, Rational(2, k + 2))});
    Expr E = make_small_integer(ctx, 1);
    // E is exp(-Int(p)/2): exp(-b*x/2) for a constant p and exp(-b*x^2/4) for p = b*x. In the
    // example above, E = exp(-x).
    if (!b.is_zero())
        E = make_function_call(ctx, fn::exp, {linear_p ? make_mul(ctx, {make_number_node(ctx, -b / Rational(4)), X2})
                                                     : make_mul(ctx, {make_number_node(ctx, -b / Rational(2)), X})});
    ODEResult r;
    r.solved = true;
    r.solutions = {canonical_simplify(
        ctx, make_mul(ctx, {E, make_function_call(ctx, fn::sqrt, {X}), bessel_pair(ctx, nu, z)}))};
    r.method = "Bessel-power (parabolic)";
    r.description = "y''+p y'+(a²x^{k})y=0 → e^{−∫p/2}√x·Z_ν, k = " + std::to_string(k) + ", ν = 1/" +
                    std::to_string(k + 2);
    return r;
}

}  // namespace

ODEResult solve_ode_euler_cauchy_bessel(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                        const std::string& x) {
    // Three numbers are the constant-coefficient step's, later in the chain.
    if (coeffs[0].is_number() && coeffs[1].is_number() && coeffs[2].is_number())
        return ode_unsolved("the leading coefficient is not c·x²");
    // The Cauchy–Euler attempt runs first, and its refusal text is kept to prefix any later
    // refusal.
    ODEResult euler = solve_ode_second_order_linear(ctx, coeffs[2], coeffs[1], coeffs[0], rhs, x);
    if (euler.usable()) return euler;
    const std::optional<Rational> c = square_leading(ctx, coeffs[2], x);
    // The Bessel form is only reached when a2 is c*x^2; otherwise the refusal carries the
    // Euler–Cauchy reason.
    if (!c || c->is_zero()) return ode_unsolved(euler.description + "; the leading coefficient is not c·x²");
    ODEResult bessel = bessel_form(ctx, coeffs, rhs, x, *c);
    // Only a declined Bessel answer gets the Euler–Cauchy reason prepended; a solved one keeps its
    // own description.
    if (!bessel.usable()) bessel.description = euler.description + "; " + bessel.description;
    return bessel;
}

ODEResult solve_ode_airy_bessel_power_hermite(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                              const std::string& x) {
    // A non-zero right side stops all three recognisers before any is tried.
    if (!is_number_equal(rhs, Rational(0))) return ode_unsolved("Airy, Bessel-power, Hermite: only homogeneous equations");
    // Airy is tried before Bessel-power, since y'' + k*x*y = 0 with k > 0 also has the
    // Bessel-power shape (k = 1).
    if (std::optional<ODEResult> r = airy(ctx, coeffs, x)) return *r;
    if (std::optional<ODEResult> r = bessel_power(ctx, coeffs, x)) return *r;
    ODEResult hermite = solve_ode_hermite(ctx, coeffs, rhs, x);
    if (hermite.usable()) return hermite;
    // The Hermite solver's own refusal text is not passed on; a single combined reason is returned
    // instead.
    return ode_unsolved("not an Airy, Bessel-power or Hermite equation");
}

}  // namespace tovalix
