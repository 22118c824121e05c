// Roots in radicals of polynomials of degree 1 to 4.
#include "simplify/closed_form_roots.h"

#include <gmpxx.h>

#include <cstddef>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "poly/coefficients.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_predicates.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"

namespace tovalix {

namespace {

// The term limit of the identically-zero test's expansion.
constexpr std::size_t kZeroTestTermLimit = 10000;

Expr number(Context& ctx, const Rational& v) { return make_number_node(ctx, v); }
Expr integer(Context& ctx, long v) { return make_small_integer(ctx, v); }

// The primitive cube roots of unity (-1 + sqrt(-3))/2 and (-1 - sqrt(-3))/2.
Expr unity_root(Context& ctx, bool plus) {
    const Expr s = sqrt_expr(ctx, integer(ctx, -3));
    return divide_expr_by_integer(ctx, make_add(ctx, {integer(ctx, -1), plus ? s : negate_expr(ctx, s)}), 2);
}

// Coefficients a0..an of a polynomial in its first variable alone.
std::vector<Rational> univariate_coefficients(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        for (std::size_t i = 1; i < p.variables.size(); ++i) {
            if (t.monomial.exponent_or_zero(i) != 0)
                throw Error(ErrorCode::kInvalidArgument, "closed-form roots: the polynomial is not univariate");
        }
    }
    return dense_coefficients(p);
}

std::vector<Expr> simplified(Context& ctx, std::vector<Expr> roots) {
    for (Expr& r : roots) r = canonical_simplify(ctx, r);
    return roots;
}

// For x^2 - 3x + 2: D = 9 - 8 = 1 and centre = 3/2, so r = (1/2)*1 and the roots simplify to 2 and
// 1.
ClosedFormRoots quadratic(Context& ctx, const Rational& a2, const Rational& a1, const Rational& a0) {
    const Rational D = a1 * a1 - Rational(4) * a2 * a0;
    const Rational centre = -a1 / (Rational(2) * a2);
    if (D.is_zero()) return {{number(ctx, centre), number(ctx, centre)}, "quadratic formula"};
    // (-a1 +- sqrt(D))/(2 a2) as centre +- sqrt(D)/(2 a2): the denominator's
    // sign goes into the coefficient, so the + root stays the + root.
    const Expr r = make_mul(ctx, {number(ctx, Rational(1) / (Rational(2) * a2)), rational_sqrt_expr(ctx, D)});
    return {simplified(ctx, {make_add(ctx, {number(ctx, centre), r}),
                             make_add(ctx, {number(ctx, centre), negate_expr(ctx, r)})}),
            "quadratic formula"};
}

ClosedFormRoots cubic(Context& ctx, const std::vector<Rational>& a) {
    // Dividing by a[3] makes the cubic monic. Substituting x = t + s with s = -b/3 gives t^3 + p t
    // + q.
    const Rational b = a[2] / a[3], c = a[1] / a[3], d = a[0] / a[3];
    const Rational s = -b / Rational(3);
    const Rational p = c - b * b / Rational(3);
    const Rational q = Rational(2) * b * b * b / Rational(27) - b * c / Rational(3) + d;
    // The sign of delta chooses the case: zero gives a multiple root, positive gives one real
    // root, negative gives three real roots.
    const Rational delta = q * q / Rational(4) + p * p * p / Rational(27);
    if (delta.is_zero()) {
        // A multiple root: t^3 + p t + q = (t - 3q/p)(t + 3q/(2p))^2, or t^3.
        if (p.is_zero()) return {{number(ctx, s), number(ctx, s), number(ctx, s)}, "Cardano cubic (multiple root)"};
        // For t^3 - 3t + 2 (p = -3, q = 2): delta = 1 - 1 = 0, the simple root is 3*2/(-3) = -2
        // and the double root is -6/(-6) = 1. Each root is shifted by s.
        const Expr simple = number(ctx, Rational(3) * q / p + s);
        const Expr twice = number(ctx, -(Rational(3) * q) / (Rational(2) * p) + s);
        return {{simple, twice, twice}, "Cardano cubic (multiple root)"};
    }
    const Expr shift = number(ctx, s);
    if (delta.is_positive()) {
        // One real root. U^3 = -q/2 +- sqrt(Delta), the sign that adds to |q|/2,
        // is a real number away from 0: U = sign * cbrt(|q|/2 + sqrt(Delta)),
        // the real cube root of a positive number.
        const bool negative = q.is_positive();
        Expr U;
        // When delta is a rational square, R is rational and an exact cube root is used if one
        // exists. For t^3 - 2: delta = 1 and R = 1 + 1 = 2, which has no rational cube root, so U
        // = 2^(1/3).
        if (const std::optional<Rational> root = rational_sqrt(delta)) {
            const Rational& sd = *root;
            const Rational R = q.abs() / Rational(2) + sd;
            const std::optional<Rational> cr = rational_cube_root(R);
            U = cr ? number(ctx, *cr) : cube_root_expr(ctx, number(ctx, R));
        } else {
            U = cube_root_expr(ctx, make_add(ctx, {number(ctx, q.abs() / Rational(2)), sqrt_expr(ctx, number(ctx, delta))}));
        }
        if (negative) U = negate_expr(ctx, U);
        // V is -p/(3U), from U V = -p/3.
        const Expr V = make_mul(ctx, {number(ctx, -p / Rational(3)), make_reciprocal(ctx, U)});
        const Expr sum = make_add(ctx, {U, V});
        const Expr half_sum = make_mul(ctx, {number(ctx, Rational(-1, 2)), sum});
        // w U + w' V = -(U + V)/2 +- (sqrt(-3)/2)(U - V).
        const Expr im = make_mul(ctx, {number(ctx, Rational(1, 2)), sqrt_expr(ctx, integer(ctx, -3)),
                                       make_add(ctx, {U, negate_expr(ctx, V)})});
        // The first root, U + V + s, is the real one, and the other two form a conjugate pair.
        // This is the ordering that resolvent_root relies on.
        return {simplified(ctx, {make_add(ctx, {sum, shift}), make_add(ctx, {half_sum, im, shift}),
                                 make_add(ctx, {half_sum, negate_expr(ctx, im), shift})}),
                "Cardano cubic formula"};
    }
    // Three real roots (then p < 0): Viete's trigonometric form
    // t_k = 2 sqrt(-p/3) cos(acos((3q/(2p)) sqrt(-3/p))/3 - 2 pi k/3), real
    // expressions where the radical form needs cube roots of non-real numbers.
    const Expr m = make_mul(ctx, {integer(ctx, 2), rational_sqrt_expr(ctx, -p / Rational(3))});
    const Expr arg =
        make_mul(ctx, {number(ctx, Rational(3) * q / (Rational(2) * p)), rational_sqrt_expr(ctx, Rational(-3) / p)});
    const Expr third = make_mul(ctx, {number(ctx, Rational(1, 3)), make_function_call(ctx, fn::acos, {arg})});
    const Expr pi = make_pi(ctx);
    std::vector<Expr> roots;
    for (long k = 0; k < 3; ++k) {
        const Expr angle = make_add(ctx, {third, make_mul(ctx, {number(ctx, Rational(-2 * k, 3)), pi})});
        roots.push_back(make_add(ctx, {make_mul(ctx, {m, make_function_call(ctx, fn::cos, {angle})}), shift}));
    }
    return {simplified(ctx, std::move(roots)), "Cardano cubic formula (trigonometric form)"};
}

// A root u != 0 of the resolvent cubic, real and positive where possible:
// a rational root when it has one (positive first), else its real root.
Expr resolvent_root(Context& ctx, const Rational& p, const Rational& q, const Rational& r,
                    const std::vector<std::string>& vars) {
    // The resolvent is u^3 + 2p u^2 + (p^2 - 4r) u - q^2, written in the first of vars and
    // factored over the rationals.
    Poly<Rational> R(Rational(0), vars);
    const std::vector<Rational> co = {-(q * q), p * p - Rational(4) * r, Rational(2) * p, Rational(1)};
    for (std::size_t k = 0; k < co.size(); ++k) {
        std::vector<uint32_t> e(vars.size(), 0);
        e[0] = static_cast<uint32_t>(k);
        R.add_term(Monomial(e), co[k]);
    }
    std::vector<Rational> rational_roots;
    Poly<Rational> rest;
    for (const Poly<Rational>& f : factor_univariate(R)) {
        const std::vector<Rational> fa = univariate_coefficients(f);
        // Each linear factor a1 u + a0 gives the rational root -a0/a1.
        if (fa.size() == 2) rational_roots.push_back(-fa[0] / fa[1]);
        if (fa.size() == 4) rest = f;
    }
    for (const Rational& u : rational_roots) {
        if (u.is_positive()) return number(ctx, u);
    }
    // Every rational root is nonzero, since R(0) = -q^2 and q is not 0 on this path.
    if (!rational_roots.empty()) return number(ctx, rational_roots.front());
    // Irreducible: R(0) = -q^2 < 0, so it has a positive real root, which is
    // the first root of either cubic case (the real one, or the largest).
    return closed_form_roots(ctx, R).roots.front();
}

ClosedFormRoots quartic(Context& ctx, const std::vector<Rational>& a4, const std::vector<std::string>& vars) {
    // Dividing by a4[4] makes the quartic monic. Substituting x = y + s with s = -b/4 gives y^4 +
    // p y^2 + q y + r.
    const Rational b = a4[3] / a4[4], c = a4[2] / a4[4], d = a4[1] / a4[4], e = a4[0] / a4[4];
    const Rational s = -b / Rational(4);
    const Rational p = c - Rational(3) * b * b / Rational(8);
    const Rational q = d - b * c / Rational(2) + b * b * b / Rational(8);
    const Rational r = e - b * d / Rational(4) + b * b * c / Rational(16) - Rational(3) * b * b * b * b / Rational(256);
    const Expr shift = number(ctx, s);
    // For x^4 - 5x^2 + 4, z^2 - 5z + 4 has roots 4 and 1, and their square roots give ±2 and ±1.
    if (q.is_zero()) {
        // y^4 + p y^2 + r: y^2 = z for both roots z of z^2 + p z + r.
        const ClosedFormRoots z = quadratic(ctx, Rational(1), p, r);
        std::vector<Expr> roots;
        for (const Expr& zi : z.roots) {
            const Expr w = sqrt_expr(ctx, zi);
            roots.push_back(make_add(ctx, {w, shift}));
            roots.push_back(make_add(ctx, {negate_expr(ctx, w), shift}));
        }
        return {simplified(ctx, std::move(roots)), "biquadratic Ferrari"};
    }
    // With alpha = sqrt(u), beta = (p+u)/2 - q/(2 alpha) and gamma = (p+u)/2 + q/(2 alpha), the
    // depressed quartic equals (y^2 + alpha y + beta)(y^2 - alpha y + gamma). beta*gamma = r holds
    // exactly because u is a root of the resolvent, and u != 0 keeps 1/alpha defined.
    const Expr u = resolvent_root(ctx, p, q, r, vars);
    const Expr alpha = canonical_simplify(ctx, sqrt_expr(ctx, u));
    const Expr mean = make_mul(ctx, {number(ctx, Rational(1, 2)), make_add(ctx, {number(ctx, p), u})});
    const Expr skew = make_mul(ctx, {number(ctx, q / Rational(2)), make_reciprocal(ctx, alpha)});
    const Expr beta = canonical_simplify(ctx, make_add(ctx, {mean, negate_expr(ctx, skew)}));
    const Expr gamma = canonical_simplify(ctx, make_add(ctx, {mean, skew}));
    // quadratic_roots_shifted gives the roots of t^2 + m t + k plus s. It is called once for each
    // factor, with m = alpha and then m = -alpha.
    std::vector<Expr> roots = quadratic_roots_shifted(ctx, s, alpha, beta);
    for (Expr& x : quadratic_roots_shifted(ctx, s, negate_expr(ctx, alpha), gamma)) roots.push_back(std::move(x));
    return {simplified(ctx, std::move(roots)), "Ferrari quartic formula"};
}

}  // namespace

