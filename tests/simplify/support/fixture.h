// Test support for the simplifier tests: the shared parse-and-print fixture under this namespace.
#pragma once

#include "tests/support/fixture.h"

namespace tovalix::simplify_test {

using SimplifyFixture = test_support::ParseFixture;

}  // namespace tovalix::simplify_test
