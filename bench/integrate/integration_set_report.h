// The two passes of the integration set benchmarks: the timed one, each
// integrand of a set integrated as `int` does it, in a fresh Context; and the
// one made outside the timed loop, which also compares each answer with its
// integrand by a finite difference in MPFR on both sides of 0 (where the
// integrand is real there), independently of the library's own check.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "integrate/integration_service.h"
#include "tests/integrate/rules_first_half_fd.h"

namespace tovalix::bench_support {

// A fresh Context each round, so no cache of an earlier round answers.
inline void integrate_set_in_fresh_context(std::span<const char* const> set) {
    Context round;
    for (const char* text : set) {
        const Expr f = parse_expression(round, text);
        benchmark::DoNotOptimize(integrate_checked(round, f, "x"));
    }
}

inline void report_integration_set(const char* name, std::span<const char* const> set) {
    Context ctx;
    const std::vector<Rational> negative{Rational(-37, 10), Rational(-2), Rational(-13, 10), Rational(-7, 10),
                                         Rational(-1, 3)};
    const std::vector<Rational> positive{Rational(1, 3), Rational(7, 10), Rational(13, 10), Rational(2), Rational(37, 10)};
    int right = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const char* text : set) {
        const Expr f = parse_expression(ctx, text);
        std::optional<Expr> F = integrate_checked(ctx, f, "x");
        if (!F) {
            std::printf("  not integrated: %s\n", text);
            continue;
        }
        const std::string pos = test_support::finite_difference_mismatch(*F, f, "x", positive);
        // Integrands without real values at x < 0 (log x, √x) have nothing to compare there.
        std::string neg = test_support::finite_difference_mismatch(*F, f, "x", negative, 1);
        const bool no_negative_values = neg.rfind("only 0", 0) == 0;
        if (no_negative_values) neg.clear();
        const bool ok = pos.empty() && neg.empty();
        right += ok;
        std::printf("  %-24s %s  %s%s\n", text, ok ? "right" : "WRONG", expr_to_string(*F).c_str(),
                    no_negative_values ? "  (no real values for x < 0)" : "");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("set %s: %d of %zu right on both signs of x; %.3f s for the set with its checks, in a fresh context\n",
                name, right, set.size(), seconds);
}

}  // namespace tovalix::bench_support