// Negation recurses into nested sums. Any other expression gains a factor -1: negate(a + 2) gives
// (-1*a) + (-1*2).
Expr negate_expr(Context& ctx, const Expr& e) {
    if (e.is_add()) {
        std::vector<Expr> terms;
        for (const Expr& t : e.operands()) terms.push_back(negate_expr(ctx, t));
        return make_add(ctx, std::move(terms));
    }
    return make_mul(ctx, {integer(ctx, -1), e});
}

Expr subtract_expr(Context& ctx, const Expr& a, const Expr& b) {
    return make_add(ctx, {a, negate_expr(ctx, b)});
}

// Only b is distributed, and only when it is a sum; a is never expanded.
Expr multiply_expr(Context& ctx, const Expr& a, const Expr& b) {
    if (b.is_add()) {
        std::vector<Expr> terms;
        for (const Expr& t : b.operands()) terms.push_back(make_mul(ctx, {a, t}));
        return make_add(ctx, std::move(terms));
    }
    return make_mul(ctx, {a, b});
}

Expr divide_expr_by_integer(Context& ctx, const Expr& e, long n) {
    return multiply_expr(ctx, number(ctx, Rational(1, n)), e);
}

Expr sqrt_expr(Context& ctx, const Expr& e) { return make_function_call(ctx, fn::sqrt, {e}); }

