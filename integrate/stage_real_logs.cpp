// Logarithms in an antiderivative found after a substitution, made real on both sides of their roots.
#include "integrate/stage_real_logs.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "poly/poly_arith.h"
#include "poly/rational_function.h"
#include "simplify/special/expr_to_rational_function.h"

namespace tovalix {

namespace {

// A polynomial in t of one sign on the whole line (a positive constant, or
// a quadratic without real roots and a positive leading coefficient).
bool positive_everywhere(Context& ctx, const Expr& u, const std::string& t) {
    try {
        const std::optional<RationalFunction> r = expr_to_rational_function(ctx, u, t);
        if (!r || !is_constant_polynomial(r->denominator())) return false;
        const Poly<Rational>& p = r->numerator();
        Rational c[3] = {Rational(0), Rational(0), Rational(0)};
        for (const PolyTerm<Rational>& term : p.terms) {
            const std::uint64_t d = term.monomial.degree64();
            if (d > 2) return false;
            c[d] = term.coefficient;
        }
        if (c[2].is_zero()) return c[1].is_zero() && c[0].is_positive();
        return c[2].is_positive() && (c[1] * c[1] - Rational(4) * c[2] * c[0]).is_negative();
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

Expr logs_of_absolute_values(Context& ctx, const Expr& e, const std::string& t) {
    return rewrite_bottom_up(ctx, e, [&](const Expr& x) -> std::optional<Expr> {
        if (is_call(x, fn::log)) {
            const Expr& u = x.operand(0);
            if ((u.is_function() && u.name() == fn::abs) || positive_everywhere(ctx, u, t)) return x;
            return make_function_call(ctx, fn::log, {make_function_call(ctx, fn::abs, {u})});
        }
        if (x.operands().empty()) return x;
        return std::nullopt;
    });
}

}  // namespace tovalix
