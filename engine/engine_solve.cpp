// Engine::solve_with_assumptions and Engine::solve_json: one polynomial
// equation under the engine's assumptions, and its JSON reply.
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/json_escape.h"
#include "engine/json_serialize.h"
#include "poly/polynomial_roots.h"
#include "simplify/assumption_rewrite.h"

namespace tovalix {

namespace {

// Numeric roots this close to the real axis, or to 0, count as on it.
constexpr double kNumericTolerance = 1e-12;

// A fact counts as known only when query returns 2; every other return value is treated as not
// known.
bool known(const Assumptions& facts, const std::string& var, AssumptionKind kind) {
    return facts.query(var, kind) == 2;
}

// Tests a floating root against each known fact about var, using the tolerance. positive needs a
// real root with real part above 1e-12, and nonnegative allows down to -1e-12. negative needs
// below -1e-12, nonzero rejects a root with |re|+|im| at most 1e-12, and real rejects any
// imaginary part of 1e-12 or more. Under positive, z = 1e-13 is rejected.
bool numeric_root_allowed(const Assumptions& facts, const std::string& var, const std::complex<double>& z) {
    const bool real = std::fabs(z.imag()) < kNumericTolerance;
    if (known(facts, var, AssumptionKind::positive) && !(real && z.real() > kNumericTolerance)) return false;
    if (known(facts, var, AssumptionKind::nonnegative) && !(real && z.real() >= -kNumericTolerance)) return false;
    if (known(facts, var, AssumptionKind::negative) && !(real && z.real() < -kNumericTolerance)) return false;
    if (known(facts, var, AssumptionKind::nonzero) && std::fabs(z.real()) + std::fabs(z.imag()) <= kNumericTolerance)
        return false;
    if (known(facts, var, AssumptionKind::real) && !real) return false;
    return true;
}

}  // namespace

PolySolveResult Engine::solve_with_assumptions(const std::string& equation, const std::string& var) {
    // Results are cached under "equation@var" only when there are no assumptions, because answers
    // under assumptions depend on them. With assumptions both sides are rewritten and the roots
    // are filtered.
    const bool use_cache = assumptions_.empty();
    const std::string key = equation + "@" + var;
    if (use_cache) {
        WriteGuard guard(cache_lock_);
        // A cache hit returns the stored result before any parsing.
        if (std::optional<PolySolveResult> hit = solve_cache_.get(key)) return std::move(*hit);
    }
    std::pair<Expr, Expr> sides = parse_equation_sides(context_, equation);
    if (!use_cache) {
        sides.first = simplify_with_assumptions(context_, sides.first, assumptions_);
        sides.second = simplify_with_assumptions(context_, sides.second, assumptions_);
    }
    PolySolveResult r = solve_polynomial_equation(context_, sides, var);
    if (!use_cache) {
        // Exact roots are filtered by filter_by_assumptions and numeric roots by
        // numeric_root_allowed.
        r.roots = filter_by_assumptions(context_, r.roots, var, assumptions_);
        // The certified roots stand beside the numeric ones, one for one.
        std::vector<std::complex<double>> kept;
        std::vector<CertifiedRoot> kept_certified;
        for (std::size_t i = 0; i < r.numeric_roots.size(); ++i) {
            if (!numeric_root_allowed(assumptions_, var, r.numeric_roots[i])) continue;
            kept.push_back(r.numeric_roots[i]);
            // A certified root follows the numeric root at its index and is kept only when that
            // index exists. So a shorter certified list stays aligned on its prefix.
            if (i < r.certified_roots.size()) kept_certified.push_back(std::move(r.certified_roots[i]));
        }
        r.numeric_roots = std::move(kept);
        r.certified_roots = std::move(kept_certified);
    }
    // The result is stored under the same condition as the lookup. The lock is released in
    // between, so two calls on the same key may both compute it.
    if (use_cache) {
        WriteGuard guard(cache_lock_);
        solve_cache_.put(key, r);
    }
    return r;
}

// supported mirrors solved, all_values mirrors identity, and roots holds only the exact roots as
// expression trees. The numeric and certified roots are left out of this reply.
std::string Engine::solve_json(const std::string& equation, const std::string& var) {
    const PolySolveResult r = solve_with_assumptions(equation, var);
    std::string out = std::string("{\"supported\":") + (r.solved ? "true" : "false") +
                      ",\"all_values\":" + (r.identity ? "true" : "false") + ",\"roots\":[";
    for (std::size_t i = 0; i < r.roots.size(); ++i) {
        if (i > 0) out += ",";
        out += serialize_expr_json(r.roots[i]);
    }
    return out + "],\"diagnostic\":\"" + json_escape(r.method) + "\"}";
}

}  // namespace tovalix
