// The hypergeometric pass: Gauss's theorem at z = 1, terminating series, and transformations that reach convergence.
#include "simplify/special/pass_hypergeometric.h"

#include <optional>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/predicates.h"
#include "simplify/special/pass_walk.h"

namespace tovalix {

namespace {

using special_detail::number_value;

bool is_nonpositive_integer(const Rational& q) { return q.is_integer() && !q.is_positive(); }

// -n when q is a negative integer -n with 1 <= n <= 10.
std::optional<long> terminating_degree(const Rational& q) {
    if (!q.is_integer() || !q.is_negative()) return std::nullopt;
    if (q < Rational(-kHypergeometricMaxTerminatingDegree)) return std::nullopt;
    return -q.numerator().get_si();
}

Expr gamma_of(Context& ctx, const Rational& v) { return make_function_call(ctx, fn::Gamma, {make_number_node(ctx, v)}); }

// Sum_{k=0}^{n} (a)_k (b)_k / ((c)_k k!) z^k with a = -n. Error 201 when
// (c)_k vanishes first (c a pole of the series).
Expr terminating_series(Context& ctx, long n, const Rational& a, const Rational& b, const Rational& c,
                        const Expr& z) {
    Rational ra(1), rb(1), rc(1), f(1);
    if (std::optional<Rational> zv = number_value(z)) {
        Rational s(1), w(1);
        for (long k = 1; k <= n; ++k) {
            ra = ra * (a + Rational(k - 1));
            rb = rb * (b + Rational(k - 1));
            rc = rc * (c + Rational(k - 1));
            f = f * Rational(k);
            w = w * *zv;
            Rational q = (ra * rb) / (rc * f);
            s = s + q * w;
        }
        return make_number_node(ctx, s);
    }
    Expr w = make_small_integer(ctx, 1);
    Expr s = make_small_integer(ctx, 1);
    for (long k = 1; k <= n; ++k) {
        ra = ra * (a + Rational(k - 1));
        rb = rb * (b + Rational(k - 1));
        rc = rc * (c + Rational(k - 1));
        f = f * Rational(k);
        w = make_mul(ctx, {w, z});
        Rational q = (ra * rb) / (rc * f);
        if (!q.is_zero()) s = make_add(ctx, {s, make_mul(ctx, {make_number_node(ctx, q), w})});
    }
    return s;
}

// (1 - z)^p for a number z < 1 and an expression p.
Expr one_minus_z_pow(Context& ctx, const Expr& z, const Expr& p) {
    Expr base = make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {make_small_integer(ctx, -1), z})});
    return make_pow(ctx, base, p);
}

bool terminates(const Rational& a, const Rational& b) {
    return (is_nonpositive_integer(a) && terminating_degree(a)) || (is_nonpositive_integer(b) && terminating_degree(b));
}

