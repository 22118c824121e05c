// The transcendental stage: logarithms, exponentials and products of such factors.
#include "integrate/stage_transcendental.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/integrate_rational.h"
#include "integrate/integrate_risch.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_table.h"
#include "integrate/stage_by_parts.h"
#include "integrate/stage_exponential.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expand.h"

namespace tovalix {

namespace {

// Term bound for the expand of step 9 and for expand_and_collect in constant_quotient.
constexpr std::size_t kLogDerivativeTermLimit = 1000;

// A call with any other operand count is not matched.
bool is_call_of(const Expr& e, const char* name) {
    return e.is_function() && e.name() == name && e.operand_count() == 1;
}

bool is_log_of_var(const Expr& e, const std::string& var) {
    return is_call_of(e, fn::log) && is_the_variable(e.operand(0), var);
}

// The base g of a power g^-1.
const Expr* reciprocal_base(const Expr& e) {
    // Only an exponent of exactly −1 counts; x^-2 gives nullptr.
    if (e.is_pow() && e.operand_count() == 2 && is_number_equal(e.operand(1), Rational(-1))) return &e.operand(0);
    return nullptr;
}

Expr minus(Context& ctx, const Expr& e) { return make_mul(ctx, {make_small_integer(ctx, -1), e}); }

// rest = q·d with q free of var.
std::optional<Expr> constant_quotient(Context& ctx, const Expr& rest, const Expr& d, const std::string& var) {
    // There is no difference fallback here: a quotient that keeps var, or an Error, gives nothing.
    if (rest == d) return make_small_integer(ctx, 1);
    try {
        const Expr q = expand_and_collect(ctx, make_mul(ctx, {rest, make_reciprocal(ctx, d)}), kLogDerivativeTermLimit);
        if (is_free_of_variable(q, var)) return q;
    } catch (const Error&) {
    }
    return std::nullopt;
}

// A q equal to 1 leaves value unwrapped.
Expr scaled(Context& ctx, const Expr& q, Expr value) {
    if (q.is_number() && expr_numeric_value(q).is_one()) return value;
    return make_mul(ctx, {q, std::move(value)});
}

}  // namespace

IntegrationResult integrate_transcendental(Context& ctx, const Expr& f, const std::string& var) {
    // 1. the rule table
    {
        IntegrationResult r = apply_integration_rule_table(ctx, f, var);
        // A verdict from the rule table ends the search just as an answer does.
        if (r.ok || r.non_elementary) return r;
    }
    const Expr x = make_symbol(ctx, var);
    // 2. linearity
    if (f.is_add()) {
        std::vector<Expr> parts;
        for (const Expr& t : f.operands()) {
            // Each term is integrated by integrate_risch. At the first failure the whole sum is
            // offered to integrate_exp_sum, which can succeed where single terms cannot, as for
            // e^x/x − e^x/x².
            IntegrationResult r = integrate_risch(ctx, t, var);
            if (!r.ok) {
                if (std::optional<IntegrationResult> g = integrate_exp_sum(ctx, f, var)) return std::move(*g);
                // Otherwise the failing term's method is kept and any verdict dropped: a
                // non-elementary term does not prove the sum non-elementary.
                return IntegrationResult{false, f, std::move(r.method), false};
            }
            parts.push_back(std::move(r.value));
        }
        return IntegrationResult{true, make_add(ctx, std::move(parts)), "linearity", false};
    }
    // 3. constant factor
    if (f.is_mul()) {
        // Each number operand in turn is split off and the rest integrated recursively by this
        // stage; a failure tries the next number operand.
        for (const Expr& c : f.operands()) {
            if (!c.is_number()) continue;
            std::vector<Expr> rest;
            // Every operand equal to c is removed, repeats included.
            for (const Expr& g : f.operands())
                if (g != c) rest.push_back(g);
            // A product of only equal numbers leaves nothing to integrate.
            if (rest.empty()) break;
            const Expr r_expr = rest.size() == 1 ? rest.front() : make_mul(ctx, std::move(rest));
            IntegrationResult r = integrate_transcendental(ctx, r_expr, var);
            if (r.ok) return IntegrationResult{true, make_mul(ctx, {c, std::move(r.value)}), "constant factor", false};
        }
    }
    // 4. R·log(x)
    std::optional<Expr> log_cofactor;
    if (is_log_of_var(f, var)) {
        log_cofactor = make_small_integer(ctx, 1);
    } else if (f.is_mul()) {
        std::vector<Expr> rest;
        bool found = false;
        // Every log(x) factor is removed, and the remaining operands form the cofactor R.
        for (const Expr& g : f.operands()) {
            if (is_log_of_var(g, var))
                found = true;
            else
                rest.push_back(g);
        }
        if (found) {
            if (rest.empty())
                log_cofactor = make_small_integer(ctx, 1);
            else
                log_cofactor = rest.size() == 1 ? rest.front() : make_mul(ctx, std::move(rest));
        }
    }
    // 5. log(g), g not x
    if (is_call_of(f, fn::log) && !is_the_variable(f.operand(0), var)) {
        const Expr& g = f.operand(0);
        // By parts: ∫log g = x·log g − ∫x·g'/g. If the second integral fails, the later steps are
        // tried.
        const Expr s = make_mul(ctx, {x, differentiate(ctx, g, var), make_reciprocal(ctx, g)});
        IntegrationResult r = integrate_risch(ctx, s, var);
        if (r.ok)
            return IntegrationResult{true, make_add(ctx, {make_mul(ctx, {x, f}), minus(ctx, r.value)}),
                                     "∫log(f(x)) via integration by parts", false};
    }
    // 6. R·log(x) by parts
    if (log_cofactor) {
        // V = ∫R, then ∫R·log x = V·log x − ∫V/x. For R = 1: V = x, ∫1 = x, so x·log x − x.
        IntegrationResult r1 = integrate_risch(ctx, *log_cofactor, var);
        if (r1.ok) {
            const Expr V = r1.value;
            const Expr q = canonical_simplify(ctx, make_mul(ctx, {V, make_reciprocal(ctx, x)}));
            IntegrationResult r2 = integrate_risch(ctx, q, var);
            const Expr log_x = make_function_call(ctx, fn::log, {x});
            if (r2.ok)
                return IntegrationResult{true, make_add(ctx, {make_mul(ctx, {V, log_x}), minus(ctx, r2.value)}),
                                         "∫R·log(x) via integration by parts", false};
            // When ∫V/x is non-elementary the integrand is reported as involving the dilogarithm;
            // any other failure of r1 or r2 falls through.
            if (r2.non_elementary)
                return IntegrationResult{false, f, "∫R·log(x) involves Li₂ (dilogarithm, non-elementary)", true};
        }
    }
    // 7. exponential factors (a lone exp(u) is the product 1·exp(u))
    if (is_call_of(f, fn::exp)) {
        // A lone exp(u) is passed both as f and as its own factor E.
        if (std::optional<IntegrationResult> r = integrate_exp_factor(ctx, f, var, f)) return std::move(*r);
    } else if (f.is_mul()) {
        // Exponential factors are tried in operand order; the first one that yields any result,
        // verdict included, returns it.
        for (const Expr& E : f.operands()) {
            if (!is_call_of(E, fn::exp)) continue;
            if (std::optional<IntegrationResult> r = integrate_exp_factor(ctx, f, var, E)) return std::move(*r);
        }
    }
    // 8. 1/(c·g·h) with g' = k/h
    if (const Expr* B = reciprocal_base(f); B && B->is_mul()) {
        Rational c(1);
        std::vector<Expr> others;
        for (const Expr& g : B->operands()) {
            if (g.is_number())
                c = c * expr_numeric_value(g);
            else
                others.push_back(g);
        }
        if (others.size() == 2 && !c.is_zero()) {
            for (std::size_t i = 0; i < 2; ++i) {
                const Expr& g = others[i];
                const Expr& h = others[1 - i];
                const Expr dg = differentiate(ctx, g, var);
                // If g' = k·h^-1 with k free of var, then 1/(c·g·h) = g'/(c·k·g), which integrates
                // to log(g)/(c·k). For (2·x·log x)^-1: g = log x, h = x, k = 1, result log(log
                // x)/2.
                if (std::optional<Expr> k = constant_quotient(ctx, dg, make_reciprocal(ctx, h), var)) {
                    const Expr scale = make_pow(ctx, make_mul(ctx, {make_number_node(ctx, c), *k}), make_small_integer(ctx, -1));
                    return IntegrationResult{true, scaled(ctx, scale, make_function_call(ctx, fn::log, {g})),
                                             "∫f'/f = log|f| (compound denominator)", false};
                }
            }
        }
    }
    // 9. logarithmic derivative: over the factors of the expanded integrand,
    // then over those of the integrand as given, where a reciprocal of a
    // product counts as the reciprocals of its factors (expand would multiply
    // out (x²+1)·log(x²+1) in x·((x²+1)·log(x²+1))^-1, hiding log(x²+1)^-1).
    {
        // Expansion gives one list of factors. split gives the other, with each reciprocal of a
        // product broken into reciprocals of its factors.
        const Expr E = expand(ctx, f, kLogDerivativeTermLimit);
        std::vector<Expr> split;
        if (f.is_mul())
            for (const Expr& h : f.operands()) {
                const Expr* b = reciprocal_base(h);
                if (b && b->is_mul())
                    for (const Expr& k : b->operands()) split.push_back(make_reciprocal(ctx, k));
                else
                    split.push_back(h);
            }
        const std::vector<Expr> expanded =
            E.is_mul() ? std::vector<Expr>(E.operands().begin(), E.operands().end()) : std::vector<Expr>{};
        // The expanded factors are tried first, then split; either list is empty when its
        // expression is not a product.
        for (const std::vector<Expr>* factors : {&expanded, static_cast<const std::vector<Expr>*>(&split)}) {
            for (const Expr& F : *factors) {
                // Each reciprocal factor g^-1 is tried as the denominator of f'/f; the remaining
                // factors must be a var-free multiple of g'.
                const Expr* g = reciprocal_base(F);
                if (!g) continue;
                std::vector<Expr> rest;
                for (const Expr& h : *factors)
                    if (h != F) rest.push_back(h);
                // F as the only factor leaves no numerator.
                if (rest.empty()) break;
                const Expr r_expr = rest.size() == 1 ? rest.front() : make_mul(ctx, std::move(rest));
                const Expr dg = differentiate(ctx, *g, var);
                // A constant g cannot be the inner function.
                if (is_zero_number(dg)) continue;
                if (std::optional<Expr> q = constant_quotient(ctx, r_expr, dg, var))
                    return IntegrationResult{true, scaled(ctx, *q, make_function_call(ctx, fn::log, {*g})), "∫f'/f = log|f|",
                                             false};
            }
        }
    }
    // 10. integration by parts
    if (f.is_mul() && f.operand_count() == 2) {
        // r starts as a failure on f. integrate_by_parts fills it when it returns true, and the
        // two operands are tried in both roles.
        IntegrationResult r{false, f, "", false};
        if (integrate_by_parts(ctx, var, r, f.operand(0), f.operand(1)) ||
            integrate_by_parts(ctx, var, r, f.operand(1), f.operand(0)))
            return r;
    }
    // 11. sin(log x), cos(log x)
    if ((is_call_of(f, fn::sin) || is_call_of(f, fn::cos)) && is_log_of_var(f.operand(0), var)) {
        const Expr& w = f.operand(0);
        const Expr s = make_mul(ctx, {x, make_function_call(ctx, fn::sin, {w})});
        const Expr c = make_mul(ctx, {x, make_function_call(ctx, fn::cos, {w})});
        // Both results share the factor 1/2.
        const Expr h = make_number_node(ctx, Rational(1, 2));
        if (f.name() == fn::sin)
            return IntegrationResult{true, make_mul(ctx, {h, make_add(ctx, {s, minus(ctx, c)})}),
                                     "∫sin(ln x) = x·(sin ln x - cos ln x)/2", false};
        return IntegrationResult{true, make_mul(ctx, {h, make_add(ctx, {s, c})}), "∫cos(ln x) = x·(sin ln x + cos ln x)/2",
                                 false};
    }
    // 12. rational fallback
    try {
        IntegrationResult r = integrate_rational(ctx, f, var);
        if (r.ok) return r;
    } catch (const Error&) {
    }
    // Reaching the end is a failure without a verdict.
    return IntegrationResult{false, f, "requires deeper Risch implementation", false};
}

}  // namespace tovalix
