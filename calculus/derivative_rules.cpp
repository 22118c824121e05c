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

namespace tovalix {
namespace {

// Shorthands over the node builders. Every node is built with the empty span;
// operand lists keep the order given, which is the order of the built node
// when the Context does not canonicalise.
class Build {
public:
    explicit Build(Context& ctx) : ctx_(ctx) {}
    Context& context() { return ctx_; }

    Expr num(long n) { return make_small_integer(ctx_, n, SourceSpan{}); }
    Expr frac(long p, long q) { return make_number_node(ctx_, Rational(p, q), SourceSpan{}); }
    Expr mul(std::vector<Expr> factors) { return make_mul(ctx_, std::move(factors), SourceSpan{}); }
    Expr add(std::vector<Expr> terms) { return make_add(ctx_, std::move(terms), SourceSpan{}); }
    Expr pow(Expr base, Expr exponent) {
        return make_pow(ctx_, std::move(base), std::move(exponent), SourceSpan{});
    }
    Expr call(std::string name, std::vector<Expr> args) {
        return make_function_call(ctx_, std::move(name), std::move(args), SourceSpan{});
    }
    Expr call(std::string name, const Expr& arg) { return call(std::move(name), std::vector<Expr>{arg}); }

    // 1 - u^2, 1 + u^2 and u^2 - 1, each built fresh.
    Expr one_minus_sq(const Expr& u) { return add({num(1), mul({num(-1), pow(u, num(2))})}); }
    Expr one_plus_sq(const Expr& u) { return add({num(1), pow(u, num(2))}); }
    Expr sq_minus_one(const Expr& u) { return add({pow(u, num(2)), num(-1)}); }
    Expr pi() { return make_pi(ctx_); }
    // 1/sqrt(Pi).
    Expr inv_sqrt_pi() { return pow(call("sqrt", pi()), num(-1)); }

private:
    Context& ctx_;
};

// A rule receives the node, the operand it differentiates (u, or x of f(a, x))
// and that operand's derivative.
using RuleFn = Expr (*)(Build& b, const Expr& fn, const Expr& u, const Expr& du);

struct Rule {
    DerivativeRuleOperand operand;
    RuleFn build;
};

// Si, Ci, Shi, Chi: the sine or cosine (hyperbolic or not) of u over u.
Expr sine_integral_rule(Build& b, const std::string& name, const Expr& u, const Expr& du) {
    const bool hyperbolic = name == "Shi" || name == "Chi";
    const bool cosine = name == "Ci" || name == "Chi";
    const char* middle = hyperbolic ? (cosine ? "cosh" : "sinh") : (cosine ? "cos" : "sin");
    return b.mul({du, b.call(middle, u), b.pow(u, b.num(-1))});
}

// The Bessel recurrences: J' = (J(v-1) - J(v+1))/2, likewise Y; I' = (I(v-1) + I(v+1))/2.
Expr bessel_rule(Build& b, const char* name, bool plus, const Expr& fn, const Expr& x, const Expr& dx) {
    const Expr& nu = fn.operand(0);
    Expr lower = b.call(name, {b.add({nu, b.num(-1)}), x});
    Expr upper = b.call(name, {b.add({nu, b.num(1)}), x});
    Expr second = plus ? std::move(upper) : b.mul({b.num(-1), std::move(upper)});
    return b.mul({dx, b.frac(1, 2), b.add({std::move(lower), std::move(second)})});
}

const std::unordered_map<std::string_view, Rule>& rule_table() {
    using O = DerivativeRuleOperand;
    static const std::unordered_map<std::string_view, Rule> table = {
        {"sin", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call("cos", u), du});
         }}},
        {"cos", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call("sin", u), du});
         }}},
        {"tan", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.pow(b.call("cos", u), b.num(-2)), du});
         }}},
        {"cot", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.pow(b.call("sin", u), b.num(-2)), du});
         }}},
        {"sec", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call("sec", u), b.call("tan", u), du});
         }}},
        {"csc", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call("csc", u), b.call("cot", u), du});
         }}},
        {"asin", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_minus_sq(u), b.frac(-1, 2))});
         }}},
        {"acos", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(b.one_minus_sq(u), b.frac(-1, 2))});
         }}},
        {"atan", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_plus_sq(u), b.num(-1))});
         }}},
        // acot(u) = atan(1/u), asec(u) = acos(1/u), acsc(u) = asin(1/u): the
        // chain rule through 1/u keeps the factor u^-2 (1 - u^-2)^(-1/2), which
        // holds for u of either sign, where |u| sqrt(u^2 - 1) would need |u|.
        {"acot", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(b.one_plus_sq(u), b.num(-1))});
         }}},
        {"asec", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(u, b.num(-2)), b.pow(b.one_minus_sq(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        {"acsc", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(u, b.num(-2)),
                           b.pow(b.one_minus_sq(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        {"sinh", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call("cosh", u), du});
         }}},
        {"cosh", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call("sinh", u), du});
         }}},
        {"tanh", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.pow(b.call("cosh", u), b.num(-2)), du});
         }}},
        {"sech", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call("sech", u), b.call("tanh", u), du});
         }}},
        {"csch", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.call("csch", u), b.call("coth", u), du});
         }}},
        {"coth", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), b.pow(b.call("csch", u), b.num(2)), du});
         }}},
        {"asinh", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_plus_sq(u), b.frac(-1, 2))});
         }}},
        {"acosh", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.sq_minus_one(u), b.frac(-1, 2))});
         }}},
        {"atanh", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_minus_sq(u), b.num(-1))});
         }}},
        {"acoth", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.one_minus_sq(u), b.num(-1))});
         }}},
        // asech(u) = acosh(1/u), acsch(u) = asinh(1/u), through 1/u as above.
        {"asech", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(u, b.num(-2)),
                           b.pow(b.sq_minus_one(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        {"acsch", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.pow(u, b.num(-2)),
                           b.pow(b.one_plus_sq(b.pow(u, b.num(-1))), b.frac(-1, 2))});
         }}},
        // exp(u)' = exp(u)·u': the node itself, not a rebuilt exp(u).
        {"exp", {O::First, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({fn, du});
         }}},
        {"log", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(u, b.num(-1))});
         }}},
        {"log2", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.mul({u, b.call("log", b.num(2))}), b.num(-1))});
         }}},
        {"log10", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.mul({u, b.call("log", b.num(10))}), b.num(-1))});
         }}},
        {"sqrt", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.frac(1, 2), b.pow(u, b.frac(-1, 2)), du});
         }}},
        {"abs", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.call("sign", u), du});
         }}},
        // sign jumps by 2 at 0: its derivative is 2 Dirac(u), 0 wherever u != 0.
        {"sign", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(2), b.call("Dirac", u), du});
         }}},
        {"Gamma", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call("Gamma", u), b.call("Polygamma", {b.num(0), u})});
         }}},
        // Li_s(z)' = Li_{s-1}(z)/z, and Li_1(z) = -log(1 - z).
        {"Polylog", {O::Second, [](Build& b, const Expr& fn, const Expr& z, const Expr& dz) {
             Expr t = b.add({fn.operand(0), b.num(-1)});
             if (t.is_number() && expr_numeric_value(t).is_one()) {
                 return b.mul({dz, b.num(-1), b.call("log", b.add({b.num(1), b.mul({b.num(-1), z})})),
                               b.pow(z, b.num(-1))});
             }
             return b.mul({dz, b.call("Polylog", {std::move(t), z}), b.pow(z, b.num(-1))});
         }}},
        {"Erf", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.num(2), b.inv_sqrt_pi(),
                           b.call("exp", b.mul({b.num(-1), b.pow(u, b.num(2))}))});
         }}},
        {"Si", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, "Si", u, du);
         }}},
        {"Ci", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, "Ci", u, du);
         }}},
        {"Shi", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, "Shi", u, du);
         }}},
        {"Chi", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return sine_integral_rule(b, "Chi", u, du);
         }}},
        {"Erfc", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({b.num(-1), du, b.num(2), b.inv_sqrt_pi(),
                           b.call("exp", b.mul({b.num(-1), b.pow(u, b.num(2))}))});
         }}},
        {"Erfi", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.num(2), b.inv_sqrt_pi(), b.call("exp", b.pow(u, b.num(2)))});
         }}},
        {"Ei", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call("exp", u), b.pow(u, b.num(-1))});
         }}},
        {"li", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.pow(b.call("log", u), b.num(-1))});
         }}},
        // The normalised Fresnel integrals: S' = sin(pi u^2/2), C' = cos(pi u^2/2).
        {"FresnelS", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call("sin", b.mul({b.frac(1, 2), b.pi(), b.pow(u, b.num(2))}))});
         }}},
        {"FresnelC", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call("cos", b.mul({b.frac(1, 2), b.pi(), b.pow(u, b.num(2))}))});
         }}},
        {"BesselY", {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             return bessel_rule(b, "BesselY", false, fn, x, dx);
         }}},
        {"BesselI", {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             return bessel_rule(b, "BesselI", true, fn, x, dx);
         }}},
        // P_n(x)' = n·(P_{n-1}(x) - x·P_n(x))/(1 - x^2).
        {"LegendreP", {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             const Expr& n = fn.operand(0);
             Expr lower = b.call("LegendreP", {b.add({n, b.num(-1)}), x});
             Expr diff = b.add({std::move(lower), b.mul({b.num(-1), x, fn})});
             return b.mul({dx, b.mul({n, std::move(diff), b.pow(b.one_minus_sq(x), b.num(-1))})});
         }}},
        {"BesselJ", {O::Second, [](Build& b, const Expr& fn, const Expr& x, const Expr& dx) {
             return bessel_rule(b, "BesselJ", false, fn, x, dx);
         }}},
        // Ai'' = u·Ai, likewise Bi: the derivatives close over Ai, Ai', Bi, Bi'.
        {"AiryAi", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call("AiryAiPrime", u)});
         }}},
        {"AiryBi", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, b.call("AiryBiPrime", u)});
         }}},
        {"AiryAiPrime", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, u, b.call("AiryAi", u)});
         }}},
        {"AiryBiPrime", {O::First, [](Build& b, const Expr&, const Expr& u, const Expr& du) {
             return b.mul({du, u, b.call("AiryBi", u)});
         }}},
        // The Jacobi functions of u with the modulus k held constant.
        {"JacobiSn", {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({du, jacobi_sn_derivative(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        {"JacobiCn", {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({du, jacobi_cn_derivative(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        {"JacobiDn", {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({du, jacobi_dn_derivative(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        // am' = dn
        {"JacobiAm", {O::FirstOfTwo, [](Build& b, const Expr& fn, const Expr&, const Expr& du) {
             return b.mul({du, make_jacobi_dn(b.context(), fn.operand(0), fn.operand(1))});
         }}},
        // 2F1(a, b; c; z)' = (a·b/c)·2F1(a + 1, b + 1; c + 1; z).
        {"Hypergeometric2F1", {O::Fourth, [](Build& b, const Expr& fn, const Expr& z, const Expr& dz) {
             const Expr& p = fn.operand(0);
             const Expr& q = fn.operand(1);
             const Expr& c = fn.operand(2);
             Expr shifted = b.call("Hypergeometric2F1",
                                   {b.add({p, b.num(1)}), b.add({q, b.num(1)}), b.add({c, b.num(1)}), z});
             return b.mul({dz, p, q, b.pow(c, b.num(-1)), std::move(shifted)});
         }}},
    };
    return table;
}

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

DerivativeRuleOperand derivative_rule_operand(const Expr& fn) {
    const Rule* rule = find_rule(fn);
    return rule ? rule->operand : DerivativeRuleOperand::None;
}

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
    return 0;
}

Expr apply_derivative_rule(Context& ctx, const Expr& fn, const Expr& d_operand) {
    const Rule* rule = find_rule(fn);
    if (!rule) throw_no_derivative_rule(fn);
    Build b(ctx);
    const Expr& operand = fn.operand(derivative_rule_operand_index(rule->operand));
    return rule->build(b, fn, operand, d_operand);
}

}  // namespace tovalix
