// The failure raised for a node that has no derivative rule.
#include "calculus/derivative_error.h"

#include <string>

#include "base/error.h"

namespace tovalix {

void throw_no_derivative_rule(const Expr& e) {
    throw Error(ErrorCode::kUnsupported, std::string("derivative rule not implemented for ") +
                                             (e.is_function() ? e.name() : std::string(expr_kind_name(e.kind()))));
}

}  // namespace tovalix
