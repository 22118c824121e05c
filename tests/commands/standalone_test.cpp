// The text functions run in a program that has no host: the commands library
// links without the host stand-in, and none of its code is loaded.
#include <link.h>

#include <string>

#include <gtest/gtest.h>

#include "commands/text_entry_points.h"

namespace {

int count_qve(struct dl_phdr_info* info, size_t, void* data) {
    const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (name.find("libqve") != std::string::npos) ++*static_cast<int*>(data);
    return 0;
}

TEST(CommandsStandalone, TextFunctionsRunWithoutTheHostLibrary) {
    int loaded = 0;
    dl_iterate_phdr(count_qve, &loaded);
    EXPECT_EQ(loaded, 0) << "libqve is loaded into a program of the commands library alone";

    EXPECT_EQ(sym_diff_text("x^3", "x", 2), "6*x");
    EXPECT_EQ(sym_gradient_text("x^2*y", "x, y"), "[2*y*x, x^2]");
    EXPECT_EQ(sym_expand_text("(x + 1)^2"), "1 + x^2 + 2*x");
    EXPECT_EQ(sym_simplify_text("x + x"), "2*x");
    // A failure answers the fallback instead of throwing.
    EXPECT_EQ(sym_diff_text("x^2 +", "x", 1), "x^2 +");
}

}  // namespace
