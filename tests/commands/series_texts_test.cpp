// taylor as a text function: about 0 and about a point read from text, its fallback, and the JSON reply.
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "engine/engine.h"

namespace tovalix {
namespace {

TEST(SeriesTexts, ExpansionsAboutZeroAndAboutAPoint) {
    EXPECT_EQ(sym_taylor_text("exp(x)", "x", 3), "1 + x + 1/2*x^2 + 1/6*x^3 + O(x^4)");
    EXPECT_EQ(sym_taylor_text("sin(t)", "t", 0), "0");
    // log(x) about 1: (x - 1) - (x - 1)^2/2 + (x - 1)^3/3, the linear term expanded.
    EXPECT_EQ(core::taylor_at("log(x)", "x", "1", 3), "-1 + x + 1/3*(-1 + x)^3 - 1/2*(-1 + x)^2 + O((-1 + x)^4)");
    EXPECT_EQ(core::taylor_at("x^2", "x", "0.5", 1), "-1/4 + x + O((-1/2 + x)^2)");
}

// The text entry point answers its input when there is no expansion; the
// throwing function says why, once prefixed by the host.
TEST(SeriesTexts, FailuresAnswerTheInputOrAClearError) {
    EXPECT_EQ(sym_taylor_text("log(x)", "x", 3), "log(x)");
    EXPECT_EQ(sym_taylor_text("exp(x)", "x y", 3), "exp(x)");
    const struct {
        const char* point;
        const char* message;
    } points[] = {
        {"a", "the point must be a number"},
        {"pi", "the point must be a rational number, not pi"},
        {"sqrt(2)", "the point must be a rational number, not sqrt(2)"},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.point);
        try {
            core::taylor_at("exp(x)", "x", p.point, 2);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), p.message);
        }
    }
    try {
        core::taylor("1/x", "x", 2);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "not analytic at the point");
    }
}

TEST(SeriesTexts, JsonReplyCarriesTheSeriesAndTheOrder) {
    const std::string json = default_engine().taylor_json("exp(x)", "x", 0);
    EXPECT_EQ(json.rfind("{\"series\":", 0), 0u) << json;
    EXPECT_NE(json.find(",\"order\":0}"), std::string::npos) << json;
    const std::string two = default_engine().taylor_json("exp(x)", "x", 2);
    EXPECT_NE(two.find("\"O\""), std::string::npos) << two;
}

}  // namespace
}  // namespace tovalix
