// The table of 80 integration rules and the walker that tries them in slot order.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "integrate/integration_result.h"

namespace tovalix {

inline constexpr std::size_t kIntegrationRuleCount = 80;

// The rules in slot order; the first that answers wins, so the order is part
// of the behaviour. A slot whose rule is not built yet holds a rule that
// always declines. Immutable; any number of threads may read it.
extern const std::array<IntegrationRule, kIntegrationRuleCount> integration_rule_table;

// Calls the rules of slots 0 to 79 with the same integrand and var and
// returns the first engaged result unchanged (an antiderivative, a verdict or
// a failure alike; nothing is normalised). An antiderivative (ok set) counts
// only when check_antiderivative confirms it against the integrand; one it
// does not confirm is treated as the rule declining. When every slot
// declines, the linear substitution (integrate_by_linear_argument) is tried,
// its antiderivative or special-function closed form confirmed the same way;
// without one: {ok = false, empty value, "no basic rule matched",
// non_elementary = false}. Catches nothing: an Error of a rule leaves the
// walk at once. Keeps no state, so rules may walk the table again for
// smaller integrands.
IntegrationResult apply_integration_rule_table(Context& ctx, const Expr& integrand, const std::string& var);

// The walk of the 80 slots alone, without the linear substitution (which
// walks it for the substituted integrand, so that it never substitutes
// again inside itself).
IntegrationResult apply_integration_rule_slots(Context& ctx, const Expr& integrand, const std::string& var);

}  // namespace tovalix