Expr cube_root_expr(Context& ctx, const Expr& e) { return make_pow(ctx, e, number(ctx, Rational(1, 3))); }

// An exact square root is returned as a number when one exists, for example 9/4 gives 3/2;
// otherwise the result is a sqrt call.
Expr rational_sqrt_expr(Context& ctx, const Rational& v) {
    if (const std::optional<Rational> r = rational_sqrt(v)) return number(ctx, *r);
    return sqrt_expr(ctx, number(ctx, v));
}

// mpz_root returns nonzero only for an exact root, and both numerator and denominator must be
// perfect cubes. For example, 8/27 gives 2/3, -8 gives -2 (odd roots of negatives are exact), and
// 2 gives nothing.
std::optional<Rational> rational_cube_root(const Rational& v) {
    mpz_class n, d;
    if (mpz_root(n.get_mpz_t(), v.numerator().get_mpz_t(), 3) == 0) return std::nullopt;
    if (mpz_root(d.get_mpz_t(), v.denominator().get_mpz_t(), 3) == 0) return std::nullopt;
    return Rational(std::move(n), std::move(d));
}

// The expansion is capped at kZeroTestTermLimit terms. A false result means only that the
// expression was not reduced to the number 0.
bool is_identically_zero(Context& ctx, const Expr& e) {
    const Expr z = canonical_simplify(ctx, expand_and_collect(ctx, e, kZeroTestTermLimit));
    return is_zero_number(z);
}

