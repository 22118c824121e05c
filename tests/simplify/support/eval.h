// Test support for the simplifier tests: the shared evaluator bridge and random points under this namespace.
#pragma once

#include "tests/support/numeric.h"

namespace tovalix::simplify_test {

using test_support::Agreement;
using test_support::agree;
using test_support::compare_at_random_points;
using test_support::evaluate;
using test_support::free_symbols;
using test_support::kBits;
using test_support::RandomPoints;

}  // namespace tovalix::simplify_test
