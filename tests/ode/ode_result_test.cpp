// The free-constant naming rule of general solutions.
#include <gtest/gtest.h>

#include "ode/ode_result.h"

namespace tovalix {
namespace {

// C alone or C followed by a digit counts, whatever follows the digit, as C7x shows. Lowercase c,
// an underscore or a letter right after C does not.
TEST(FreeConstantName, OnlyCAndCFollowedByADigit) {
    const struct {
        const char* name;
        bool constant;
    } cases[] = {{"C", true}, {"C1", true}, {"C10", true}, {"C7x", true},
                 {"c1", false}, {"C_2", false}, {"Cx", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_free_constant_name(c.name), c.constant);
    }
}

}  // namespace
}  // namespace tovalix