// The roots of x^2 + P x + Q are (-P - sqrt(D))/2 and then (-P + sqrt(D))/2, with D = P^2 - 4Q.
// Nothing is simplified.
std::vector<Expr> solve_quadratic_closed_form(Context& ctx, const Expr& P, const Expr& Q) {
    const Expr disc = subtract_expr(ctx, make_mul(ctx, {P, P}), multiply_expr(ctx, integer(ctx, 4), Q));
    const Expr s = sqrt_expr(ctx, disc);
    const Expr minus_p = negate_expr(ctx, P);
    return {divide_expr_by_integer(ctx, subtract_expr(ctx, minus_p, s), 2),
            divide_expr_by_integer(ctx, make_add(ctx, {minus_p, s}), 2)};
}

// This takes x^3 + a x^2 + b x + c with symbolic coefficients. With x = y - a/3 the cubic becomes
// y^3 + p y + q, and each y root is shifted back by subtracting h.
std::vector<Expr> solve_cubic_cardano(Context& ctx, const Expr& a, const Expr& b, const Expr& c) {
    const Expr h = divide_expr_by_integer(ctx, a, 3);
    const Expr a2 = make_mul(ctx, {a, a});
    const Expr a3 = make_mul(ctx, {a2, a});
    const Expr p = subtract_expr(ctx, b, divide_expr_by_integer(ctx, a2, 3));
    const Expr q = make_add(ctx, {divide_expr_by_integer(ctx, multiply_expr(ctx, integer(ctx, 2), a3), 27),
                                  negate_expr(ctx, divide_expr_by_integer(ctx, make_mul(ctx, {a, b}), 3)), c});
    Expr u, v;
    if (is_identically_zero(ctx, p)) {
        // t^3 + q: the three cube roots of -q.
        u = cube_root_expr(ctx, negate_expr(ctx, q));
        v = integer(ctx, 0);
    } else {
        const Expr q2 = divide_expr_by_integer(ctx, q, 2);
        const Expr p3 = divide_expr_by_integer(ctx, p, 3);
        const Expr D = make_add(ctx, {make_mul(ctx, {q2, q2}), make_mul(ctx, {p3, p3, p3})});
        u = cube_root_expr(ctx, make_add(ctx, {negate_expr(ctx, q2), sqrt_expr(ctx, D)}));
        // u v = -p/3 (u is not 0 where p is not).
        v = make_mul(ctx, {negate_expr(ctx, p3), make_reciprocal(ctx, u)});
    }
    // Pairing w1 with w2 in each root keeps the product of the two cube-root terms equal to u v =
    // -p/3, since w1 w2 = 1.
    const Expr w1 = unity_root(ctx, true), w2 = unity_root(ctx, false);
    const Expr y1 = make_add(ctx, {u, v});
    const Expr y2 = make_add(ctx, {make_mul(ctx, {w1, u}), make_mul(ctx, {w2, v})});
    const Expr y3 = make_add(ctx, {make_mul(ctx, {w2, u}), make_mul(ctx, {w1, v})});
    return {subtract_expr(ctx, y1, h), subtract_expr(ctx, y2, h), subtract_expr(ctx, y3, h)};
}

