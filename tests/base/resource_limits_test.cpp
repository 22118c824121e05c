// Tests of ResourceLimits: environment reading, validation, the one-time report and repair.
#include "base/resource_limits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The process environment is walked directly so that every variable can be found by prefix.
extern char** environ;

namespace tovalix {
namespace {

// Before and after each test, every TOVALIX_ variable is removed. The one-time report is reset
// too, so a warning printed by one test cannot silence the next.
class LimitsEnv : public ::testing::Test {
protected:
    void SetUp() override {
        clear_tovalix_vars();
        reset_resource_limit_reports_for_testing();
    }
    void TearDown() override { clear_tovalix_vars(); }
    static void clear_tovalix_vars() {
        std::vector<std::string> names;
        // Names are collected first and unset in a second loop, since unsetenv can change the
        // array being walked.
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            // rfind with position 0 is a prefix test, and the name is the text before the first
            // '='.
            if (kv.rfind("TOVALIX_", 0) == 0) names.push_back(kv.substr(0, kv.find('=')));
        }
        for (const std::string& n : names) unsetenv(n.c_str());
    }
    // Builds a record from the environment and returns what it printed.
    static std::string build(ResourceLimits& out) {
        ::testing::internal::CaptureStderr();
        // stderr is captured around from_environment, so a test can check the printed report
        // exactly.
        out = ResourceLimits::from_environment();
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(LimitsEnv, DefaultsAreConsistentAndSilent) {
    ResourceLimits r;
    EXPECT_EQ(build(r), "");
    EXPECT_EQ(r, ResourceLimits{});
    EXPECT_TRUE(ResourceLimits::validate(ResourceLimits{}).empty());
    EXPECT_EQ(r.coefficient_bit_bound(), 8192u);
    // global() is a stable process-wide record.
    EXPECT_EQ(&ResourceLimits::global(), &ResourceLimits::global());
}

TEST_F(LimitsEnv, CountsAcceptOnlyPositiveNumbers) {
    struct Case {
        const char* text;
        std::size_t depth;
    } cases[] = {{"0", 4096}, {"-3", 4096}, {"x", 4096}, {"", 4096}, {"100abc", 100}, {" 5000", 5000},
                 {"99999999999999999999999", 9223372036854775807u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setenv("TOVALIX_MAX_DEPTH", c.text, 1);
        ResourceLimits r;
        build(r);
        EXPECT_EQ(r.max_depth, c.depth);
    }
    // A value of 50 is accepted as it stands but listed as suspiciously low.
    setenv("TOVALIX_MAX_DEPTH", "50", 1);
    ResourceLimits r;
    std::string err = build(r);
    EXPECT_EQ(r.max_depth, 50u);
    EXPECT_NE(err.find("  - max_depth is suspiciously low (< 100)\n"), std::string::npos) << err;
}

TEST_F(LimitsEnv, LevelWordsNumbersAndMisspellings) {
    struct Case {
        const char* text;
        int level;
        bool warns;
    } cases[] = {{"hard", 3, false}, {"warn", 1, false},  {"normal", 0, false}, {"strict", 2, false},
                 {"3", 3, false},    {"0", 0, false},     {"4", 2, true},       {"-1", 2, true},
                 {"Hard", 2, true},  {"none", 2, true},   {"", 2, true},        {"2x", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The report prints only once, so it is reset for each case to let each misspelling warn.
        reset_resource_limit_reports_for_testing();
        setenv("TOVALIX_COEFFICIENT_LIMIT_LEVEL", c.text, 1);
        ResourceLimits r;
        std::string err = build(r);
        EXPECT_EQ(r.coefficient_limit_level, c.level);
        EXPECT_EQ(!err.empty(), c.warns) << err;
        if (c.warns) {
            EXPECT_EQ(err.rfind("Tovalix WARNING: ", 0), 0u);
        }
    }
}

TEST_F(LimitsEnv, ReportTextAndRepairOfOneRule) {
    setenv("TOVALIX_KARATSUBA_THRESHOLD", "200", 1);
    ResourceLimits r;
    std::string err = build(r);
    // 200 is not below the default toom3 value of 128, so karatsuba reverts to its default of 48.
    EXPECT_EQ(err,
              "Tovalix WARNING: ResourceLimits configuration is inconsistent:\n"
              "  - karatsuba_threshold >= toom3_threshold \xE2\x80\x94 dispatch broken\n"
              "Reverting to safe defaults for the affected fields.\n");
    EXPECT_EQ(r.karatsuba_threshold, 48u);
    EXPECT_EQ(r.toom3_threshold, 128u);
    // A second record is repaired again but prints nothing.
    ResourceLimits again;
    EXPECT_EQ(build(again), "");
    EXPECT_EQ(again.karatsuba_threshold, 48u);
}

TEST_F(LimitsEnv, RepairStepsRunOnceInOrder) {
    setenv("TOVALIX_TOOM3_THRESHOLD", "600", 1);
    setenv("TOVALIX_NTT_THRESHOLD", "550", 1);
    setenv("TOVALIX_KARATSUBA_THRESHOLD", "500", 1);
    ResourceLimits r;
    std::string err = build(r);
    // toom3 600 is not below ntt 550, so both revert to 128 and 1024. karatsuba 500 was checked
    // earlier against 600 and is left as it is, so the repaired record still fails validate.
    EXPECT_NE(err.find("toom3_threshold >= ntt_threshold"), std::string::npos);
    EXPECT_EQ(err.find("karatsuba_threshold >="), std::string::npos);
    EXPECT_EQ(r.ntt_threshold, 1024u);
    EXPECT_EQ(r.toom3_threshold, 128u);
    EXPECT_EQ(r.karatsuba_threshold, 500u);  // step 1 had found 500 < 600
    EXPECT_FALSE(ResourceLimits::validate(r).empty());

    LimitsEnv::clear_tovalix_vars();
    // A warn level of 20000, above the stricter levels, reverts to 4096; strict and hard stay at
    // 8192 and 16384.
    setenv("TOVALIX_COEFFICIENT_WARN_BITS", "20000", 1);
    ResourceLimits c;
    build(c);
    EXPECT_EQ(c.coefficient_warn_bits, 4096u);
    EXPECT_EQ(c.coefficient_strict_bits, 8192u);
    EXPECT_EQ(c.coefficient_hard_bits, 16384u);
}

TEST(LimitsValidate, RowsAndZeroHandling) {
    ResourceLimits r;
    r.max_nodes = 0;
    r.f4_batch_size = 0;
    r.max_recursion_depth = 0;     // 0: no limit, not reported
    r.max_virtual_memory_mb = 15;
    r.max_depth = 0;
    std::vector<std::string> w = ResourceLimits::validate(r);
    // Rows appear in this order. max_depth set to 0 raises no row here, although the environment
    // reader refuses 0 for it.
    std::vector<std::string> expected = {"max_nodes is suspiciously low (< 1000)", "f4_batch_size must be > 0",
                                         "max_virtual_memory_mb too low (< 16 MB)"};
    EXPECT_EQ(w, expected);
}

}  // namespace
}  // namespace tovalix
