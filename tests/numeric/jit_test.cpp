// The expression compiler and its evaluators: agreement with the MPFR evaluator and with exact arithmetic, program shapes, validation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/jit_compile.h"
#include "numeric/jit_evaluate.h"
#include "numeric/numeric_eval.h"

namespace tovalix {
namespace {

using Op = JitOpcode;

class Jit : public ::testing::Test {
protected:
    Expr parse(const std::string& s) { return parse_expression(ctx, s); }
    static std::vector<Op> ops(const JitProgram& p) {
        std::vector<Op> v;
        for (const auto& i : p.code) v.push_back(i.op());
        return v;
    }
    Context ctx;
};

TEST_F(Jit, SelfTestPasses) { EXPECT_EQ(jit_self_test(), ""); }

TEST_F(Jit, DoubleEvaluationAgreesWithTheMpfrEvaluator) {
    const unsigned seed = 1214;
    std::printf("seed %u\n", seed);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> point(-3, 3);
    const char* exprs[] = {
        "3*x^5 - 2*x^3 + x/7 - 1",
        "sin(x)*exp(-x^2) + sqrt(abs(x))",
        "atan2(x, y) + cos(x*y) - tan(y/5)",
        "erf(x) - erfc(y) + log(1 + x^2)",
        "pi*x - e^y + Pi()",
        "(x^2 + y^2)^(1/3) - abs(x)^(2/3)",
        "asin(x/4) + acos(y/4) + atan(x) + sinh(x) - cosh(y) + tanh(x*y)",
        "log2(x^2 + 1) + log10(y^2 + 2) - x^(-2)",
        "log(exp(x)) - x*y",
    };
    for (const char* s : exprs) {
        SCOPED_TRACE(s);
        const Expr e = parse(s);
        const JitProgram p = jit_compile(ctx, e);
        const JitEvaluator prepared(p);
        for (int round = 0; round < 20; ++round) {
            const double x = point(gen), y = point(gen);
            const double got = jit_evaluate(p, {{"x", x}, {"y", y}});
            // the prepared evaluator takes the values by slot and gives the same double
            std::vector<double> slots;
            for (const std::string& v : p.variables) slots.push_back(v == "x" ? x : y);
            const double fused = prepared(slots.data());
            EXPECT_TRUE(fused == got || (std::isnan(fused) && std::isnan(got))) << fused << " vs " << got;
            const BigFloat want = evaluate_bigfloat(e, {{"x", BigFloat(x, 53)}, {"y", BigFloat(y, 53)}}, 53);
            if (want.is_nan()) {
                EXPECT_TRUE(std::isnan(got)) << x << ", " << y << ": " << got;
                continue;
            }
            EXPECT_NEAR(got, want.to_double(), 1e-12 * (1 + std::fabs(want.to_double()))) << x << ", " << y;
        }
    }
}

TEST_F(Jit, ExactEvaluationAgreesWithExactArithmetic) {
    const unsigned seed = 2026;
    std::printf("seed %u\n", seed);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> small(-9, 9), expo(0, 4);
    for (int round = 0; round < 30; ++round) {
        // a random polynomial in x and y with rational coefficients, and an
        // inverse power of x
        std::string text = "0";
        std::vector<std::tuple<Rational, int, int>> terms;
        for (int t = 0; t < 5; ++t) {
            const Rational c(mpz_class(small(gen)), mpz_class(std::abs(small(gen)) + 1));
            const int i = expo(gen), j = expo(gen);
            terms.emplace_back(c, i, j);
            text += " + (" + c.to_string() + ")*x^" + std::to_string(i) + "*y^" + std::to_string(j);
        }
        text += " + x^(-3)";
        SCOPED_TRACE(text);
        const JitProgram p = jit_compile(ctx, parse(text));
        ASSERT_TRUE(p.exact);
        Rational x(mpz_class(small(gen)), mpz_class(std::abs(small(gen)) + 1));
        if (x.is_zero()) x = Rational(1);
        const Rational y(mpz_class(small(gen)), mpz_class(std::abs(small(gen)) + 1));
        Rational want = rational_pow(x, 3).reciprocal();
        for (const auto& [c, i, j] : terms) want = want + c * rational_pow(x, static_cast<unsigned>(i)) * rational_pow(y, static_cast<unsigned>(j));
        EXPECT_EQ(evaluate_exact(p, {{"x", x}, {"y", y}}), want);
    }
}

TEST_F(Jit, ProgramShapes) {
    JitProgram p = jit_compile(ctx, parse("7"));
    EXPECT_TRUE(p.exact);
    EXPECT_EQ(ops(p), (std::vector<Op>{Op::PushConstant, Op::End}));
    EXPECT_EQ(p.constants, std::vector<Rational>{Rational(7)});
    EXPECT_EQ(p.max_depth, 1u);
    p = jit_compile(ctx, parse("x^(1/2)"));
    EXPECT_FALSE(p.exact);
    EXPECT_EQ(ops(p), (std::vector<Op>{Op::PushVariable, Op::PushImmediate, Op::Pow, Op::End}));
    EXPECT_TRUE(jit_compile(ctx, parse("x^(-2)")).exact);
    EXPECT_FALSE(jit_compile(ctx, parse("3*x + sin(x)")).exact);
    // the named constants are numbers, not variables
    p = jit_compile(ctx, parse("2*pi"));
    EXPECT_FALSE(p.exact);
    EXPECT_TRUE(p.variables.empty());
    // (-1)*x as built without canonicalisation, in exact mode
    p = jit_compile(ctx, make_mul_node(ctx, {parse("-1"), parse("x")}));
    EXPECT_EQ(ops(p), (std::vector<Op>{Op::PushVariable, Op::Neg, Op::End}));
    // x*(-1) in double mode: the peephole turns the product into Neg
    p = jit_compile(ctx, make_add_node(ctx, {make_mul_node(ctx, {parse("x"), parse("-1")}), parse("sin(y)")}));
    EXPECT_EQ(ops(p), (std::vector<Op>{Op::PushVariable, Op::Neg, Op::PushVariable, Op::Sin, Op::Add, Op::End}));
    // a sum of numbers folds, its value entered after the collected ones
    p = jit_compile(ctx, make_add_node(ctx, {parse("2"), parse("3")}));
    EXPECT_EQ(ops(p), (std::vector<Op>{Op::PushConstant, Op::End}));
    EXPECT_EQ(p.code[0].operand.index, 2u);
    // a call the compiler does not know is NaN
    p = jit_compile(ctx, parse("Gamma(x)"));
    EXPECT_EQ(ops(p), (std::vector<Op>{Op::PushImmediate, Op::End}));
    EXPECT_TRUE(std::isnan(jit_evaluate(p, {{"x", 1.0}})));
    // log(exp(x)) is x; exp(log(x)) is not (NaN below 0); floor(ceil(x)) is ceil(x)
    EXPECT_EQ(ops(jit_compile(ctx, parse("log(exp(x))"))), (std::vector<Op>{Op::PushVariable, Op::End}));
    EXPECT_TRUE(std::isnan(jit_evaluate(jit_compile(ctx, parse("exp(log(x))")), {{"x", -2.0}})));
    EXPECT_EQ(ops(jit_compile(ctx, parse("floor(ceil(x))"))), (std::vector<Op>{Op::PushVariable, Op::Ceil, Op::End}));
    // nested Horner form once x is known: two values on the stack at most
    const Expr inner = make_add_node(ctx, {parse("1"), make_mul_node(ctx, {parse("x"), parse("2")})});
    const Expr nested = make_add_node(ctx, {parse("3"), make_mul_node(ctx, {parse("x"), inner})});
    p = jit_compile(ctx, make_mul_node(ctx, {parse("x"), nested}));
    EXPECT_DOUBLE_EQ(jit_evaluate(p, {{"x", 2.0}}), 2.0 * (3 + 2 * (1 + 2 * 2)));
    EXPECT_EQ(evaluate_exact(p, {{"x", Rational(2)}}), Rational(26));
    // erf as the parser writes it (Erf) compiles to its opcode
    EXPECT_NEAR(jit_evaluate(jit_compile(ctx, parse("erf(x)")), {{"x", 0.5}}), std::erf(0.5), 1e-15);
}

TEST_F(Jit, CacheReusesAndReplacesOldestFirst) {
    const Expr e = parse("x^3 + y");
    const JitProgram a = jit_compile(ctx, e);
    const std::size_t before = jit_thread_cache().entries.size();
    const JitProgram b = jit_compile(ctx, e);
    EXPECT_EQ(jit_thread_cache().entries.size(), before);
    EXPECT_EQ(ops(a), ops(b));
    // an equal expression of another Context hits the same entry only after
    // comparing the expressions themselves
    Context other;
    EXPECT_EQ(ops(jit_compile(other, parse_expression(other, "x^3 + y"))), ops(a));
    for (int i = 0; i < 300; ++i) jit_compile(ctx, parse("x + " + std::to_string(i + 1000)));
    EXPECT_EQ(jit_thread_cache().entries.size(), kJitCacheSize);
    EXPECT_LT(jit_thread_cache().cursor, kJitCacheSize);
    // a copy is a value of its own
    JitProgram c = a;
    c.code.clear();
    EXPECT_FALSE(a.code.empty());
}

TEST_F(Jit, HandBuiltProgramsAreValidated) {
    auto prog = [](std::vector<JitInstruction> code, std::uint64_t depth, bool exact = false) {
        JitProgram p;
        p.code = std::move(code);
        p.max_depth = depth;
        p.exact = exact;
        p.variables = {"x"};
        p.constants = {Rational(0)};
        return p;
    };
    using I = JitInstruction;
    const JitInstruction end = I::make(Op::End);
    JitInstruction bad_op = end;
    bad_op.opcode = 40;
    const std::vector<JitProgram> invalid = {
        prog({}, 1),
        prog({I::immediate(1)}, 1),                                     // no End
        prog({bad_op, end}, 1),                                          // opcode beyond 32
        prog({I::indexed(Op::PushVariable, 1), end}, 1),                 // slot out of range
        prog({I::indexed(Op::PushConstant, 5), end}, 1),                 // constant out of range
        prog({I::immediate(1), I::make(Op::Add), end}, 1),               // underflow
        prog({I::make(Op::Neg), end}, 1),                                // underflow
        prog(std::vector<JitInstruction>(10, I::immediate(1)), 0),       // deeper than max_depth + 4
        prog({I::immediate(1), end}, std::uint64_t{1} << 62),            // absurd stack
    };
    for (const JitProgram& p : invalid) {
        EXPECT_THROW(jit_evaluate(p, {}), Error);
        EXPECT_THROW(JitEvaluator{p}, Error);
    }
    // only End: 0 in both evaluators
    EXPECT_EQ(jit_evaluate(prog({end}, 0), {}), 0.0);
    EXPECT_EQ(evaluate_exact(prog({end}, 0, true), {}), Rational(0));
    // exact mode: division by zero, 0 to a negative power, transcendental
    // opcodes and non-integer or NaN immediates are errors
    auto exact_code = [&](const std::vector<JitInstruction>& code) {
        try {
            evaluate_exact(prog(code, 4, true), {{"x", Rational(0)}});
        } catch (const Error& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(exact_code({I::immediate(1), I::indexed(Op::PushVariable, 0), I::make(Op::Div), end}), 201);
    EXPECT_EQ(exact_code({I::indexed(Op::PushVariable, 0), I::immediate(-2), I::make(Op::Pow), end}), 201);
    EXPECT_EQ(exact_code({I::immediate(1), I::make(Op::Sin), end}), 501);
    EXPECT_EQ(exact_code({I::immediate(std::nan("")), end}), 100);
    EXPECT_EQ(exact_code({I::immediate(2.5), end}), 100);
    EXPECT_EQ(exact_code({I::immediate(1e300), end}), 100);
    EXPECT_EQ(exact_code({I::immediate(2), I::immediate(0.5), I::make(Op::Pow), end}), 100);
    EXPECT_THROW(evaluate_exact(jit_compile(ctx, parse("sin(x)")), {}), Error);
    // unbound: NaN in doubles, 0 in exact arithmetic
    const JitProgram x1 = jit_compile(ctx, parse("x + 1"));
    EXPECT_TRUE(std::isnan(jit_evaluate(x1, {})));
    EXPECT_EQ(evaluate_exact(x1, {}), Rational(1));
    EXPECT_EQ(evaluate_exact(jit_compile(ctx, parse("x^(-2)")), {{"x", Rational(2)}}), Rational(mpz_class(1), mpz_class(4)));
    EXPECT_EQ(evaluate_exact(jit_compile(ctx, parse("x^3")), {{"x", Rational(mpz_class(-2), mpz_class(3))}}),
              Rational(mpz_class(-8), mpz_class(27)));
}

}  // namespace
}  // namespace tovalix
