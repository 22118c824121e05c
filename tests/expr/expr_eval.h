// Test helper: numeric evaluation of expressions at given symbol values, through the shared test support.
#pragma once

#include <map>
#include <string>

#include "tests/support/numeric.h"

namespace tovalix::testing_support {

inline double eval(const Expr& e, const std::map<std::string, double>& env) {
    return test_support::evaluate_double(e, env);
}
using test_support::close;

}  // namespace tovalix::testing_support
