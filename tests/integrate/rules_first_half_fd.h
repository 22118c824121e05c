// Test support for the rules of the table: a central finite difference in MPFR, independent of the
// library's own antiderivative check.
#pragma once

#include <string>
#include <vector>

#include "expr/expr.h"
#include "tests/support/numeric.h"

namespace tovalix::test_support {

// d/dx F at x = p by (F(p + h) − F(p − h))/(2h), h = 10^-30, at 200 bits,
// compared with f(p) to a relative 10^-20, at each of the points where F and
// f are real near p (points where either is undefined are skipped). The text
// of the first disagreement, or "" when every usable point agrees; a result
// with fewer than `needed` usable points is a disagreement too.
inline std::string finite_difference_mismatch(const Expr& F, const Expr& f, const std::string& var,
                                              const std::vector<Rational>& points, int needed = 2) {
    const Rational h(mpz_class(1), mpz_class("1000000000000000000000000000000"));
    const BigFloat tolerance(Rational(mpz_class(1), mpz_class("100000000000000000000")), kBits);
    int usable = 0;
    for (const Rational& p : points) {
        RationalPoint at;
        for (const std::string& s : free_symbols(f)) at[s] = Rational(3, 2);
        for (const std::string& s : free_symbols(F)) at[s] = Rational(3, 2);
        at[var] = p + h;
        std::optional<BigFloat> up = evaluate(F, at);
        at[var] = p - h;
        std::optional<BigFloat> down = evaluate(F, at);
        at[var] = p;
        std::optional<BigFloat> value = evaluate(f, at);
        if (!up || !down || !value) continue;
        ++usable;
        const BigFloat d = (*up - *down) / (BigFloat(Rational(2) * h, kBits));
        if (abs(d - *value) > tolerance * (abs(*value) + BigFloat(1L, kBits)))
            return "at " + var + " = " + p.to_string() + " the difference quotient is not the integrand";
    }
    if (usable < needed) return "only " + std::to_string(usable) + " usable points";
    return "";
}

}  // namespace tovalix::test_support
