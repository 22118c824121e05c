// Sign of a constant expression from an MPFR evaluation at growing precision.
#include "simplify/sign_evaluation.h"

#include <mpfr.h>

#include "base/error.h"
#include "expr/expr_predicates.h"
#include "numeric/numeric_eval.h"
#include "poly/poly.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/real_range.h"

namespace tovalix {

ConstantValueStatus evaluate_constant_bigfloat(const Expr& e, std::size_t bits, std::size_t max_depth,
                                               BigFloat& out) {
    RealValue v;
    try {
        v = evaluate_real_once(e, bits, max_depth);
    } catch (const Error& err) {
        // A free symbol, a function without a numeric value, a series that
        // cannot be summed: no value. Nesting too deep is reported as such.
        if (err.has_code(ErrorCode::kResourceLimit)) throw;
        return ConstantValueStatus::not_evaluable;
    }
    switch (v.kind) {
        case RealValue::Kind::value:
            out = std::move(v.value);
            return ConstantValueStatus::ok;
        case RealValue::Kind::not_real:
            return ConstantValueStatus::not_real;
        case RealValue::Kind::overflow:
            return ConstantValueStatus::not_evaluable;
    }
    return ConstantValueStatus::not_evaluable;
}

ConstantSign constant_sign(const Expr& e, std::size_t max_depth) {
    using Status = ConstantValueStatus;
    ConstantSign result;
    std::optional<BigFloat> previous;
    bool all_zero = true;
    for (std::size_t bits = 128; bits <= 4096; bits *= 2) {
        BigFloat v(bits);
        Status s = evaluate_constant_bigfloat(e, bits, max_depth, v);
        if (s != Status::ok) {
            result.status = s;
            return result;
        }
        result.status = Status::ok;
        if (!v.is_zero()) all_zero = false;
        if (previous && !v.is_zero() && !previous->is_zero() && v.sign() == previous->sign()) {
            // Accept when the two values agree to about half the lower precision.
            BigFloat diff = abs(v - *previous);
            BigFloat scale = abs(v);
            mpfr_mul_2si(scale.get(), scale.get(), -static_cast<long>(bits / 4), MPFR_RNDN);
            if (diff < scale) {
                result.sign = v.sign();
                return result;
            }
        }
        previous = std::move(v);
    }
    if (all_zero) result.sign = 0;
    return result;
}

namespace {

// Term limit of the expansion that turns an expression into a polynomial.
constexpr std::size_t kSignExpandLimit = 10000;

// What is known of the sign of one term or of a sum: the sign s is certain
// (strict) or only s or zero (weak).
struct SignBound {
    int sign = 0;         // -1, 0 or 1
    bool strict = true;   // false: sign or zero
    bool known = true;    // false: nothing is known
};

SignBound symbol_power_sign(const std::string& name, uint32_t e, const Assumptions& facts) {
    const bool positive = facts.query(name, AssumptionKind::positive) == 2;
    const bool negative = facts.query(name, AssumptionKind::negative) == 2;
    const bool nonzero = positive || negative || facts.query(name, AssumptionKind::nonzero) == 2;
    if (e % 2 == 0) return {1, nonzero, true};
    if (positive) return {1, true, true};
    if (negative) return {-1, true, true};
    if (facts.query(name, AssumptionKind::nonnegative) == 2) return {1, false, true};
    return {0, false, false};
}

// The sign of a polynomial from the signs of its terms.
std::optional<int> polynomial_sign(const Poly<Rational>& poly, const Assumptions& facts) {
    const Poly<Rational>* const p = &poly;
    if (p->is_zero()) return 0;
    int sum_sign = 0;
    bool strict = false;
    for (const PolyTerm<Rational>& t : p->terms) {
        SignBound term{t.coefficient.is_positive() ? 1 : -1, true, true};
        for (std::size_t i = 0; i < p->variables.size(); ++i) {
            const uint32_t ex = t.monomial.exponent_or_zero(i);
            if (ex == 0) continue;
            const SignBound f = symbol_power_sign(p->variables[i], ex, facts);
            if (!f.known) return std::nullopt;
            term.sign *= f.sign;
            term.strict = term.strict && f.strict;
        }
        if (sum_sign != 0 && term.sign != sum_sign) return std::nullopt;
        sum_sign = term.sign;
        strict = strict || term.strict;
    }
    if (!strict) return std::nullopt;
    return sum_sign;
}

// The sign of every value in an enclosure of e (real_range), as written and
// expanded: exp(x) + 1 > 0, -8 - 4*sin(x) < 0, (x^2 + 1)*cosh(y) > 0.
std::optional<int> range_sign(Context& ctx, const Expr& e, const Expr& expanded, const Assumptions& facts) {
    for (const Expr* form : {&e, &expanded})
        if (const std::optional<RealRange> r = real_range(ctx, *form, facts))
            if (const std::optional<int> s = real_range_sign(*r)) return s;
    return std::nullopt;
}

}  // namespace

std::optional<int> sign_under_assumptions(Context& ctx, const Expr& e, const Assumptions& facts) {
    if (free_symbol_names(e).empty()) return constant_sign(e, ctx.limits().max_depth).sign;
    const Expr expanded = expand_and_collect(ctx, e, kSignExpandLimit);
    const std::optional<Poly<Rational>> p = expr_to_polynomial(ctx, expanded);
    if (!p) return range_sign(ctx, e, expanded, facts);
    if (const std::optional<int> s = polynomial_sign(*p, facts)) return s;
    return range_sign(ctx, e, expanded, facts);
}

}  // namespace tovalix
