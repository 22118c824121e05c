// Small helpers of the trigonometric integration stages: cosine of a given argument, scaled
// products, the logarithmic form of the secant's antiderivative, and sin/cos of a multiple of x.
#pragma once

#include <optional>
#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// True when e is cos(u) with exactly one argument, structurally equal to u.
bool is_cos_of_same_argument(const Expr& u, const Expr& e);

// The product c*a*b, in that order, through make_mul.
Expr make_scaled_product(Context& ctx, const Rational& c, Expr a, Expr b);

// log(1 + sin(u)) + (-1)*log(cos(u)), which equals log(sec u + tan u) since
// sec u + tan u = (1 + sin u)/cos u; its derivative is sec(u) times u'.
Expr sec_antiderivative_log_form(Context& ctx, const Expr& u);

struct SinCosOfMultiple {
    Rational k;
    bool is_sine = false;
};

// sin(k*x) or cos(k*x) for a number k: the call with one argument that is the
// Symbol var (k = 1) or a product of exactly two factors, a number and var in
// either order. Nothing for any other shape (another name, a sum inside, a
// symbolic coefficient, three factors, another symbol).
std::optional<SinCosOfMultiple> match_sin_cos_of_multiple(const Expr& e, const std::string& var);

}  // namespace tovalix
