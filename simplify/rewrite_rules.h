// The sixteen function rewrite rules that the canonical simplifier tries on every call node.
#pragma once

#include <gmpxx.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// A rule looks at a call's name and (already simplified) arguments and
// returns a replacement, or nothing when it does not apply. Rules are
// stateless and may run on several threads at once.
using FunctionRewriteRule = std::optional<Expr> (*)(Context& ctx, const std::string& name,
                                                    const std::vector<Expr>& args);

inline constexpr std::size_t kFunctionRewriteRuleCount = 16;

// The rules in the order the simplifier tries them (slot 0 first).
extern const std::array<FunctionRewriteRule, kFunctionRewriteRuleCount> function_rewrite_rules;

std::optional<Expr> rule_exp_of_log(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_log_of_exp(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_abs_of_even_power(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_log_of_power(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_log_of_e(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_abs_of_negated_product(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_sin_double_angle(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_cos_double_angle(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_sinh_double_angle(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_trig_special_angles(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_numeric_special_values(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_tan_to_sin_cos(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_sec_to_cos(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_csc_to_sin(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_cot_to_cos_sin(Context&, const std::string&, const std::vector<Expr>&);
std::optional<Expr> rule_exp_of_sum(Context&, const std::string&, const std::vector<Expr>&);

// u when e is the two-factor product 2*u or u*2; nothing otherwise.
std::optional<Expr> match_double_argument(const Expr& e);

// The expression of a special-angle code: 0, 1, -1, 1/2, -1/2 stand for
// themselves; +-2 for +-(1/2)sqrt(2), +-3 for +-(1/2)sqrt(3).
Expr special_angle_value(Context& ctx, const Rational& code);

// (a, b) with n = a^2 * b for n >= 1, by trial division up to 16384.
std::pair<mpz_class, mpz_class> split_square_factor(mpz_class n);

}  // namespace tovalix
