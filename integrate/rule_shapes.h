// Shape tests and result builders shared by the closed-form integration rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"
#include "integrate/rule_matchers.h"

namespace tovalix::rule_shapes {

// Short name of is_the_variable of rule_matchers.h.
inline bool is_var(const Expr& e, const std::string& var) { return is_the_variable(e, var); }

// A call of name with exactly one operand, whatever the operand.
inline bool is_unary_call(const Expr& e, std::string_view name) {
    return e.is_function() && e.operand_count() == 1 && e.name() == name;
}

// name(x).
inline bool is_call_of_var(const Expr& e, std::string_view name, const std::string& var) {
    return is_unary_call(e, name) && is_var(e.operand(0), var);
}

// A Pow with two operands whose exponent is the number v.
inline bool is_power_with_exponent(const Expr& e, const Rational& v) {
    return e.is_pow() && e.operand_count() == 2 && is_number_equal(e.operand(1), v);
}

// u^-1 for a sum u.
inline bool is_reciprocal_of_sum(const Expr& e) {
    return is_power_with_exponent(e, Rational(-1)) && e.operand(0).is_add();
}

inline std::optional<IntegrationResult> answer(Expr value, std::string method) {
    return IntegrationResult{true, std::move(value), std::move(method), false};
}

inline std::optional<IntegrationResult> verdict(Expr value, std::string method) {
    return IntegrationResult{false, std::move(value), std::move(method), true};
}

// Shorthands of the builders, every node without a source span: a rule file
// takes the free ones with `using rule_shapes::num;` and so on, a rule with a
// Build at hand its members.
inline Expr num(Context& ctx, const Rational& q) { return make_number_node(ctx, q); }
inline Expr call(Context& ctx, std::string name, Expr arg) {
    return make_function_call(ctx, std::move(name), {std::move(arg)});
}
inline Expr power(Context& ctx, Expr b, long e) { return make_pow(ctx, std::move(b), make_small_integer(ctx, e)); }

struct Build {
    Context& ctx;
    Expr num(const Rational& q) const { return rule_shapes::num(ctx, q); }
    Expr num(long p, long q = 1) const { return make_number_node(ctx, Rational(p, q)); }
    Expr call(const char* name, Expr arg) const { return rule_shapes::call(ctx, name, std::move(arg)); }
    Expr add(std::vector<Expr> ops) const { return make_add(ctx, std::move(ops)); }
    Expr mul(std::vector<Expr> ops) const { return make_mul(ctx, std::move(ops)); }
    Expr pow(Expr b, Expr e) const { return make_pow(ctx, std::move(b), std::move(e)); }
    Expr pow(Expr b, long e) const { return power(ctx, std::move(b), e); }
    Expr inv(Expr b) const { return pow(std::move(b), -1); }
    // π as the library writes it everywhere: the constant Symbol Pi (the
    // call Pi() would print as such).
    Expr pi() const { return make_pi(ctx); }
};

}  // namespace tovalix::rule_shapes
