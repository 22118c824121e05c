// Derivative rules of the named functions: the chain-rule table that differentiate walks.
#include "calculus/derivative_rules.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "calculus/derivative_error.h"
#include "elliptic/jacobi_expressions.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/function_names.h"

namespace tovalix {
namespace {

// Shorthands over the node builders. Every node is built with the empty span;
// operand lists keep the order given, which is the order of the built node
// when the Context does not canonicalise.
class Build {
public:
    // Build keeps only a reference, so it must not outlive the Context it was given. Each rule
    // call makes one on the stack.
    explicit Build(Context& ctx) : ctx_(ctx) {}
    Context& context() { return ctx_; }

    Expr num(long n) { return make_small_integer(ctx_, n, SourceSpan{}); }
    // frac(p, q) goes through Rational(p, q). For example, frac(-1, 2) gives the exponent of the
    // inverse square roots below.
    Expr frac(long p, long q) { return make_number_node(ctx_, Rational(p, q), SourceSpan{}); }
    Expr mul(std::vector<Expr> factors) { return make_mul(ctx_, std::move(factors), SourceSpan{}); }
    Expr add(std::vector<Expr> terms) { return make_add(ctx_, std::move(terms), SourceSpan{}); }
    Expr pow(Expr base, Expr exponent) {
        return make_pow(ctx_, std::move(base), std::move(exponent), SourceSpan{});
    }
    Expr call(std::string name, std::vector<Expr> args) {
        return make_function_call(ctx_, std::move(name), std::move(args), SourceSpan{});
    }
    // The one-argument call wraps arg in a one-element vector, so sin(u) and Polygamma(0, u) share
    // the same builder.
    Expr call(std::string name, const Expr& arg) { return call(std::move(name), std::vector<Expr>{arg}); }

