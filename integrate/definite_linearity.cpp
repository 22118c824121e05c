// An integrand as a sum of constant multiples of simpler integrands.
#include "integrate/definite_linearity.h"

#include <optional>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "numeric/numeric_eval.h"
#include "simplify/expand.h"

namespace tovalix {
namespace {

// Working bits of the test that a factor is a real number.
constexpr std::size_t kConstantBits = 64;

// The argument of a wave is a short sum: a phase and a multiple of x, or a few more terms.
constexpr std::size_t kMostArgumentTerms = 16;

// A factor free of var whose numeric value is a finite real number.
bool is_numeric_constant(const Expr& e, const std::string& var) {
    if (e.is_number()) return true;
    if (!is_free_of_variable(e, var)) return false;
    try {
        return evaluate_numeric_bigfloat(e, {}, kConstantBits).is_finite();
    } catch (const Error& err) {
        if (err.named_code() == ErrorCode::kTimedOut) throw;
        return false;
    }
}

// t and phi when e is cos(t + phi) or sin(t + phi), phi a numeric constant and t holding var.
std::optional<std::pair<Expr, Expr>> phase_shift(Context& ctx, const Expr& e, const std::string& var) {
    if (!e.is_function() || (e.name() != fn::cos && e.name() != fn::sin) || e.operands().size() != 1) return std::nullopt;
    Expr u = e.operands()[0];
    if (!u.is_add()) {
        // cos(2·(x + 1)) has the phase 2 once multiplied out.
        if (!u.is_mul()) return std::nullopt;
        try {
            u = expand(ctx, u, kMostArgumentTerms);
        } catch (const Error& err) {
            if (err.named_code() == ErrorCode::kTimedOut) throw;
            return std::nullopt;
        }
        if (!u.is_add()) return std::nullopt;
    }
    std::vector<Expr> phase, rest;
    for (const Expr& term : u.operands()) (is_numeric_constant(term, var) ? phase : rest).push_back(term);
    if (phase.empty() || rest.empty()) return std::nullopt;
    return std::make_pair(make_add(ctx, rest), make_add(ctx, phase));
}

// The factors of f: the operands of a product, and each factor of a
// reciprocal product as a reciprocal (1/(2·x) gives 2^-1 and x^-1).
void append_factors(Context& ctx, const Expr& f, std::vector<Expr>& out) {
    if (f.is_mul()) {
        for (const Expr& op : f.operands()) append_factors(ctx, op, out);
    } else if (f.is_pow() && f.operands()[0].is_mul() && f.operands()[1].is_number() &&
               expr_numeric_value(f.operands()[1]) == Rational(-1)) {
        for (const Expr& op : f.operands()[0].operands())
            append_factors(ctx, make_pow(ctx, op, make_small_integer(ctx, -1)), out);
    } else {
        out.push_back(f);
    }
}

// Appends the parts of c·f; false when f is constant.
bool split(Context& ctx, const Expr& f, const std::string& var, const Expr& c, std::vector<LinearPart>& parts) {
    std::vector<Expr> constants{c}, rest;
    std::vector<Expr> fs;
    append_factors(ctx, f, fs);
    for (const Expr& op : fs) (is_numeric_constant(op, var) ? constants : rest).push_back(op);
    if (rest.empty()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::optional<std::pair<Expr, Expr>> shift = phase_shift(ctx, rest[i], var);
        if (!shift) continue;
        const auto& [t, phi] = *shift;
        const bool is_cos = rest[i].name() == fn::cos;
        const Expr cos_phi = make_function_call(ctx, fn::cos, {phi});
        const Expr sin_phi = make_function_call(ctx, fn::sin, {phi});
        // cos(t + phi) = cos(phi)·cos(t) - sin(phi)·sin(t); sin(t + phi) = sin(phi)·cos(t) + cos(phi)·sin(t).
        const Expr with_cos_t = is_cos ? cos_phi : sin_phi;
        const Expr with_sin_t = is_cos ? make_neg(ctx, sin_phi) : cos_phi;
        const Expr k = product_of_factors(ctx, constants);
        for (const auto& [coefficient, wave] : {std::make_pair(with_cos_t, fn::cos), std::make_pair(with_sin_t, fn::sin)}) {
            const Expr kc = product_of_factors(ctx, {k, coefficient});
            if (kc.is_number() && expr_numeric_value(kc) == Rational(0)) continue;  // cos(pi/2), say
            std::vector<Expr> factors = rest;
            factors[i] = make_function_call(ctx, wave, {t});
            if (!split(ctx, product_of_factors(ctx, factors), var, kc, parts)) return false;
        }
        return true;
    }
    parts.push_back({product_of_factors(ctx, constants), product_of_factors(ctx, rest)});
    return true;
}

}  // namespace

std::vector<LinearPart> definite_linear_parts(Context& ctx, const Expr& f, const std::string& var) {
    std::vector<LinearPart> parts;
    if (!split(ctx, f, var, make_small_integer(ctx, 1), parts)) return {};
    if (parts.size() == 1 && parts.front().integrand == f) return {};
    return parts;
}

}  // namespace tovalix
