// Every registered function, typeset by the LaTeX printer, compiles in the real latex.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/text/latex_png.h"
#include "expr/text/latex_printer.h"
#include "tests/expr/text/test_exprs.h"
#include "tests/support/c_program.h"

namespace tovalix {
namespace {

using testing::on_path;

class LatexCompiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!on_path("latex") || !on_path("dvipng")) GTEST_SKIP() << "latex or dvipng not installed";
        char templ[] = "/tmp/tovalix_latex_test_XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        if (dir_.empty()) return;
        ::unlink(png().c_str());
        ::rmdir(dir_.c_str());
    }

    std::string png() const { return dir_ + "/f.png"; }
    bool compiles(const std::string& formula) {
        const bool ok = render_latex_png(formula, png(), 100);
        ::unlink(png().c_str());
        return ok;
    }

    Context ctx;
    test::Build b{ctx};
    std::string dir_;
};

// Each function with as few and as many operands as it takes (up to three),
// alone, as a power's base and as a factor, with and without the registry.
TEST_F(LatexCompiles, EveryRegisteredFunction) {
    const FunctionRegistry& reg = ctx.function_registry();
    const std::vector<Expr> args = {b.S("x"), b.add({b.S("y_1"), b.N(1)}), b.pow(b.S("z"), b.Q(1, 2))};
    std::vector<std::string> formulas;
    for (const std::string& name : registered_function_names(reg)) {
        const auto info = lookup_function_info(reg, name);
        const std::size_t lo = info->min_arity;
        const std::size_t hi = std::min<std::size_t>(info->max_arity, 3);
        for (std::size_t n = lo; n <= hi; ++n) {
            const Expr call = b.fn(name.c_str(), std::vector<Expr>(args.begin(), args.begin() + n));
            for (const FunctionRegistry* r : {&reg, static_cast<const FunctionRegistry*>(nullptr)}) {
                formulas.push_back(expr_to_latex(call, r));
                formulas.push_back(expr_to_latex(b.pow(call, b.N(2)), r));
                formulas.push_back(expr_to_latex(b.mul({b.N(3), call, b.S("w")}), r));
            }
        }
    }
    std::string all;
    for (const std::string& f : formulas) all += (all.empty() ? "" : ",\\quad ") + f;
    if (compiles(all)) return;
    // One run for the whole table; only when it fails are the culprits named.
    for (const std::string& f : formulas) EXPECT_TRUE(compiles(f)) << f;
}

// Italic letter products are what the printer must never write for a function name.
TEST(LatexNames, NoFunctionPrintsAsLetters) {
    Context ctx;
    test::Build b{ctx};
    const FunctionRegistry& reg = ctx.function_registry();
    for (const char* name : {"exp", "sqrt", "sin", "acot", "sign", "AiryAi", "Vector"}) {
        const Expr call = b.fn(name, {b.S("x")});
        const std::string plain = expr_to_latex(call, nullptr);
        const std::string typeset = expr_to_latex(call, reg);
        SCOPED_TRACE(plain + "  " + typeset);
        EXPECT_EQ(plain.rfind("\\operatorname{", 0), 0u);
        EXPECT_NE(typeset.rfind(name, 0), 0u);
    }
}

}  // namespace
}  // namespace tovalix