// This takes x^4 + a x^3 + b x^2 + c x + d. With x = y - a/4 the quartic becomes y^4 + p y^2 + q y
// + r.
std::vector<Expr> solve_quartic_ferrari(Context& ctx, const Expr& a, const Expr& b, const Expr& c,
                                        const Expr& d) {
    const Expr h = divide_expr_by_integer(ctx, a, 4);
    const Expr a2 = make_mul(ctx, {a, a});
    const Expr a3 = make_mul(ctx, {a2, a});
    const Expr a4 = make_mul(ctx, {a3, a});
    const Expr p = subtract_expr(ctx, b, divide_expr_by_integer(ctx, multiply_expr(ctx, integer(ctx, 3), a2), 8));
    const Expr q = make_add(ctx, {c, negate_expr(ctx, divide_expr_by_integer(ctx, make_mul(ctx, {a, b}), 2)),
                                  divide_expr_by_integer(ctx, a3, 8)});
    const Expr r = make_add(ctx, {d, negate_expr(ctx, divide_expr_by_integer(ctx, make_mul(ctx, {a, c}), 4)),
                                  divide_expr_by_integer(ctx, make_mul(ctx, {a2, b}), 16),
                                  negate_expr(ctx, divide_expr_by_integer(ctx, multiply_expr(ctx, integer(ctx, 3), a4), 256))});
    std::vector<Expr> roots;
    if (is_identically_zero(ctx, q)) {
        // Biquadratic: the resolvent may give 2y = p, and then S = 0.
        for (const Expr& z : solve_quadratic_closed_form(ctx, p, r)) {
            const Expr w = sqrt_expr(ctx, z);
            roots.push_back(subtract_expr(ctx, w, h));
            roots.push_back(subtract_expr(ctx, negate_expr(ctx, w), h));
        }
        return roots;
    }
    const Expr half_p = divide_expr_by_integer(ctx, p, 2);
    // The resolvent cubic is y^3 - (p/2) y^2 - r y + (p r/2 - q^2/8), and its first Cardano root
    // is used. Then (t^2 - S t + y + T)(t^2 + S t + y - T) reproduces the depressed quartic: 2 S T
    // = q, and y^2 - T^2 = r by the resolvent.
    const std::vector<Expr> ys = solve_cubic_cardano(
        ctx, negate_expr(ctx, half_p), negate_expr(ctx, r),
        subtract_expr(ctx, divide_expr_by_integer(ctx, make_mul(ctx, {p, r}), 2),
                      divide_expr_by_integer(ctx, make_mul(ctx, {q, q}), 8)));
    const Expr y = ys.front();
    const Expr S = sqrt_expr(ctx, subtract_expr(ctx, multiply_expr(ctx, integer(ctx, 2), y), p));
    const Expr T = make_mul(ctx, {q, make_reciprocal(ctx, make_mul(ctx, {integer(ctx, 2), S}))});
    for (const Expr& t : solve_quadratic_closed_form(ctx, negate_expr(ctx, S), make_add(ctx, {y, T})))
        roots.push_back(subtract_expr(ctx, t, h));
    for (const Expr& t : solve_quadratic_closed_form(ctx, S, subtract_expr(ctx, y, T)))
        roots.push_back(subtract_expr(ctx, t, h));
    return roots;
}