    // 1 - u^2, 1 + u^2 and u^2 - 1, each built fresh.
    Expr one_minus_sq(const Expr& u) { return add({num(1), mul({num(-1), pow(u, num(2))})}); }
    Expr one_plus_sq(const Expr& u) { return add({num(1), pow(u, num(2))}); }
    // u^2 - 1 is kept apart from 1 - u^2 because acosh and asech need this sign to keep the
    // radicand as written.
    Expr sq_minus_one(const Expr& u) { return add({pow(u, num(2)), num(-1)}); }
    Expr pi() { return make_pi(ctx_); }
    // 1/sqrt(Pi).
    Expr inv_sqrt_pi() { return pow(call(fn::sqrt, pi()), num(-1)); }

private:
    // Borrowed, never owned: every node built here belongs to this Context.
    Context& ctx_;
};

// A rule receives the node, the operand it differentiates (u, or x of f(a, x))
// and that operand's derivative.
using RuleFn = Expr (*)(Build& b, const Expr& fn, const Expr& u, const Expr& du);

// operand chooses the operand the rule differentiates. Through find_rule it also fixes the operand
// count a call must have for the rule to apply.
struct Rule {
    DerivativeRuleOperand operand;
    RuleFn build;
};

// Si, Ci, Shi, Chi: the sine or cosine (hyperbolic or not) of u over u.
Expr sine_integral_rule(Build& b, const std::string& name, const Expr& u, const Expr& du) {
    // Name flags choose the numerator. Chi is both hyperbolic and cosine, so it gives
    // du·cosh(u)·u^-1. Si is neither, so it gives du·sin(u)·u^-1.
    const bool hyperbolic = name == fn::Shi || name == fn::Chi;
    const bool cosine = name == fn::Ci || name == fn::Chi;
    const char* middle = hyperbolic ? (cosine ? fn::cosh : fn::sinh) : (cosine ? fn::cos : fn::sin);
    return b.mul({du, b.call(middle, u), b.pow(u, b.num(-1))});
}

// The Bessel recurrences: J' = (J(v-1) - J(v+1))/2, likewise Y; I' = (I(v-1) + I(v+1))/2.
Expr bessel_rule(Build& b, const char* name, bool plus, const Expr& fn, const Expr& x, const Expr& dx) {
    // The order nu is operand 0. x is the differentiated operand 1, passed in by the table entry.
    const Expr& nu = fn.operand(0);
    Expr lower = b.call(name, {b.add({nu, b.num(-1)}), x});
    Expr upper = b.call(name, {b.add({nu, b.num(1)}), x});
    // plus is false for J and Y, so the upper term is negated. BesselJ(3/2, x) gives
    // dx·(1/2)·(BesselJ(3/2 + -1, x) - BesselJ(3/2 + 1, x)), with the sums left to the builder.
    Expr second = plus ? std::move(upper) : b.mul({b.num(-1), std::move(upper)});
    return b.mul({dx, b.frac(1, 2), b.add({std::move(lower), std::move(second)})});
}

// A function-local static: it is built once, on the first lookup. Keys are string_views, and
// fn.name() is looked up through them by text.
const std::unordered_map<std::string_view, Rule>& rule_table() {
    using O = DerivativeRuleOperand;
    static const std::unordered_map<std::string_view, Rule> table = {
        {fn::sin, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call(fn::cos, u), du});
         }}},
        {fn::cos, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call(fn::sin, u), du});
         }}},
        {fn::tan, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // tan' is written as cos(u)^-2 rather than sec^2, so no sec node appears in the
             // result.
             return b.mul({b.pow(b.call(fn::cos, u), b.num(-2)), du});
         }}},
        {fn::cot, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.pow(b.call(fn::sin, u), b.num(-2)), du});
         }}},
        {fn::sec, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call(fn::sec, u), b.call(fn::tan, u), du});
         }}},
        {fn::csc, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call(fn::csc, u), b.call(fn::cot, u), du});
         }}},
        {fn::asin, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_minus_sq(u), b.frac(-1, 2))});
         }}},
        {fn::acos, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(b.one_minus_sq(u), b.frac(-1, 2))});
         }}},
        {fn::atan, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_plus_sq(u), b.num(-1))});
         }}},
        // acot(u) = atan(1/u), asec(u) = acos(1/u), acsc(u) = asin(1/u): the
        // chain rule through 1/u keeps the factor u^-2 (1 - u^-2)^(-1/2), which
        // holds for u of either sign, where |u| sqrt(u^2 - 1) would need |u|.
        {fn::acot, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(b.one_plus_sq(u), b.num(-1))});
         }}},
        {fn::asec, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // asec through 1/u traced: d/du of 1/u is -u^-2, and acos' contributes -(1 -
             // v^2)^(-1/2). The two minus signs cancel, leaving du·u^-2·(1 - u^-2)^(-1/2).
             return b.mul({du, b.pow(u, b.num(-2)), b.pow(b.one_minus_sq(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        {fn::acsc, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(u, b.num(-2)),
                           b.pow(b.one_minus_sq(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        {fn::sinh, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call(fn::cosh, u), du});
         }}},
        {fn::cosh, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call(fn::sinh, u), du});
         }}},
        {fn::tanh, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.pow(b.call(fn::cosh, u), b.num(-2)), du});
         }}},
        {fn::sech, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call(fn::sech, u), b.call(fn::tanh, u), du});
         }}},
        {fn::csch, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call(fn::csch, u), b.call(fn::coth, u), du});
         }}},
        {fn::coth, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // coth' is written as -csch(u)^2, the square of the reciprocal sinh.
             return b.mul({b.num(-1), b.pow(b.call(fn::csch, u), b.num(2)), du});
         }}},
        {fn::asinh, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_plus_sq(u), b.frac(-1, 2))});
         }}},
        {fn::acosh, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.sq_minus_one(u), b.frac(-1, 2))});
         }}},
        {fn::atanh, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_minus_sq(u), b.num(-1))});
         }}},
        {fn::acoth, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // atanh and acoth share one formula, du·(1 - u^2)^-1; they differ only in domain.
             return b.mul({du, b.pow(b.one_minus_sq(u), b.num(-1))});
         }}},
        // asech(u) = acosh(1/u), acsch(u) = asinh(1/u), through 1/u as above.
        {fn::asech, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(u, b.num(-2)),
                           b.pow(b.sq_minus_one(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        {fn::acsch, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(u, b.num(-2)),
                           b.pow(b.one_plus_sq(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        // exp(u)' = exp(u)·u': the node itself, not a rebuilt exp(u).
        {fn::exp, {O::First, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({fn, du});
         }}},
        {fn::log, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(u, b.num(-1))});
         }}},
        {fn::log2, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // log2 and log10 divide by u·log(b), where log(2) and log(10) stay as symbolic calls.
             return b.mul({du, b.pow(b.mul({u, b.call(fn::log, b.num(2))}), b.num(-1))});
         }}},
        {fn::log10, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.mul({u, b.call(fn::log, b.num(10))}), b.num(-1))});
         }}},
        {fn::sqrt, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.frac(1, 2), b.pow(u, b.frac(-1, 2)), du});
         }}},
        {fn::abs, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // abs' is sign(u)·du; the point u = 0 is covered only by whatever sign means there.
             return b.mul({b.call(fn::sign, u), du});
         }}},
        // sign jumps by 2 at 0: its derivative is 2 Dirac(u), 0 wherever u != 0.
        {fn::sign, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(2), b.call(fn::Dirac, u), du});
         }}},
        {fn::Gamma, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // Gamma' = Gamma·digamma, where digamma is written as Polygamma with order 0.
             return b.mul({du, b.call(fn::Gamma, u), b.call(fn::Polygamma, {b.num(0), u})});
         }}},
        // Li_s(z)' = Li_{s-1}(z)/z, and Li_1(z) = -log(1 - z).
        {fn::Polylog, {O::Second, [](Build& b, const Expr& fn, const Expr& z, const Expr& dz) {
             // t is s - 1 built as s + (-1). The special branch fires only when the builder folds
             // t to a number equal to 1. For example, Polylog(2, z) gives -dz·log(1 - z)·z^-1,
             // while a symbolic s keeps the general form.
             Expr t = b.add({fn.operand(0), b.num(-1)});
             if (t.is_number() && expr_numeric_value(t).is_one()) {
                 return b.mul({dz, b.num(-1), b.call(fn::log, b.add({b.num(1), b.mul({b.num(-1), z})})),
                               b.pow(z, b.num(-1))});
             }
             return b.mul({dz, b.call(fn::Polylog, {std::move(t), z}), b.pow(z, b.num(-1))});
         }}},
        {fn::Erf, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // Erf' = 2/sqrt(pi)·exp(-u^2). Erfc negates this, and Erfi uses exp(+u^2).
             return b.mul({du, b.num(2), b.inv_sqrt_pi(),
                           b.call(fn::exp, b.mul({b.num(-1), b.pow(u, b.num(2))}))});
         }}},
        {fn::Si, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, fn::Si, u, du);
         }}},
        {fn::Ci, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, fn::Ci, u, du);
         }}},
        {fn::Shi, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, fn::Shi, u, du);
         }}},
        {fn::Chi, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, fn::Chi, u, du);
         }}},
        {fn::Erfc, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.num(2), b.inv_sqrt_pi(),
                           b.call(fn::exp, b.mul({b.num(-1), b.pow(u, b.num(2))}))});
         }}},
        {fn::Erfi, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.num(2), b.inv_sqrt_pi(), b.call(fn::exp, b.pow(u, b.num(2)))});
         }}},
        {fn::Ei, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // Ei' = exp(u)/u and li' = 1/log(u), each times du.
             return b.mul({du, b.call(fn::exp, u), b.pow(u, b.num(-1))});
         }}},
        {fn::li, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.call(fn::log, u), b.num(-1))});
         }}},
        // The normalised Fresnel integrals: S' = sin(pi u^2/2), C' = cos(pi u^2/2).
        {fn::FresnelS, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // The argument pi u^2/2 is built as the product (1/2)·pi·u^2.
             return b.mul({du, b.call(fn::sin, b.mul({b.frac(1, 2), b.pi(), b.pow(u, b.num(2))}))});
         }}},
        {fn::FresnelC, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call(fn::cos, b.mul({b.frac(1, 2), b.pi(), b.pow(u, b.num(2))}))});
         }}},
        {fn::BesselY, {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             return bessel_rule(b, fn::BesselY, false, fn, x, dx);
         }}},
        {fn::BesselI, {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             return bessel_rule(b, fn::BesselI, true, fn, x, dx);
         }}},
        // P_n(x)' = n·(P_{n-1}(x) - x·P_n(x))/(1 - x^2).
        {fn::LegendreP, {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             const Expr& n = fn.operand(0);
             Expr lower = b.call(fn::LegendreP, {b.add({n, b.num(-1)}), x});
             Expr diff = b.add({std::move(lower), b.mul({b.num(-1), x, fn})});
             // The node fn itself serves as P_n(x). LegendreP(n, x) gives dx·n·(LegendreP(n + -1,
             // x) - x·LegendreP(n, x))·(1 - x^2)^-1.
             return b.mul({dx, b.mul({n, std::move(diff), b.pow(b.one_minus_sq(x), b.num(-1))})});
         }}},
        {fn::BesselJ, {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             return bessel_rule(b, fn::BesselJ, false, fn, x, dx);
         }}},
        // Ai'' = u·Ai, likewise Bi: the derivatives close over Ai, Ai', Bi, Bi'.
        {fn::AiryAi, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call(fn::AiryAiPrime, u)});
         }}},
        {fn::AiryBi, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call(fn::AiryBiPrime, u)});
         }}},
        {fn::AiryAiPrime, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             // Ai'(u)' = Ai''(u) = u·Ai(u), so the prime functions close the set without any
             // second derivative node.
             return b.mul({du, u, b.call(fn::AiryAi, u)});
         }}},
        {fn::AiryBiPrime, {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, u, b.call(fn::AiryBi, u)});
         }}},
        // The Jacobi functions of u with the modulus k held constant.
        {fn::JacobiSn, {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             // FirstOfTwo differentiates operand 0 of a two-operand call. The u argument is unused
             // here, because jacobi_sn_derivative takes both operands from fn directly.
             return b.mul({du, jacobi_sn_derivative(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        {fn::JacobiCn, {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({du, jacobi_cn_derivative(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        {fn::JacobiDn, {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({du, jacobi_dn_derivative(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        // am' = dn
        {fn::JacobiAm, {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             // am(u, k)' = dn(u, k), so the rule only builds the dn node from the same two
             // operands.
             return b.mul({du, make_jacobi_dn(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        // 2F1(a, b; c; z)' = (a·b/c)·2F1(a + 1, b + 1; c + 1; z).
        {fn::Hypergeometric2F1, {O::Fourth, [](Build& b, const Expr& fn, const Expr& z, const Expr& dz) {
             const Expr& p = fn.operand(0);
             const Expr& q = fn.operand(1);
             const Expr& c = fn.operand(2);
             Expr shifted = b.call(fn::Hypergeometric2F1,
                                   {b.add({p, b.num(1)}), b.add({q, b.num(1)}), b.add({c, b.num(1)}), z});
             // The parameters a, b and c are treated as constants; only z (operand 3) is
             // differentiated. The result is dz·a·b·c^-1·2F1(a+1, b+1, c+1, z).
             return b.mul({dz, p, q, b.pow(c, b.num(-1)), std::move(shifted)});
         }}},
    };
    return table;
}

// This returns null for anything that is not a call, for a name absent from the table, or for a
// wrong operand count. The wanted count is 1 for First, 2 for Second and FirstOfTwo, and 4 for
// Fourth. So sin(x, y) and BesselJ(x) have no rule.
const Rule* find_rule(const Expr& fn) {
    if (!fn.is_function()) return nullptr;
    const auto& table = rule_table();
    auto it = table.find(fn.name());
    if (it == table.end()) return nullptr;
    const std::size_t want = it->second.operand == DerivativeRuleOperand::FirstOfTwo
                                 ? 2
                                 : derivative_rule_operand_index(it->second.operand) + 1;
    if (fn.operand_count() != want) return nullptr;
    return &it->second;
}

}  // namespace

// A call with no usable rule, or a non-call, reports None, so callers can test for a rule without
// catching.
DerivativeRuleOperand derivative_rule_operand(const Expr& fn) {
    const Rule* rule = find_rule(fn);
    return rule ? rule->operand : DerivativeRuleOperand::None;
}

// None shares index 0 with First and FirstOfTwo. Its index only has meaning alongside find_rule's
// null check.
std::size_t derivative_rule_operand_index(DerivativeRuleOperand operand) {
    switch (operand) {
        case DerivativeRuleOperand::None:
        case DerivativeRuleOperand::First:
        case DerivativeRuleOperand::FirstOfTwo:
            return 0;
        case DerivativeRuleOperand::Second:
            return 1;
        case DerivativeRuleOperand::Fourth:
            return 3;
    }
    // Reached only for a value outside the enumerators; it returns operand 0.
    return 0;
}

// d_operand must already be the derivative of the operand this rule differentiates. The other
// operands are treated as constants, and a missing rule throws through throw_no_derivative_rule.
Expr apply_derivative_rule(Context& ctx, const Expr& fn, const Expr& d_operand) {
    const Rule* rule = find_rule(fn);
    if (!rule) throw_no_derivative_rule(fn);
    Build b(ctx);
    // The operand is picked by the same index find_rule used to check the operand count, so the
    // index is always within fn's operands.
    const Expr& operand = fn.operand(derivative_rule_operand_index(rule->operand));
    return rule->build(b, fn, operand, d_operand);
}

}  // namespace tovalix