std::optional<Expr> hypergeometric_rule(Context& ctx, const Expr& call) {
    if (call.name() != fn::Hypergeometric2F1 || call.operand_count() != 4) return std::nullopt;
    const Expr& a_e = call.operand(0);
    const Expr& b_e = call.operand(1);
    const Expr& c_e = call.operand(2);
    const Expr& z = call.operand(3);
    std::optional<Rational> a = number_value(a_e), b = number_value(b_e), c = number_value(c_e);
    std::optional<Rational> zv = number_value(z);

    // Gauss's summation: only where the series at 1 converges.
    if (zv && zv->is_one() && a && b && c && !is_nonpositive_integer(*c)) {
        Rational cab = (*c - *a) - *b;
        if (cab.is_positive()) {
            Rational ca = *c - *a, cb = *c - *b;
            // 1/Gamma vanishes at its poles.
            if (is_nonpositive_integer(ca) || is_nonpositive_integer(cb)) return make_small_integer(ctx, 0);
            Expr m1 = make_small_integer(ctx, -1);
            return make_mul(ctx, {gamma_of(ctx, *c), gamma_of(ctx, cab), make_pow(ctx, gamma_of(ctx, ca), m1),
                                  make_pow(ctx, gamma_of(ctx, cb), m1)});
        }
    }

    // Terminating series, for numeric b and c only.
    if (a && b && c) {
        if (std::optional<long> n = terminating_degree(*a)) return terminating_series(ctx, *n, *a, *b, *c, z);
    }

    if (!zv || zv->is_one()) return std::nullopt;
    // From here z is a number other than 1. A polynomial in a (or b) is left
    // to the rules above; transforming it could undo their work.
    if (a && b && terminates(*a, *b)) return std::nullopt;
    if (b && is_nonpositive_integer(*b)) return std::nullopt;
    if (a && is_nonpositive_integer(*a)) return std::nullopt;

    const Rational& x = *zv;
    Expr one = make_small_integer(ctx, 1);
    Expr m1 = make_small_integer(ctx, -1);

    // Pfaff: 2F1(a, b; c; z) = (1-z)^(-a) 2F1(a, c-b; c; z/(z-1)); z/(z-1)
    // lies in [1/2, 1) for z <= -1, where the series at z diverges.
    // 2F1 is symmetric in its upper parameters: a terminating c - b is put
    // first, where the terminating-series rule looks for it.
    auto pfaff = [&]() {
        Expr cb = make_add(ctx, {c_e, make_mul(ctx, {m1, b_e})});
        Expr w = make_number_node(ctx, x / (x - Rational(1)));
        std::optional<Rational> cbv = number_value(cb);
        const bool swap = cbv && terminating_degree(*cbv) && !(a && terminating_degree(*a));
        std::vector<Expr> args = swap ? std::vector<Expr>{cb, a_e, c_e, w} : std::vector<Expr>{a_e, cb, c_e, w};
        return make_mul(ctx, {one_minus_z_pow(ctx, z, make_mul(ctx, {m1, a_e})),
                              make_function_call(ctx, fn::Hypergeometric2F1, std::move(args))});
    };
    if (x <= Rational(-1)) return pfaff();

    if (!(a && b && c) || !(x < Rational(1)) || is_nonpositive_integer(*c)) return std::nullopt;
    const Rational ca = *c - *a, cb = *c - *b, cab = ca - *b;
    // Pfaff into a terminating call (c - b = -n); the argument z/(z-1) < 1/2.
    if (terminating_degree(cb) && x < Rational(1, 2)) return pfaff();
    // Euler: (1-z)^(c-a-b) 2F1(c-a, c-b; c; z), terminating in c-a or c-b.
    if ((cab.denominator() == 1 || cab.denominator() == 2) && (terminating_degree(ca) || terminating_degree(cb)) &&
        (x.abs() < Rational(1))) {
        Expr first = terminating_degree(ca) ? make_number_node(ctx, ca) : make_number_node(ctx, cb);
        Expr second = terminating_degree(ca) ? make_number_node(ctx, cb) : make_number_node(ctx, ca);
        return make_mul(ctx, {one_minus_z_pow(ctx, z, make_number_node(ctx, cab)),
                              make_function_call(ctx, fn::Hypergeometric2F1, {first, second, c_e, z})});
    }
    // Quadratic: c = 2b: (1-z)^(-a/2) 2F1(a/2, b - a/2; b + 1/2; z^2/(4z-4)),
    // when the new call terminates and its argument lies in (-1, 1).
    if (*c == Rational(2) * *b) {
        Rational a2 = *a / Rational(2), b2 = *b - *a / Rational(2);
        Rational w = (x * x) / (Rational(4) * x - Rational(4));
        if (w.abs() < Rational(1) && (terminating_degree(a2) || terminating_degree(b2))) {
            Expr first = terminating_degree(a2) ? make_number_node(ctx, a2) : make_number_node(ctx, b2);
            Expr second = terminating_degree(a2) ? make_number_node(ctx, b2) : make_number_node(ctx, a2);
            return make_mul(ctx, {one_minus_z_pow(ctx, z, make_number_node(ctx, -a2)),
                                  make_function_call(ctx, fn::Hypergeometric2F1,
                                                     {first, second, make_number_node(ctx, *b + Rational(1, 2)),
                                                      make_number_node(ctx, w)})});
        }
    }
    return std::nullopt;
}

}  // namespace

Expr simplify_pass_hypergeometric(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_hypergeometric_2f1_call, hypergeometric_rule);
}

}  // namespace tovalix
