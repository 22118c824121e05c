// The extended-real limit engine behind compute_limit: limits at 0 from the right and at +inf.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The steps of one limit request, shared by its nested calls on this thread:
// begin_limit_steps (by the outermost compute_limit) resets the count,
// count_limit_step throws Error 300 "the limit computation exceeds its
// step budget" past kMaxLimitSteps, which no rule swallows.
inline constexpr long kMaxLimitSteps = 30000;
void begin_limit_steps();
void count_limit_step();
bool limit_steps_exhausted();

// TOVALIX_DEBUG_LIM is set: the limit code traces its steps on stderr.
bool limit_trace_on();

// A limit value: finite (inf == 0, value set) or +inf / -inf (inf = +1 / -1).
struct LimitValue {
    int inf = 0;
    Expr value;
    bool is_finite() const noexcept { return inf == 0; }
};

// Limits of expressions in one variable as it tends to 0 from the right or to
// +inf (the caller moves every other point there). Every rule answers only
// where it is true; a rule that cannot decide gives nothing, and nothing from
// every rule means the limit is not decided. Results are memoised per solver;
// an expression met again while its own limit is being computed gives nothing,
// so rewritings cannot cycle. The thread's wall-clock deadline is checked at
// every step (Error 304).
class LimitSolver {
public:
    LimitSolver(Context& ctx, std::string var, bool at_infinity, int max_lhopital_depth);

    std::optional<LimitValue> limit(const Expr& e);
    // limit(e), and when that decides nothing at +inf and allow_rewrite is set,
    // the change of variable to the slowest class of subexpressions (which
    // starts nested compute_limit calls).
    std::optional<LimitValue> limit_or_rewrite(const Expr& e, bool allow_rewrite);
    // The sign of e near the point (for x slightly right of 0, or x large):
    // +1 or -1, or nothing when it is not decided (also when e vanishes there).
    std::optional<int> side_sign(const Expr& e);

private:
    std::optional<LimitValue> compute(const Expr& e);
    std::optional<LimitValue> limit_sum(const Expr& e);
    std::optional<LimitValue> limit_product(const Expr& e);
    std::optional<LimitValue> limit_power(const Expr& e);
    std::optional<LimitValue> limit_function(const Expr& e);
    std::optional<LimitValue> limit_quotient(const Expr& num, const Expr& den);
    std::optional<LimitValue> limit_exp_of(const Expr& exponent);
    std::optional<LimitValue> power_of_limit(const Expr& base, const LimitValue& lb, const Expr& c);

    std::optional<LimitValue> resolve_sum(const Expr& e);
    std::optional<LimitValue> resolve_product(const Expr& e);
    std::optional<LimitValue> resolve_quotient(const Expr& num, const Expr& den, int num_inf);
    std::optional<LimitValue> rational_limit(const Expr& e);
    std::optional<LimitValue> growth_rewrite(const Expr& e);
    std::optional<LimitValue> reciprocal_point(const Expr& e);
    std::optional<LimitValue> log_route(const Expr& e);
    std::optional<LimitValue> lhopital(const Expr& num, const Expr& den);
    std::optional<LimitValue> series_quotient(const Expr& num, const Expr& den);
    std::optional<std::pair<long, Expr>> lowest_series_term(const Expr& e, unsigned order);
    std::optional<Expr> log_of_positive(const Expr& e, int depth);
    std::optional<int> side_sign_depth(const Expr& e, int depth);

    // Sign of a finite limit value: from the number, or from MPFR for a
    // constant; nothing while undecided or when the value holds free symbols.
    std::optional<int> value_sign(const Expr& v);
    // Whether a finite limit value is zero: 1 yes, 0 no (also a value with free
    // symbols that does not simplify to 0: generic), -1 undecided.
    int value_is_zero(const Expr& v);

    LimitValue finite(const Expr& v);
    LimitValue infinite(int sign) const { return LimitValue{sign, Expr()}; }
    Expr simplify(const Expr& e);

    Context& ctx_;
    std::string var_;
    Expr x_;
    bool at_infinity_;
    int max_lhopital_depth_;
    int lhopital_depth_ = 0;
    int lhopital_budget_ = 200;
    int rewrite_depth_ = 0;
    std::unordered_map<Expr, std::optional<LimitValue>, ExprHasher> memo_;
    std::unordered_set<Expr, ExprHasher> active_;
    std::unordered_map<Expr, std::optional<int>, ExprHasher> sign_memo_;
    std::unordered_set<Expr, ExprHasher> sign_active_;
};

}  // namespace tovalix
