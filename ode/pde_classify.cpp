// The type of a linear second-order PDE in two variables: hyperbolic, parabolic or elliptic.
//
// The type is a property of each point: a discriminant that changes sign
// (D = -4y) makes the equation elliptic on one side and hyperbolic on the
// other, so no single word is an answer and the caller is told so. A type is
// named only where the sign of D is proved (exactly, by its terms or by
// bounds of exp, cosh, sin, ...); sample points serve only to show that D
// takes two signs, never to name a type for the whole plane.
#include "ode/pde_classify.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/named_constants.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/sign_evaluation.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// Term limit of the expansion of the discriminant.
constexpr std::size_t kDiscriminantTermLimit = 1000;

std::string pde_type_of_sign(int sign) {
    if (sign > 0) return "hyperbolic";
    if (sign < 0) return "elliptic";
    return "parabolic";
}

int rational_sign(const Rational& v) { return v.is_zero() ? 0 : (v.is_positive() ? 1 : -1); }

// The values each symbol takes in the search for two signs, 0 first: a
// discriminant such as x^2 + y^2 is 0 at the origin only.
constexpr int kSampleValues[] = {0, 1, -1, 2, -2, 3, -3, 10, -10};
constexpr std::size_t kMaxSamples = 729;

bool allowed(const Assumptions& facts, const std::string& name, int v) {
    if (v <= 0 && facts.query(name, AssumptionKind::positive) == 2) return false;
    if (v >= 0 && facts.query(name, AssumptionKind::negative) == 2) return false;
    if (v < 0 && facts.query(name, AssumptionKind::nonnegative) == 2) return false;
    if (v == 0 && facts.query(name, AssumptionKind::nonzero) == 2) return false;
    return true;
}

// Whether D is seen to take two of the signs -, 0, + at integer points of
// its symbols that the facts allow (each sign settled in MPFR): only then
// does the type depend on where one looks.
bool takes_two_signs(Context& ctx, const Expr& D, const Assumptions& facts) {
    std::vector<std::string> names;
    for (const std::string& n : free_symbol_names(D))
        if (!is_named_constant(n)) names.push_back(n);
    const std::size_t base = std::size(kSampleValues);
    std::size_t count = 1;
    for (std::size_t i = 0; i < names.size() && count < kMaxSamples; ++i) count *= base;
    count = std::min(count, kMaxSamples);
    std::optional<int> seen;
    for (std::size_t k = 0; k < count; ++k) {
        Expr at = D;
        std::size_t digits = k;
        bool skip = false;
        for (const std::string& n : names) {
            const int v = kSampleValues[digits % base];
            digits /= base;
            if (!allowed(facts, n, v)) skip = true;
            at = substitute_variable(ctx, at, n, make_small_integer(ctx, v));
        }
        if (skip) continue;
        const std::optional<int> sign = constant_sign(canonical_simplify(ctx, at), ctx.limits().max_depth).sign;
        if (!sign) continue;
        if (seen && *seen != *sign) return true;
        seen = sign;
    }
    return false;
}

}  // namespace

std::string classify_pde_second_order(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const std::string&,
                                      const std::string&, const Assumptions& facts) {
    if (a.is_number() && b.is_number() && c.is_number()) {
        const Rational av = expr_numeric_value(a), bv = expr_numeric_value(b), cv = expr_numeric_value(c);
        return pde_type_of_sign(rational_sign(bv * bv - (Rational(4) * av) * cv));
    }
    const Expr four_ac = make_mul(ctx, {make_small_integer(ctx, 4), a, c});
    const Expr D = make_add(ctx, {make_pow(ctx, b, make_small_integer(ctx, 2)),
                                  make_mul(ctx, {make_small_integer(ctx, -1), four_ac})});
    const Expr normal = canonical_simplify(ctx, expand_and_collect(ctx, D, kDiscriminantTermLimit));
    if (normal.is_number()) return pde_type_of_sign(rational_sign(expr_numeric_value(normal)));
    if (const std::optional<int> sign = sign_under_assumptions(ctx, normal, facts)) return pde_type_of_sign(*sign);
    if (takes_two_signs(ctx, normal, facts))
        throw Error(ErrorCode::kDomainError, "type depends on the region: " + expr_to_string(normal));
    throw Error(ErrorCode::kUnsupported, "the sign of the discriminant " + expr_to_string(normal) +
                                             " could not be decided");
}

}  // namespace tovalix
