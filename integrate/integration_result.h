// IntegrationResult, the record every integration rule and stage reports in, and the rule signature.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The outcome of a rule, a stage or the dispatcher. Four kinds exist:
//   antiderivative  {ok, value = F, method, non_elementary = false}
//   verdict         {!ok, value = the integrand or a special-function form,
//                    method = the reason, non_elementary = true}
//   failure         {!ok, value = usually the integrand (an empty handle for
//                    the rule table's "no basic rule matched"), method = why}
//   no result       only a rule says this, by an empty optional.
// non_elementary is set only together with ok clear. An antiderivative
// carries no constant of integration.
struct IntegrationResult {
    bool ok = false;
    Expr value;
    std::string method;
    bool non_elementary = false;
};

// The signature of the rule table's slots and of the closed forms outside
// it: an engaged optional when the integrand is the rule's case (an
// antiderivative, a verdict or a failure), empty when it is not. A rule
// never changes the integrand; var names the integration variable.
using IntegrationRule = std::optional<IntegrationResult> (*)(Context& ctx, const Expr& integrand,
                                                             const std::string& var);

// What the front door hands its callers. non_elementary marks a verdict,
// whose value may be its antiderivative in special functions (Ei(x), Erf(x)).
struct BasicIntegrationResult {
    bool ok = false;
    Expr value;
    std::string method;
    bool non_elementary = false;
};

}  // namespace tovalix