// D is canonicalised before its square root is taken. Each root of t^2 + m t + k is built as
// (1/2)(-m ± sqrt(D)) + s.
std::vector<Expr> quadratic_roots_shifted(Context& ctx, const Rational& s, const Expr& m, const Expr& k) {
    const Expr D = canonical_simplify(
        ctx, make_add(ctx, {make_pow(ctx, m, integer(ctx, 2)), make_mul(ctx, {integer(ctx, -4), k})}));
    const Expr r = sqrt_expr(ctx, D);
    const Expr half = number(ctx, Rational(1, 2));
    const Expr minus_m = make_mul(ctx, {integer(ctx, -1), m});
    return {make_add(ctx, {make_mul(ctx, {half, make_add(ctx, {minus_m, r})}), number(ctx, s)}),
            make_add(ctx, {make_mul(ctx, {half, make_add(ctx, {minus_m, make_mul(ctx, {integer(ctx, -1), r})})}),
                           number(ctx, s)})};
}

ClosedFormRoots closed_form_roots(Context& ctx, const Poly<Rational>& p) {
    const std::vector<Rational> a = univariate_coefficients(p);
    // The degree is the number of coefficients minus one. A polynomial with no coefficients, or of
    // degree 0, reaches the throwing default case.
    const std::size_t n = a.empty() ? 0 : a.size() - 1;
    switch (n) {
    case 1:
        // For 2x + 4 the single root is -4/2 = -2.
        return {{number(ctx, -a[0] / a[1])}, "linear equation"};
    case 2:
        return quadratic(ctx, a[2], a[1], a[0]);
    case 3:
        return cubic(ctx, a);
    case 4:
        return quartic(ctx, a, p.variables);
    default:
        throw Error(ErrorCode::kInvalidArgument, "closed-form roots: the degree must be 1 to 4");
    }
}

}  // namespace tovalix
