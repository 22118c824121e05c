// Test support: one pass applied to a parsed expression, and a numeric comparison of the two forms at random points.
#pragma once

#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "simplify/canonical_simplify.h"
#include "numeric/numeric_eval.h"

namespace tovalix::special_test {

using Pass = Expr (*)(Context&, const Expr&);

struct PassCase {
    const char* input;
    const char* expected;  // printed result ("*": any); nullptr: the very same node comes back
    double lo = 0.2;       // range of the random values of the symbols
    double hi = 2.5;
};

inline void collect_symbols(const Expr& e, std::set<std::string>& out) {
    if (e.is_symbol()) out.insert(e.name());
    for (const Expr& op : e.operands()) collect_symbols(op, out);
}

// Random rational values in [lo, hi] for every free symbol of both forms (and
// x, which the orthogonal families read).
inline BigFloatValues random_point(const Expr& a, const Expr& b, double lo, double hi, std::mt19937& gen) {
    std::set<std::string> names{"x"};
    collect_symbols(a, names);
    collect_symbols(b, names);
    std::uniform_int_distribution<long> num(0, 1000000);
    BigFloatValues v;
    for (const std::string& n : names) {
        if (n == "e" || n == "E" || n == "pi" || n == "Pi" || n == "PI") continue;
        Rational r = Rational(lo) + (Rational(hi) - Rational(lo)) * Rational(num(gen), 1000000);
        v.emplace(n, BigFloat(r, 256));
    }
    return v;
}

// Both forms agree to within a few units of the last of `bits` bits.
inline void expect_same_value(const Expr& original, const Expr& rewritten, const BigFloatValues& point,
                              std::size_t bits = 128) {
    BigFloat a = evaluate_numeric_bigfloat(original, point, bits);
    BigFloat b = evaluate_numeric_bigfloat(rewritten, point, bits);
    ASSERT_FALSE(a.is_nan()) << "original has no value";
    ASSERT_FALSE(b.is_nan()) << "rewritten form has no value";
    if (a.is_zero() || b.is_zero()) {
        EXPECT_TRUE(a.is_zero() && b.is_zero()) << a.to_string(40) << " vs " << b.to_string(40);
        return;
    }
    BigFloat d = abs(a - b);
    BigFloat tol = abs(b);
    mpfr_mul_2si(tol.get(), tol.get(), -static_cast<long>(bits) + 3, MPFR_RNDN);
    EXPECT_TRUE(d <= tol) << a.to_string(40) << " vs " << b.to_string(40);
}

// Applies the pass to the canonical form of each input, checks the printed
// result and, where it changed, the value at three random points.
inline void run_pass_table(Context& ctx, Pass pass, const std::vector<PassCase>& cases) {
    std::mt19937 gen(12345);
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.input);
        Expr in = canonical_simplify(ctx, parse_expression(ctx, c.input));
        Expr out = pass(ctx, in);
        if (c.expected == nullptr) {
            EXPECT_EQ(out.get(), in.get()) << expr_to_string(out);
            continue;
        }
        if (std::string(c.expected) != "*") {
            EXPECT_EQ(expr_to_string(out), c.expected);
        }
        EXPECT_NE(out.get(), in.get()) << "not rewritten";
        if (c.lo == c.hi && c.lo == 0) continue;  // numeric check skipped by the case
        for (int i = 0; i < 3; ++i) expect_same_value(in, out, random_point(in, out, c.lo, c.hi, gen));
    }
}

}  // namespace tovalix::special_test
