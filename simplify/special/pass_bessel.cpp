// The Bessel pass: BesselJ/Y/I/K at argument 0, reflection of negative integer orders, half-integer closed forms.
#include "simplify/special/pass_bessel.h"

#include <optional>
#include <string>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/predicates.h"
#include "simplify/special/pass_walk.h"

namespace tovalix {

namespace {

using special_detail::number_value;

// Shorthand for the closed forms below: every helper builds a node in ctx around the fixed
// argument x. The formulas then read as sums and products of sin, cos, sinh, cosh, the powers x^-k
// and the prefactor P.
struct Builder {
    Context& ctx;
    Expr x;
    Expr n(long v) const { return make_small_integer(ctx, v); }
    Expr f(const char* name) const { return make_function_call(ctx, name, {x}); }
    Expr inv(long k) const { return make_pow(ctx, x, n(-k)); }  // x^-k
    Expr P() const { return bessel_half_order_prefactor(ctx, x); }
    Expr mul(std::vector<Expr> v) const { return make_mul(ctx, std::move(v)); }
    Expr add(std::vector<Expr> v) const { return make_add(ctx, std::move(v)); }
    // exp(-x) * sqrt(Pi * (2x)^-1)
    Expr k_base() const {
        Expr e = make_function_call(ctx, fn::exp, {mul({n(-1), x})});
        Expr s = make_function_call(
            ctx, fn::sqrt, {mul({special_detail::pi_constant(ctx), make_pow(ctx, mul({n(2), x}), n(-1))})});
        return mul({e, s});
    }
};

// Closed forms for the half-integer orders; nothing when the order has none.
std::optional<Expr> half_order_form(const std::string& name, const Rational& nu, const Builder& b) {
    const bool half = nu == Rational(1, 2), mhalf = nu == Rational(-1, 2);
    const bool three = nu == Rational(3, 2), mthree = nu == Rational(-3, 2);
    if (name == fn::BesselJ) {
        if (half) return b.mul({b.P(), b.f(fn::sin)});
        if (mhalf) return b.mul({b.P(), b.f(fn::cos)});
        if (three) return b.mul({b.P(), b.add({b.mul({b.inv(1), b.f(fn::sin)}), b.mul({b.n(-1), b.f(fn::cos)})})});
        if (mthree) return b.mul({b.P(), b.add({b.mul({b.n(-1), b.f(fn::sin)}), b.mul({b.n(-1), b.inv(1), b.f(fn::cos)})})});
        if (nu == Rational(5, 2)) {
            Expr c = b.add({b.mul({b.n(3), b.inv(2)}), b.n(-1)});
            return b.mul({b.P(), b.add({b.mul({c, b.f(fn::sin)}), b.mul({b.n(-3), b.inv(1), b.f(fn::cos)})})});
        }
        return std::nullopt;
    }
    if (name == fn::BesselY) {
        if (half) return b.mul({b.n(-1), b.P(), b.f(fn::cos)});
        if (mhalf) return b.mul({b.P(), b.f(fn::sin)});
        if (three) return b.mul({b.P(), b.add({b.mul({b.n(-1), b.f(fn::sin)}), b.mul({b.n(-1), b.inv(1), b.f(fn::cos)})})});
        if (mthree) return b.mul({b.n(-1), b.P(), b.add({b.mul({b.inv(1), b.f(fn::sin)}), b.mul({b.n(-1), b.f(fn::cos)})})});
        return std::nullopt;
    }
    if (name == fn::BesselI) {
        if (half) return b.mul({b.P(), b.f(fn::sinh)});
        if (mhalf) return b.mul({b.P(), b.f(fn::cosh)});
        if (three) return b.mul({b.P(), b.add({b.f(fn::cosh), b.mul({b.n(-1), b.inv(1), b.f(fn::sinh)})})});
        if (mthree) return b.mul({b.P(), b.add({b.f(fn::sinh), b.mul({b.n(-1), b.inv(1), b.f(fn::cosh)})})});
        return std::nullopt;
    }
    // BesselK
    if (half || mhalf) return b.k_base();
    // BesselK is even in its order, so each pair ±nu shares one form, and ±3/2 multiply the ±1/2
    // form by 1 + x^-1.
    if (three || mthree) return b.mul({b.k_base(), b.add({b.n(1), b.inv(1)})});
    return std::nullopt;
}

std::optional<Expr> bessel_rule(Context& ctx, const Expr& call) {
    const std::string& name = call.name();
    const bool first_kind = name == fn::BesselJ || name == fn::BesselI;
    const bool modified = name == fn::BesselI || name == fn::BesselK;
    if (!(first_kind || name == fn::BesselY || name == fn::BesselK) || call.operand_count() != 2) return std::nullopt;
    const Expr& nu_e = call.operand(0);
    const Expr& x = call.operand(1);
    std::optional<Rational> nu = number_value(nu_e);
    std::optional<Rational> xv = number_value(x);
    const bool x_zero = xv && xv->is_zero();
    // At argument 0, a first-kind call of order 0 is 1 and one of positive order is 0. A negative
    // integer order falls through to the reflection below.
    if (x_zero) {
        if (!first_kind) return std::nullopt;  // Y and K have a singularity at 0
        if (nu && nu->is_zero()) return make_small_integer(ctx, 1);
        if (nu && nu->is_positive()) return make_small_integer(ctx, 0);
        // Negative non-integer orders are singular at 0: the closed forms
        // would divide by zero, so such calls stay as they are.
        if (!nu || !nu->is_integer()) return std::nullopt;
    }
    if (!nu) return std::nullopt;
    if (nu->is_integer() && nu->is_negative()) {
        Rational n = -*nu;
        Expr reflected = make_function_call(ctx, name, {make_number_node(ctx, n), x});
        mpz_class rem = n.numerator() % 2;
        if (!modified && rem != 0) return make_mul(ctx, {make_small_integer(ctx, -1), reflected});
        return reflected;
    }
    // Nonnegative integer orders have no rule here, and every remaining numeric order is looked up
    // in the half-integer table.
    if (nu->is_integer()) return std::nullopt;
    Builder b{ctx, x};
    return half_order_form(name, *nu, b);
}

}  // namespace

// Pi*x is formed first and raised to -1 as one factor, then multiplied by 2 under the square root.
Expr bessel_half_order_prefactor(Context& ctx, const Expr& x) {
    Expr pix = make_mul(ctx, {special_detail::pi_constant(ctx), x});
    return make_function_call(
        ctx, fn::sqrt, {make_mul(ctx, {make_small_integer(ctx, 2), make_pow(ctx, pix, make_small_integer(ctx, -1))})});
}

// contains_bessel_call is the filter handed to the shared walk and bessel_rule the rewrite applied
// to calls. A call for which the rule gives nothing stays as written.
Expr simplify_pass_bessel(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_bessel_call, bessel_rule);
}

}  // namespace tovalix
