// Derivative rules of the named functions: the chain-rule table that differentiate walks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "expr/expr.h"

namespace tovalix {

class Context;

// Which operand the rule of a Function node differentiates.
enum class DerivativeRuleOperand : std::uint8_t {
    None,    // no rule fits the node's name and operand count
    First,   // f(u): the outer derivative at u times u'
    FirstOfTwo,  // f(u, k) (JacobiSn, JacobiCn, JacobiDn, JacobiAm): times u', the modulus k held constant
    Second,  // f(a, x) (Polylog, BesselJ, BesselY, BesselI, LegendreP): times x', a held constant
    Fourth,  // f(a, b, c, z) (Hypergeometric2F1): times z', the parameters held constant
};

// The rule that fits a Function node, chosen by its name and operand count.
DerivativeRuleOperand derivative_rule_operand(const Expr& fn);

// The index of the operand that rule differentiates (0 for None).
std::size_t derivative_rule_operand_index(DerivativeRuleOperand operand);

// Builds the derivative of the Function node `fn` by its rule; `d_operand` is
// the derivative of the operand that derivative_rule_operand names. Only to be
// called when that rule is not None (Error 400 otherwise).
Expr apply_derivative_rule(Context& ctx, const Expr& fn, const Expr& d_operand);

}  // namespace tovalix
