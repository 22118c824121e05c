// The extended-real limit engine behind compute_limit: limits at 0 from the right and at +inf.
//
// Rules, each applied only where it holds (x -> 0+ or x -> +inf):
//   constants and x                     the constant; 0 or +inf
//   sums, products                      extended-real arithmetic of the operand limits; a bounded
//                                       operand without a limit beside an infinite term or a
//                                       factor tending to 0 still decides
//   powers b^c                          continuity, 0^c and inf^c by the sign of c, the side from
//                                       which b tends to 0; b^c = exp(c*log(b)) for b > 0
//   functions                           continuity on the function's domain, values at +-inf,
//                                       log and sqrt at 0+, jumps decided from the right
//   inf - inf                           rational function; combined logs; conjugate of a square
//                                       root; common factor; dominant term; x = 1/x at +inf;
//                                       common denominator
//   anything else at +inf               the slowest class of subexpressions as the new variable
//   0*inf, 0/0, inf/inf                 rational function; quotient; x = 1/x at +inf; log of a
//                                       positive product;
//                                       lowest terms of Taylor expansions (0/0 at 0);
//                                       L'Hopital's rule while the derivative of the
//                                       denominator keeps one sign
#include "calculus/limit_solver.h"

#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/infinity.h"
#include "calculus/limit.h"
#include "calculus/limit_matchers.h"
#include "calculus/limit_probes.h"
#include "calculus/series_expand.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/terms_factors.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/sign_evaluation.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Rewritings nest: a deeper rewriting of a rewriting has never decided a
// limit the shallower ones could not, and each level multiplies the work.
constexpr int kMaxRewriteDepth = 10;
// Steps of the derivative test for the side from which an expression tends to 0.
constexpr int kMaxSideSignDepth = 4;
// Rational functions beyond this degree are left to the other rules.
constexpr std::size_t kMaxRationalDegree = 512;
// L'Hopital's rule stops when the derivatives outgrow the quotient this much
// (or this absolute size): growing derivatives never come back down.
constexpr std::size_t kLhopitalGrowth = 4;
// The bound on derivative size is the larger of kLhopitalGrowth times the quotient's size and this
// floor, so small quotients may still grow. Parts of 20 nodes give max(80, 120) = 120 nodes.
constexpr std::size_t kLhopitalMinSize = 120;
// Changes of the point to 0 (x = 1/x) happen only this close to the top of a problem.
constexpr int kMaxReciprocalDepth = 3;
// Highest order of the Taylor expansions of a 0/0 quotient.
constexpr unsigned kMaxSeriesOrder = 8;
// Term limit of the expansions of the square-root conjugate.
constexpr std::size_t kConjugateTermLimit = 2000;

// Errors that mean "this rule does not decide": everything but the deadline
// and the exhausted step budget, which end the whole computation.
template <class F>
auto guarded(F&& f) -> decltype(f()) {
    // Only Error is caught. Any other Error yields no answer, so the caller moves on to its next
    // rule. A timeout or an exhausted step budget is rethrown, ending every nested rule. F must
    // return a std::optional, since nullopt is the fallback.
    try {
        return f();
    } catch (const Error& e) {
        if (e.has_code(ErrorCode::kTimedOut) || limit_steps_exhausted()) throw;
        return std::nullopt;
    }
}

// Raises a depth counter for the lifetime of a scope. The destructor lowers it again on every
// return path and when an exception leaves, so nested rewrites keep the counters balanced.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// Dense univariate polynomials with rational coefficients, index = power.
using Dense = std::vector<Rational>;

// Trailing zero coefficients are dropped. An empty vector is then the zero polynomial, and for any
// other polynomial size() is the degree plus one.
void trim(Dense& p) {
    while (!p.empty() && p.back().is_zero()) p.pop_back();
}

// Coefficient-wise sum padded to the longer operand, trimmed because the leading terms can cancel.
Dense dense_add(const Dense& a, const Dense& b) {
    Dense r(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i) r[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) r[i] += b[i];
    trim(r);
    return r;
}

// Schoolbook product: (1 + x)*(1 - x), as {1, 1} times {1, -1}, gives {1, 0, -1}. An empty operand
// is the zero polynomial and gives zero.
Dense dense_mul(const Dense& a, const Dense& b) {
    if (a.empty() || b.empty()) return {};
    Dense r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].is_zero()) continue;
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    }
    trim(r);
    return r;
}

// num and den are kept without cancelling common factors.
struct RationalFunction {
    Dense num, den;
};

// Numbers, the variable and integer powers are converted directly. Sums and products use fraction
// arithmetic, a/b + c/d = (a*d + c*b)/(b*d), so denominators grow without reduction. Any other
// symbol, function or non-integer power makes the whole expression no rational function. The
// deadline is checked at every node visited.
std::optional<RationalFunction> to_rational_function(const Expr& e, const std::string& var) {
    check_wall_clock_limit();
    if (e.is_number()) {
        Dense c{expr_numeric_value(e)};
        trim(c);
        return RationalFunction{c, Dense{Rational(1)}};
    }
    if (e.is_symbol()) {
        if (e.name() != var) return std::nullopt;
        return RationalFunction{Dense{Rational(0), Rational(1)}, Dense{Rational(1)}};
    }
    // Stops once either side has more than kMaxRationalDegree coefficients, checked after every
    // combining step.
    auto too_big = [](const RationalFunction& r) {
        return r.num.size() > kMaxRationalDegree || r.den.size() > kMaxRationalDegree;
    };
    if (e.is_add() || e.is_mul()) {
        std::optional<RationalFunction> acc;
        for (const Expr& op : e.operands()) {
            std::optional<RationalFunction> r = to_rational_function(op, var);
            if (!r) return std::nullopt;
            if (!acc) {
                acc = std::move(r);
            } else if (e.is_add()) {
                acc = RationalFunction{dense_add(dense_mul(acc->num, r->den), dense_mul(r->num, acc->den)),
                                       dense_mul(acc->den, r->den)};
            } else {
                acc = RationalFunction{dense_mul(acc->num, r->num), dense_mul(acc->den, r->den)};
            }
            if (too_big(*acc)) return std::nullopt;
        }
        return acc;
    }
    // Example: (x + 1)^-2 swaps to 1/(x + 1) and multiplies twice, giving num {1} and den {1, 2,
    // 1}.
    if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_integer()) {
        const mpz_class& k = e.operand(1).integer_value();
        // Exponents above 64 in absolute value are refused, which also keeps get_si within range.
        if (abs(k) > 64) return std::nullopt;
        long n = k.get_si();
        std::optional<RationalFunction> b = to_rational_function(e.operand(0), var);
        if (!b) return std::nullopt;
        if (n < 0) {
            // A negative power of the zero polynomial has no rational function.
            if (b->num.empty()) return std::nullopt;
            std::swap(b->num, b->den);
            n = -n;
        }
        RationalFunction r{Dense{Rational(1)}, Dense{Rational(1)}};
        for (long i = 0; i < n; ++i) {
            r.num = dense_mul(r.num, b->num);
            r.den = dense_mul(r.den, b->den);
            if (too_big(r)) return std::nullopt;
        }
        return r;
    }
    return std::nullopt;
}

// A term of the two-term sum e is sqrt(u) or u^(k/2), alone or as a factor.
bool contains_half_power(const Expr& e) {
    // Only the operands of e and the factors of product operands are looked at, one level deep. A
    // term x^(3/2) or 2*sqrt(x) counts; a root nested deeper does not.
    auto half = [](const Expr& f) {
        return is_call(f, fn::sqrt) ||
               (f.is_pow() && f.operand(1).is_number() && expr_numeric_value(f.operand(1)).denominator() == 2);
    };
    for (const Expr& t : e.operands()) {
        if (half(t)) return true;
        if (t.is_mul())
            for (const Expr& f : t.operands())
                if (half(f)) return true;
    }
    return false;
}

// An exp call, or a power whose exponent holds var, somewhere in e.
bool has_exponential(const Expr& e, const std::string& var) {
    // exp(x), 2^x and x^x count. exp(2) and x^3 do not, since neither holds var in an exponent.
    if (is_call(e, fn::exp) && !is_free_of_variable(e, var)) return true;
    if (e.is_pow() && !is_free_of_variable(e.operand(1), var)) return true;
    for (const Expr& op : e.operands())
        if (has_exponential(op, var)) return true;
    return false;
}

// The number of nodes of e, counted up to cap.
std::size_t expr_size(const Expr& e, std::size_t cap) {
    // Once the running count reaches cap, no further operands are visited. The result is the exact
    // size when e has fewer than cap nodes and at least cap otherwise, so a comparison with cap
    // stays cheap on huge trees.
    std::size_t n = 1;
    for (const Expr& op : e.operands()) {
        if (n >= cap) break;
        n += expr_size(op, cap - n);
    }
    return n;
}

// A factor that stays between two bounds whatever its real argument does.
bool is_bounded(const Expr& e, const std::string& var) {
    // Bounded means one of: free of var; one of the listed one-argument functions of anything; a
    // sum or product of bounded parts; or a bounded base to a positive integer power. Any other
    // function, including one with several arguments, counts as unbounded.
    if (is_free_of_variable(e, var)) return true;
    if (e.is_function() && e.operand_count() == 1) {
        static const char* const kBounded[] = {fn::sin, fn::cos, fn::atan, fn::tanh, fn::Erf, fn::sign, fn::Sign, fn::Heaviside};
        for (const char* name : kBounded)
            if (e.name() == name) return true;
        return false;
    }
    if (e.is_add() || e.is_mul()) {
        for (const Expr& op : e.operands())
            if (!is_bounded(op, var)) return false;
        return true;
    }
    if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_integer() &&
        sgn(e.operand(1).integer_value()) > 0)
        return is_bounded(e.operand(0), var);
    return false;
}

// Symbols other than the named constants (Pi, e, EulerGamma, ...).
bool has_free_symbols(const Expr& e) {
    for (const std::string& name : free_symbol_names(e))
        if (!constant_symbol(name)) return true;
    return false;
}

// Set by begin_limit_steps, counted by count_limit_step: one request's steps
// on this thread (nested compute_limit calls share them).
thread_local long limit_steps = 0;

}  // namespace

// The environment is read on every call, so tracing follows the variable's current setting.
bool limit_trace_on() { return std::getenv("TOVALIX_DEBUG_LIM") != nullptr; }

void begin_limit_steps() { limit_steps = 0; }

// The counter is thread-local and counts fresh limit computations. Past kMaxLimitSteps every
// further step throws. guarded rethrows once the budget is spent, so no rule swallows the error.
void count_limit_step() {
    if (++limit_steps > kMaxLimitSteps)
        throw Error(ErrorCode::kResourceLimit, "the limit computation exceeds its step budget");
}

bool limit_steps_exhausted() { return limit_steps > kMaxLimitSteps; }

// at_infinity selects the point: true for x -> +inf, false for x -> 0 from the right. x_ is built
// once, and the rules compare subexpressions against it.
LimitSolver::LimitSolver(Context& ctx, std::string var, bool at_infinity, int max_lhopital_depth)
    : ctx_(ctx), var_(std::move(var)), x_(make_symbol(ctx, var_)), at_infinity_(at_infinity),
      max_lhopital_depth_(max_lhopital_depth) {}

Expr LimitSolver::simplify(const Expr& e) { return canonical_simplify(ctx_, e); }

// A LimitValue with inf 0 is finite and carries its value.
LimitValue LimitSolver::finite(const Expr& v) { return LimitValue{0, v}; }

// Numbers are read exactly, and an expression with a free symbol has no decided sign. Otherwise
// constant_sign evaluates within the context's depth limit; a status other than ok, or a missing
// sign, gives nothing.
std::optional<int> LimitSolver::value_sign(const Expr& v) {
    if (v.is_number()) return expr_numeric_value(v).sign();
    if (has_free_symbols(v)) return std::nullopt;
    const ConstantSign s = constant_sign(v, ctx_.limits().max_depth);
    if (s.status != ConstantValueStatus::ok || !s.sign) return std::nullopt;
    return *s.sign;
}

// Three answers: 1 zero, 0 nonzero, -1 undecided. An expression with free symbols is taken as
// generically nonzero (a + 1 gives 0). A constant whose sign cannot be decided gives -1.
int LimitSolver::value_is_zero(const Expr& v) {
    if (v.is_number()) return expr_numeric_value(v).is_zero() ? 1 : 0;
    if (has_free_symbols(v)) return 0;
    const std::optional<int> s = value_sign(v);
    if (!s) return -1;
    return *s == 0 ? 1 : 0;
}

// Results are memoised per expression, failures included, so a failed limit is not retried by this
// solver. active_ holds the expressions being computed: a rule that reaches the same expression
// again gets nothing instead of recursing forever. Only fresh computations spend steps of the
// budget.
std::optional<LimitValue> LimitSolver::limit(const Expr& e) {
    check_wall_clock_limit();
    if (auto hit = memo_.find(e); hit != memo_.end()) return hit->second;
    if (active_.count(e)) return std::nullopt;
    count_limit_step();
    active_.insert(e);
    std::optional<LimitValue> r;
    try {
        r = compute(e);
    } catch (...) {
        // On an exception the expression leaves active_ but is not memoised, so no partial result
        // is stored.
        active_.erase(e);
        throw;
    }
    active_.erase(e);
    memo_[e] = r;
    return r;
}

std::optional<LimitValue> LimitSolver::compute(const Expr& e) {
    // A var-free expression, including any number and any other symbol, is its own limit.
    if (is_free_of_variable(e, var_)) return finite(e);
    // x tends to +inf at infinity and to 0 otherwise.
    if (e == x_) return at_infinity_ ? infinite(1) : finite(make_small_integer(ctx_, 0));
    switch (e.kind()) {
        case ExprKind::Add: return limit_sum(e);
        case ExprKind::Mul: return limit_product(e);
        case ExprKind::Pow: return limit_power(e);
        case ExprKind::Function: return limit_function(e);
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol: return std::nullopt;
    }
    return std::nullopt;
}

// Only at +inf, and only when the caller allows it, is a failed direct limit retried through
// growth_rewrite.
std::optional<LimitValue> LimitSolver::limit_or_rewrite(const Expr& e, bool allow_rewrite) {
    std::optional<LimitValue> r = limit(e);
    if (!r && at_infinity_ && allow_rewrite) r = guarded([&] { return growth_rewrite(e); });
    return r;
}

// At +inf: the most slowly growing class of subexpressions becomes the new
// variable. A subexpression w of the lowest level that tends to +inf (or to 0
// from above) is replaced by 1/t (or t), t -> 0+, when nothing of x is left
// outside it; at the level of logarithms x = exp(w), w -> +inf, everywhere.
// Both are changes of variable, so the limit in the new variable is the limit.
std::optional<LimitValue> LimitSolver::growth_rewrite(const Expr& e) {
    // For exp(log(x)^2)/x the lowest level with candidates is 1, holding log(x). Replacing log(x)
    // by 1/t still leaves x outside, so the level-1 step substitutes x = exp(w), giving
    // exp(w^2)/exp(w) at w -> +inf. For exp(x)/x^2 the lowest level is 2, holding x itself, and
    // nothing is rewritten.
    if (rewrite_depth_ >= kMaxRewriteDepth) return std::nullopt;
    DepthGuard depth(rewrite_depth_);
    const int top = growth_level(ctx_, var_, e);
    int level = top;
    std::vector<Expr> candidates;
    // level stays at top when no level from 1 up holds a candidate.
    for (int k = 1; k <= top; ++k) {
        candidates = collect_level_subexpressions(ctx_, var_, e, k);
        if (!candidates.empty()) {
            level = k;
            break;
        }
    }
    std::vector<Expr> distinct;
    for (const Expr& c : candidates)
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    auto as_value = [&](const Expr& r) {
        if (const std::optional<int> s = infinity_sign(r)) return infinite(*s);
        return finite(r);
    };
    // At most three distinct candidates are allowed, and the first must not be x itself.
    if (!distinct.empty() && distinct.size() <= 3 && distinct.front() != x_) {
        const Expr& omega = distinct.front();
        const std::optional<LimitValue> lw = limit(omega);
        std::optional<Expr> replacement;
        const std::string t_name = fresh_symbol_name("__gruntz_t", {e});
        const Expr t = make_symbol(ctx_, t_name);
        // 1/t when omega grows to +inf, t when it tends to 0 from above. An omega tending to -inf
        // or to a nonzero constant gets no replacement.
        if (lw && lw->inf > 0) replacement = make_pow(ctx_, t, make_small_integer(ctx_, -1));
        if (lw && lw->is_finite() && value_is_zero(lw->value) == 1 && side_sign(omega).value_or(0) > 0)
            replacement = t;
        if (replacement) {
            const Expr g = simplify(replace_subexpression(ctx_, omega, *replacement, e));
            // The change of variable holds only when x has vanished from g, every occurrence
            // absorbed into omega.
            if (is_free_of_variable(g, var_))
                if (auto r = guarded([&]() -> std::optional<LimitValue> {
                        // compute_limit gives an expression. infinity_sign tells whether it is an
                        // infinity; otherwise it is taken as a finite value.
                        return as_value(compute_limit(ctx_, g, t_name, LimitPoint::finite(make_small_integer(ctx_, 0))));
                    }))
                    return r;
        }
    }
    if (level == 1) {
        const std::string w_name = fresh_symbol_name("__gruntz_w", {e});
        const Expr w = make_symbol(ctx_, w_name);
        const Expr g = simplify(substitute_var_and_log(ctx_, var_, make_function_call(ctx_, fn::exp, {w}), w, e));
        // If the substitution leaves e unchanged, recursing would only pose the same problem
        // again.
        if (g != e)
            if (auto r = guarded([&]() -> std::optional<LimitValue> {
                    return as_value(compute_limit(ctx_, g, w_name, LimitPoint::plus_infinity()));
                }))
                return r;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Sums

std::optional<LimitValue> LimitSolver::limit_sum(const Expr& e) {
    // Each term's limit is taken; a term without one is tolerated only when it is bounded.
    // Example: x + sin(x) at +inf has one +inf term and a bounded unknown, so it is +inf. x - x^2
    // has both infinities and goes to resolve_sum.
    std::vector<Expr> values;
    bool pos = false, neg = false, unknown = false, unknown_bounded = true;
    for (const Expr& t : e.operands()) {
        const std::optional<LimitValue> l = limit(t);
        if (!l) {
            unknown = true;
            unknown_bounded = unknown_bounded && is_bounded(t, var_);
            continue;
        }
        if (l->inf > 0) pos = true;
        if (l->inf < 0) neg = true;
        if (l->is_finite()) values.push_back(l->value);
    }
    // All infinite terms share one sign, and finite terms cannot change it.
    if (pos != neg && (!unknown || unknown_bounded)) return infinite(pos ? 1 : -1);
    // Every term is finite, so the limit is the sum of their values.
    if (!unknown && !pos && !neg) return finite(simplify(make_add(ctx_, values)));
    return resolve_sum(e);
}

// The rules are tried in a fixed order, each under guarded, and the first decided answer wins.
// rewrite_depth_ bounds how deep these rewritings may nest.
std::optional<LimitValue> LimitSolver::resolve_sum(const Expr& e) {
    if (rewrite_depth_ >= kMaxRewriteDepth) return std::nullopt;
    DepthGuard depth(rewrite_depth_);
    if (auto r = guarded([&] { return rational_limit(e); })) return r;

    const auto& terms = e.operands();

    // Several logarithms: sum c_i*log(u_i) = (1/m)*log(prod u_i^(m*c_i)).
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // Example: log(x + 1) - log(x) has coefficients 1 and -1, so m = 1 and p = (x +
            // 1)*x^-1; the sum becomes log(p), with limit 0 at +inf. With coefficients 1/2 and
            // 1/3, m = 6 and the sum becomes (1/6)*log(u1^3*u2^2), so every exponent is an
            // integer.
            std::vector<LogTerm> logs;
            std::vector<Expr> others;
            collect_log_terms(e, logs, others);
            if (logs.size() < 2) return std::nullopt;
            mpz_class m = 1;
            for (const LogTerm& t : logs) m = lcm(m, t.coefficient.denominator());
            std::vector<Expr> factors;
            for (const LogTerm& t : logs)
                factors.push_back(make_pow(ctx_, t.argument, make_number_node(ctx_, t.coefficient * Rational(m, 1))));
            const Expr p = simplify(make_mul(ctx_, factors));
            // The product must stay positive for its log to equal the sum of logs.
            if (side_sign(p).value_or(0) <= 0) return std::nullopt;
            // Each argument must also be positive, since log(a) + log(b) = log(a*b) needs a, b >
            // 0, not only a positive product.
            for (const LogTerm& t : logs)
                if (side_sign(t.argument).value_or(0) <= 0) return std::nullopt;
            others.push_back(make_mul(ctx_, {make_number_node(ctx_, Rational(1, m)),
                                             make_function_call(ctx_, fn::log, {p})}));
            const Expr rewritten = make_add(ctx_, others);
            // An unchanged sum would only hit the active guard of limit and fail.
            if (rewritten == e) return std::nullopt;
            return limit(rewritten);
        }))
        return r;

    // A sum with logarithms through its exponential: exp(sum) = prod u^c * prod exp(t),
    // and exp is monotone, so the sum tends to log of that product's limit.
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // Example: x - log(x) at +inf has the log term with coefficient -1 and the other term
            // x. That gives x^-1*exp(x), whose limit +inf makes the sum +inf. A product tending to
            // 0 means the sum tends to -inf; a finite limit that is not decided positive decides
            // nothing.
            std::vector<LogTerm> logs;
            std::vector<Expr> others;
            collect_log_terms(e, logs, others);
            if (logs.empty()) return std::nullopt;
            std::vector<Expr> factors;
            for (const LogTerm& t : logs) {
                if (side_sign(t.argument).value_or(0) <= 0) return std::nullopt;
                factors.push_back(simplify(make_pow(ctx_, t.argument, make_number_node(ctx_, t.coefficient))));
            }
            for (const Expr& t : others) factors.push_back(simplify(make_function_call(ctx_, fn::exp, {t})));
            // With several factors, limit_product is called directly on the product node.
            const std::optional<LimitValue> l =
                factors.size() == 1 ? limit(factors.front()) : limit_product(make_mul_node(ctx_, factors));
            if (!l) return std::nullopt;
            if (l->inf > 0) return infinite(1);
            // A product of positive factors cannot tend to -inf; such a result decides nothing
            // here.
            if (l->inf < 0) return std::nullopt;
            const int z = value_is_zero(l->value);
            if (z == 1) return infinite(-1);
            if (z == -1 || value_sign(l->value).value_or(0) <= 0) return std::nullopt;
            return finite(simplify(make_function_call(ctx_, fn::log, {l->value})));
        }))
        return r;

    // A square root beside another term: A + B = (A^2 - B^2)/(A - B).
    if (terms.size() == 2) {
        // Example: sqrt(x^2 + x) - x has A^2 - B^2 = x after expansion and A - B = sqrt(x^2 + x) +
        // x. The limit at +inf is then that of x/(sqrt(x^2 + x) + x), which is 1/2. An expansion
        // past kConjugateTermLimit fails only this rule.
        if (contains_half_power(e)) {
            if (auto r = guarded([&]() -> std::optional<LimitValue> {
                    const Expr& a = terms[0];
                    const Expr& b = terms[1];
                    const Expr two = make_small_integer(ctx_, 2);
                    const Expr num = simplify(expand_and_collect(
                        ctx_, make_sub(ctx_, make_pow(ctx_, a, two), make_pow(ctx_, b, two)), kConjugateTermLimit));
                    const Expr den = simplify(make_sub(ctx_, a, b));
                    return limit_quotient(num, den);
                }))
                return r;
        }
    }

    // A factor common to every term: F*(sum of the cofactors).
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // The first term's variable factors are intersected with each further term's factors
            // as a multiset, each match used once. Example: x*log(x) - x shares x and becomes
            // x*(log(x) - 1) for limit_product. Factors free of var never count as common.
            std::vector<Expr> common;
            for (const Expr& f : factors_of(terms[0]))
                if (!is_free_of_variable(f, var_)) common.push_back(f);
            for (std::size_t i = 1; i < terms.size() && !common.empty(); ++i) {
                std::vector<Expr> fs = factors_of(terms[i]);
                std::vector<Expr> kept;
                for (const Expr& c : common) {
                    auto it = std::find(fs.begin(), fs.end(), c);
                    if (it != fs.end()) {
                        kept.push_back(c);
                        fs.erase(it);
                    }
                }
                common = std::move(kept);
            }
            if (common.empty()) return std::nullopt;
            std::vector<Expr> cofactors;
            for (const Expr& t : terms) {
                std::vector<Expr> fs = factors_of(t);
                // Every factor left in common was found in each term's factor list, so each find
                // here locates it.
                for (const Expr& c : common) fs.erase(std::find(fs.begin(), fs.end(), c));
                cofactors.push_back(fs.empty() ? make_small_integer(ctx_, 1) : make_mul(ctx_, fs));
            }
            std::vector<Expr> product = common;
            product.push_back(simplify(make_add(ctx_, cofactors)));
            const Expr rewritten = make_mul_node(ctx_, product);
            return limit_product(rewritten);
        }))
        return r;

    // A dominant term A: e = A*(1 + sum B/A) when every B/A has a finite limit.
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // Example: x^2 - x at +inf with A = x^2: -x/x^2 tends to 0, s = 1, and the sum is
            // +inf. For x - x^2 the term x fails, since -x^2/x is infinite; A = -x^2 then gives
            // -inf. A term with a finite or missing limit is never taken as A.
            std::vector<std::optional<LimitValue>> ls;
            for (const Expr& t : terms) ls.push_back(limit(t));
            for (std::size_t a = 0; a < terms.size(); ++a) {
                if (!ls[a] || ls[a]->is_finite()) continue;
                std::vector<Expr> ratios{make_small_integer(ctx_, 1)};
                bool dominated = true;
                for (std::size_t b = 0; b < terms.size() && dominated; ++b) {
                    if (b == a) continue;
                    const std::optional<LimitValue> q = limit(simplify(make_div(ctx_, terms[b], terms[a])));
                    if (!q || !q->is_finite())
                        dominated = false;
                    else
                        ratios.push_back(q->value);
                }
                if (!dominated) continue;
                const Expr s = simplify(make_add(ctx_, ratios));
                const std::optional<int> sign = value_sign(s);
                // The limit is A's infinity times the sign of s = 1 + the sum of the ratio limits.
                if (sign && *sign != 0) return infinite(ls[a]->inf * *sign);
                // An undecided sign ends the whole rule, without trying other terms as A.
                if (!sign) return std::nullopt;
                // The leading parts cancel: A*(1 + sum B/A), an inf*0 product.
                std::vector<Expr> cofactor{make_small_integer(ctx_, 1)};
                for (std::size_t b = 0; b < terms.size(); ++b)
                    if (b != a) cofactor.push_back(simplify(make_div(ctx_, terms[b], terms[a])));
                return limit_product(make_mul_node(ctx_, {terms[a], simplify(make_add(ctx_, cofactor))}));
            }
            return std::nullopt;
        }))
        return r;

    // At +inf the point can first be moved to 0; reciprocal_point refuses at 0.
    if (auto r = guarded([&] { return reciprocal_point(e); })) return r;

    // One denominator for all terms: sum N_i/D_i = (sum N_i*prod_{j!=i} D_j)/prod D_j.
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // tan, sec and the like first become sin/cos quotients so that their denominators
            // show. Without a shared denominator, each term is split into N/D (a term without one
            // takes D = 1) and the terms are cross-multiplied. Example at 0+: 1/x - 1/sin(x)
            // becomes (sin(x) - x)/(x*sin(x)), which tends to 0.
            const Expr g = rewrite_reciprocal_trig(ctx_, e);
            if (auto shared = factor_common_denominator(ctx_, g))
                return limit_quotient(simplify(shared->first), simplify(shared->second));
            std::vector<Expr> nums, dens;
            bool any = false;
            for (const Expr& t : terms_of(g)) {
                if (auto nd = split_numerator_denominator(ctx_, t)) {
                    nums.push_back(nd->first);
                    dens.push_back(nd->second);
                    any = true;
                } else {
                    nums.push_back(t);
                    dens.push_back(make_small_integer(ctx_, 1));
                }
            }
            // No term has a denominator, so the rule has nothing to combine.
            if (!any) return std::nullopt;
            std::vector<Expr> sum;
            for (std::size_t i = 0; i < nums.size(); ++i) {
                std::vector<Expr> product{nums[i]};
                for (std::size_t j = 0; j < dens.size(); ++j)
                    if (j != i) product.push_back(dens[j]);
                sum.push_back(make_mul(ctx_, product));
            }
            return limit_quotient(simplify(make_add(ctx_, sum)), simplify(make_mul(ctx_, dens)));
        }))
        return r;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Products and quotients

std::optional<LimitValue> LimitSolver::limit_product(const Expr& e) {
    // Factors free of var are pulled out as one constant c, and the rest is taken alone. Example:
    // -2*x at +inf gives c = -2 and +inf, so -inf. A finite rest gives c times its value. An
    // infinite rest needs a decided nonzero sign of c, so 0 times +inf, or an undecided c, decides
    // nothing here.
    std::vector<Expr> constants, variable;
    for (const Expr& f : e.operands()) (is_free_of_variable(f, var_) ? constants : variable).push_back(f);
    if (!constants.empty() && !variable.empty()) {
        const Expr c = simplify(make_mul(ctx_, constants));
        const Expr rest = variable.size() == 1 ? variable.front() : make_mul(ctx_, variable);
        const std::optional<LimitValue> l = limit(rest);
        if (!l) return std::nullopt;
        if (l->is_finite()) return finite(simplify(make_mul(ctx_, {c, l->value})));
        const std::optional<int> s = value_sign(c);
        if (!s || *s == 0) return std::nullopt;
        return infinite(l->inf * *s);
    }
    // Otherwise every factor's limit is read. Infinities multiply into inf_sign, finite values are
    // kept, and each value is classed as zero, nonzero or undecided.
    std::vector<Expr> values;
    int inf_sign = 1;
    bool has_inf = false, has_zero = false, undecided_zero = false, unknown = false, unknown_bounded = true;
    for (const Expr& f : e.operands()) {
        const std::optional<LimitValue> l = limit(f);
        if (!l) {
            unknown = true;
            unknown_bounded = unknown_bounded && is_bounded(f, var_);
            continue;
        }
        if (!l->is_finite()) {
            has_inf = true;
            inf_sign *= l->inf;
            continue;
        }
        values.push_back(l->value);
        const int z = value_is_zero(l->value);
        if (z == 1) has_zero = true;
        if (z == -1) undecided_zero = true;
    }
    // Example: x*sin(1/x) at 0+ has x -> 0 and a bounded factor without a limit, so the product is
    // 0.
    if (unknown) {
        // A bounded factor without a limit times factors tending to 0.
        if (unknown_bounded && has_zero && !has_inf) return finite(make_small_integer(ctx_, 0));
        return resolve_product(e);
    }
    // 0*inf is an indeterminate form and is left to resolve_product.
    if (has_inf && has_zero) return resolve_product(e);
    if (has_inf) {
        // An infinite product needs the signs of all finite factors; a factor whose zero-ness or
        // sign is undecided stops it.
        if (undecided_zero) return std::nullopt;
        for (const Expr& v : values) {
            const std::optional<int> s = value_sign(v);
            if (!s || *s == 0) return std::nullopt;
            inf_sign *= *s;
        }
        return infinite(inf_sign);
    }
    // With no infinity, the limit is the product of the values, zero included.
    return finite(simplify(make_mul(ctx_, values)));
}

// The order is: rational function, split into a quotient, common integer exponent, change of point
// to 0, conjugates of roots, 0*inf as a quotient, logarithm. Each runs under guarded, and the
// first decided answer wins.
std::optional<LimitValue> LimitSolver::resolve_product(const Expr& e) {
    if (rewrite_depth_ >= kMaxRewriteDepth) return std::nullopt;
    DepthGuard depth(rewrite_depth_);
    if (auto r = guarded([&] { return rational_limit(e); })) return r;
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // A product with a factor of negative number exponent becomes N/D for limit_quotient.
            if (auto nd = split_numerator_denominator(ctx_, e)) return limit_quotient(nd->first, nd->second);
            return std::nullopt;
        }))
        return r;
    // Powers with a common exponent: a^(k*g)*b^(m*g) = (a^k*b^m)^g.
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // Every variable factor must be a power with an integer exponent; g is their gcd,
            // starting from gcd(0, k) = |k|. Example: x^4*(x + 1)^-2 has g = 2 and becomes (x^2*(x
            // + 1)^-1)^2, so the power rules decide it from the base's limit.
            mpz_class g = 0;
            for (const Expr& f : e.operands()) {
                if (is_free_of_variable(f, var_)) continue;
                if (!f.is_pow() || !f.operand(1).is_integer()) return std::nullopt;
                g = gcd(g, f.operand(1).integer_value());
            }
            if (g < 2) return std::nullopt;
            std::vector<Expr> inner;
            std::vector<Expr> constants;
            for (const Expr& f : e.operands()) {
                if (is_free_of_variable(f, var_)) {
                    constants.push_back(f);
                    continue;
                }
                // The division is exact, since g divides every exponent.
                const mpz_class k = f.operand(1).integer_value() / g;
                inner.push_back(make_pow(ctx_, f.operand(0), make_integer_node(ctx_, k)));
            }
            const Expr base = simplify(make_mul(ctx_, inner));
            constants.push_back(make_pow_node(ctx_, base, make_integer_node(ctx_, g)));
            const Expr rewritten = constants.size() == 1 ? constants.front() : make_mul_node(ctx_, constants);
            // Without constant factors the rewrite is a single power, so it goes to limit_power.
            return rewritten.is_pow() ? limit_power(rewritten) : limit_product(rewritten);
        }))
        return r;
    if (auto r = guarded([&] { return reciprocal_point(e); })) return r;
    // A factor A + B holding a square root as (A^2 - B^2)*(A - B)^-1.
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // Each two-term factor holding a square root is replaced by its conjugate quotient,
            // and the other factors are kept. Without any such factor the rule gives nothing.
            std::vector<Expr> factors;
            bool changed = false;
            for (const Expr& f : e.operands()) {
                if (f.is_add() && f.operand_count() == 2 && contains_half_power(f)) {
                    const Expr& a = f.operand(0);
                    const Expr& b = f.operand(1);
                    const Expr two = make_small_integer(ctx_, 2);
                    factors.push_back(simplify(expand_and_collect(
                        ctx_, make_sub(ctx_, make_pow(ctx_, a, two), make_pow(ctx_, b, two)), kConjugateTermLimit)));
                    factors.push_back(make_pow(ctx_, simplify(make_sub(ctx_, a, b)), make_small_integer(ctx_, -1)));
                    changed = true;
                } else {
                    factors.push_back(f);
                }
            }
            if (!changed) return std::nullopt;
            return limit_product(make_mul_node(ctx_, factors));
        }))
        return r;
    // 0*inf without a denominator: W/(1/Z), then Z/(1/W).
    if (auto r = guarded([&]() -> std::optional<LimitValue> {
            // Factors tending to 0 form Z and the others form W. Example at 0+: x*log(x) has Z = x
            // and W = log(x). W is no rational function, so the quotient is log(x)/x^-1, an
            // inf/inf that L'Hopital's rule turns into -x, with limit 0.
            std::vector<Expr> zeros, others;
            for (const Expr& f : e.operands()) {
                const std::optional<LimitValue> l = limit(f);
                if (l && l->is_finite() && value_is_zero(l->value) == 1)
                    zeros.push_back(f);
                else
                    others.push_back(f);
            }
            if (zeros.empty() || others.empty()) return std::nullopt;
            const Expr z = zeros.size() == 1 ? zeros.front() : make_mul(ctx_, zeros);
            const Expr w = others.size() == 1 ? others.front() : make_mul(ctx_, others);
            const Expr minus_one = make_small_integer(ctx_, -1);
            // The simpler reciprocal goes below: 1/x^k rather than 1/log(...).
            const bool w_rational = to_rational_function(w, var_).has_value();
            const Expr a = w_rational ? z : w;
            const Expr b = w_rational ? w : z;
            if (auto q = limit_quotient(a, simplify(make_pow(ctx_, b, minus_one)))) return q;
            // When the first arrangement is undecided, the other one is tried.
            return limit_quotient(b, simplify(make_pow(ctx_, a, minus_one)));
        }))
        return r;
    // The last resort is the limit of the product's logarithm.
    return guarded([&] { return log_route(e); });
}

// Example: 1/x at 0+ has numerator 1 and a denominator tending to 0 from above, so +inf; 1/(-x)
// gives -inf. A finite numerator over an infinite denominator gives 0. 0/0 and inf/inf go to
// resolve_quotient, inf/inf with the product of the two infinity signs.
std::optional<LimitValue> LimitSolver::limit_quotient(const Expr& num, const Expr& den) {
    const std::optional<LimitValue> ln = limit(num);
    const std::optional<LimitValue> ld = limit(den);
    // With TOVALIX_DEBUG_LIM set, each quotient and the limits of its parts are printed to stderr.
    if (limit_trace_on()) {
        auto text = [](const std::optional<LimitValue>& l) -> std::string {
            if (!l) return "?";
            if (l->inf > 0) return "inf";
            if (l->inf < 0) return "-inf";
            return expr_to_string(l->value);
        };
        std::fprintf(stderr, "QUOT num=%s den=%s nv=%s dv=%s\n", expr_to_string(num).c_str(),
                     expr_to_string(den).c_str(), text(ln).c_str(), text(ld).c_str());
    }
    // Without the limits of both parts nothing is decided.
    if (!ln || !ld) return std::nullopt;
    if (ld->is_finite()) {
        const int dz = value_is_zero(ld->value);
        if (dz == 0) {
            if (ln->is_finite()) return finite(simplify(make_div(ctx_, ln->value, ld->value)));
            const std::optional<int> s = value_sign(ld->value);
            if (!s || *s == 0) return std::nullopt;
            return infinite(ln->inf * *s);
        }
        // An undecided zero in the denominator decides nothing.
        if (dz == -1) return std::nullopt;
        if (!ln->is_finite()) {
            // An infinite numerator over a vanishing denominator: the side from which the
            // denominator reaches 0 sets the sign.
            const std::optional<int> sd = side_sign(den);
            if (!sd) return std::nullopt;
            return infinite(ln->inf * *sd);
        }
        const int nz = value_is_zero(ln->value);
        if (nz == 1) return resolve_quotient(num, den, 0);
        if (nz == -1) return std::nullopt;
        const std::optional<int> sn = value_sign(ln->value);
        const std::optional<int> sd = side_sign(den);
        if (!sn || !sd || *sn == 0) return std::nullopt;
        return infinite(*sn * *sd);
    }
    if (ln->is_finite()) return finite(make_small_integer(ctx_, 0));
    return resolve_quotient(num, den, ln->inf * ld->inf);
}

// num_inf is 0 for 0/0 and the product of the part signs for inf/inf. The order is: rational
// function; division by a dominant denominator term (inf/inf only); change of point to 0;
// logarithm for inf/inf or exponentials; Taylor series for 0/0 at 0; L'Hopital's rule; and finally
// the logarithm for a 0/0 without exponentials.
std::optional<LimitValue> LimitSolver::resolve_quotient(const Expr& num, const Expr& den, int num_inf) {
    if (rewrite_depth_ >= kMaxRewriteDepth) return std::nullopt;
    DepthGuard depth(rewrite_depth_);
    const Expr q = make_div(ctx_, num, den);
    if (auto r = guarded([&] { return rational_limit(q); })) return r;
    if (num_inf != 0 && den.is_add())
        if (auto r = guarded([&]() -> std::optional<LimitValue> {
                // N/D = (N/A)/(D/A) with A the term of D that dominates the others.
                for (const Expr& a : den.operands()) {
                    // Example: (x + sin(x))/(x + log(x)) at +inf has A = x, since log(x)/x tends
                    // to 0. Dividing both parts by x and expanding gives (1 + sin(x)/x)/(1 +
                    // log(x)/x), which tends to 1.
                    const std::optional<LimitValue> la = limit(a);
                    if (!la || la->is_finite()) continue;
                    bool dominates = true;
                    for (const Expr& b : den.operands()) {
                        if (b == a) continue;
                        const std::optional<LimitValue> q = limit(simplify(make_div(ctx_, b, a)));
                        dominates = dominates && q && q->is_finite();
                        if (!dominates) break;
                    }
                    if (!dominates) continue;
                    const Expr n = simplify(expand_and_collect(ctx_, make_div(ctx_, num, a), kConjugateTermLimit));
                    const Expr d = simplify(expand_and_collect(ctx_, make_div(ctx_, den, a), kConjugateTermLimit));
                    return limit_quotient(n, d);
                }
                return std::nullopt;
            }))
            return r;
    if (auto r = guarded([&] { return reciprocal_point(simplify(q)); })) return r;
    // Exponentials compare best through their logarithms; L'Hopital's rule
    // only reproduces them.
    if (num_inf != 0 || has_exponential(q, var_))
        if (auto r = guarded([&] { return log_route(q); })) return r;
    if (num_inf == 0 && !at_infinity_)
        if (auto r = guarded([&] { return series_quotient(num, den); })) return r;
    if (auto r = guarded([&] { return lhopital(num, den); })) return r;
    if (num_inf == 0 && !has_exponential(q, var_))
        if (auto r = guarded([&] { return log_route(q); })) return r;
    return std::nullopt;
}

// At +inf: the limit of e(1/x) as x -> 0+, where Taylor expansions work.
std::optional<LimitValue> LimitSolver::reciprocal_point(const Expr& e) {
    // Works only at +inf, and only while rewrite_depth_ is at most kMaxReciprocalDepth. x is
    // replaced by x^-1 under the same name, and a new solver at 0+ with the same L'Hopital depth
    // solves e(1/x). It inherits rewrite_depth_, so nested rewritings stay within the same depth
    // bounds.
    if (!at_infinity_ || rewrite_depth_ > kMaxReciprocalDepth) return std::nullopt;
    const Expr g = simplify(substitute_variable(ctx_, e, var_, make_pow(ctx_, x_, make_small_integer(ctx_, -1))));
    LimitSolver at_zero(ctx_, var_, false, max_lhopital_depth_);
    at_zero.rewrite_depth_ = rewrite_depth_;
    return at_zero.limit(g);
}

// Works on the dense form, where a zero numerator gives 0. Example at +inf: (2x^2 + 1)/(x^2 - 3)
// has equal sizes, so the limit is 2. x^3/x^2 has the larger numerator with lead 1, so +inf.
std::optional<LimitValue> LimitSolver::rational_limit(const Expr& e) {
    const std::optional<RationalFunction> r = to_rational_function(e, var_);
    if (!r || r->den.empty()) return std::nullopt;
    if (r->num.empty()) return finite(make_small_integer(ctx_, 0));
    if (at_infinity_) {
        const std::size_t dn = r->num.size(), dd = r->den.size();
        const Rational lead = r->num.back() / r->den.back();
        if (dn < dd) return finite(make_small_integer(ctx_, 0));
        if (dn == dd) return finite(make_number_node(ctx_, lead));
        return infinite(lead.sign());
    }
    // At 0+ the lowest nonzero coefficients decide, and x^k > 0 there. Example: (x + 1)/x^2 has vn
    // = 0, vd = 2 and low = 1, so +inf; 3x^2/(x^2 + x) has vn = 2 and vd = 1, so 0. The loops stop
    // because a nonempty trimmed vector ends in a nonzero coefficient.
    std::size_t vn = 0, vd = 0;
    while (r->num[vn].is_zero()) ++vn;
    while (r->den[vd].is_zero()) ++vd;
    const Rational low = r->num[vn] / r->den[vd];
    if (vn > vd) return finite(make_small_integer(ctx_, 0));
    if (vn == vd) return finite(make_number_node(ctx_, low));
    return infinite(low.sign());
}

std::optional<LimitValue> LimitSolver::lhopital(const Expr& num, const Expr& den) {
    // lhopital_budget_ is shared by every call on this solver and is only ever decremented.
    // lhopital_depth_ bounds only the nesting.
    if (lhopital_depth_ >= max_lhopital_depth_ || lhopital_budget_ <= 0) return std::nullopt;
    --lhopital_budget_;
    DepthGuard depth(lhopital_depth_);
    const Expr dn = simplify(differentiate(ctx_, num, var_));
    const Expr dd = simplify(differentiate(ctx_, den, var_));
    // Example: parts of 30 nodes together allow derivatives of up to max(4*30, 120) = 120 nodes;
    // larger derivatives end the rule.
    const std::size_t before = expr_size(num, 1 << 20) + expr_size(den, 1 << 20);
    const std::size_t bound = std::max(kLhopitalGrowth * before, kLhopitalMinSize);
    if (expr_size(dn, bound) + expr_size(dd, bound) > bound) return std::nullopt;
    if (limit_trace_on())
        std::fprintf(stderr, "  LH dnum=%s dden=%s\n", expr_to_string(dn).c_str(), expr_to_string(dd).c_str());
    // A zero derivative of the denominator cannot be divided by.
    if (is_zero_number(dd)) return std::nullopt;
    // The rule needs D' != 0 near the point: a sign that holds there.
    const std::optional<int> s = side_sign(dd);
    if (!s || *s == 0) return std::nullopt;
    // The simplified quotient is tried first. Failing that, the derivatives go through
    // limit_quotient, which can apply the rule again up to max_lhopital_depth_.
    const Expr q = simplify(make_div(ctx_, dn, dd));
    if (auto r = limit(q)) return r;
    return limit_quotient(dn, dd);
}

// The lowest term c*x^k of the Taylor expansion of e about 0 up to the order
// whose coefficient c is decided nonzero; nothing when the terms up to the
// order vanish or one's zero-ness is undecided.
std::optional<std::pair<long, Expr>> LimitSolver::lowest_series_term(const Expr& e, unsigned order) {
    // Terms are read as c*x^k with any machine-size integer k, negative ones included. O(...)
    // terms are skipped, and any other factor holding x fails the whole reading. After sorting by
    // k, the first coefficient decided nonzero wins; an undecided one before it ends the search.
    const Expr s = series_expand(ctx_, e, var_, Rational(0), order);
    std::vector<std::pair<long, Expr>> terms;
    for (const Expr& t : terms_of(s)) {
        if (t.is_function() && t.name() == fn::O) continue;
        long k = 0;
        std::vector<Expr> coefficient;
        for (const Expr& f : factors_of(t)) {
            if (f == x_) {
                k += 1;
            } else if (f.is_pow() && f.operand(0) == x_ && f.operand(1).is_integer() &&
                       f.operand(1).integer_value().fits_slong_p()) {
                k += f.operand(1).integer_value().get_si();
            } else if (is_free_of_variable(f, var_)) {
                coefficient.push_back(f);
            } else {
                return std::nullopt;
            }
        }
        terms.emplace_back(k, simplify(make_mul(ctx_, coefficient)));
    }
    std::sort(terms.begin(), terms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [k, c] : terms) {
        const int z = value_is_zero(c);
        if (z == -1) return std::nullopt;
        if (z == 0) return std::make_pair(k, c);
    }
    return std::nullopt;
}

// A 0/0 quotient at 0 from the lowest terms of the Taylor expansions of its
// parts, at growing orders: x^kN*cN/(x^kD*cD).
std::optional<LimitValue> LimitSolver::series_quotient(const Expr& num, const Expr& den) {
    // Each order up to kMaxSeriesOrder expands both parts again; an order at which either part has
    // no decided nonzero term moves on to the next. Example: (1 - cos(x))/x^2 has lowest terms
    // (1/2)*x^2 and x^2, equal powers, so the limit is 1/2. A lower numerator power gives an
    // infinity signed by the ratio, since x^k > 0 near 0+.
    for (unsigned order = 1; order <= kMaxSeriesOrder; ++order) {
        check_wall_clock_limit();
        const auto n = lowest_series_term(num, order);
        const auto d = lowest_series_term(den, order);
        if (!n || !d) continue;
        const Expr ratio = simplify(make_div(ctx_, n->second, d->second));
        if (n->first > d->first) return finite(make_small_integer(ctx_, 0));
        if (n->first == d->first) return finite(ratio);
        const std::optional<int> s = value_sign(ratio);
        if (!s || *s == 0) return std::nullopt;
        return infinite(*s);
    }
    return std::nullopt;
}

// log(e) for an e that is positive near the point, with products, powers and
// exponentials taken apart so that their growths can be compared as a sum.
std::optional<Expr> LimitSolver::log_of_positive(const Expr& e, int depth) {
    // Recursion depth is capped at 8. Each factor of a product must be positive on its own, so a
    // product of two negative factors is refused. A power needs a positive base even for an
    // integer exponent. exp(u) gives u directly, and sqrt(u) gives log(u)/2.
    if (depth > 8) return std::nullopt;
    if (is_free_of_variable(e, var_)) {
        if (value_sign(e).value_or(0) <= 0) return std::nullopt;
        return make_function_call(ctx_, fn::log, {e});
    }
    if (e.is_mul()) {
        std::vector<Expr> terms;
        for (const Expr& f : e.operands()) {
            std::optional<Expr> l = log_of_positive(f, depth + 1);
            if (!l) return std::nullopt;
            terms.push_back(*l);
        }
        return make_add(ctx_, terms);
    }
    if (e.is_pow() && e.operand_count() == 2) {
        std::optional<Expr> l = log_of_positive(e.operand(0), depth + 1);
        if (!l) return std::nullopt;
        return make_mul(ctx_, {e.operand(1), *l});
    }
    if (is_call(e, fn::exp)) return e.operand(0);
    if (is_call(e, fn::sqrt)) {
        std::optional<Expr> l = log_of_positive(e.operand(0), depth + 1);
        if (!l) return std::nullopt;
        return make_mul(ctx_, {make_number_node(ctx_, Rational(1, 2)), *l});
    }
    if (side_sign(e).value_or(0) <= 0) return std::nullopt;
    return make_function_call(ctx_, fn::log, {e});
}

std::optional<LimitValue> LimitSolver::log_route(const Expr& e) {
    // A negative e is negated first and its sign restored at the end. Example: x^2*exp(-x) at +inf
    // has logarithm 2*log(x) - x, which tends to -inf, so the limit is 0. A logarithm tending to
    // +inf gives an infinity of e's sign; a finite limit m gives exp(m) with e's sign.
    int sign = 1;
    Expr target = e;
    std::optional<int> s = side_sign(e);
    if (!s || *s == 0) return std::nullopt;
    if (*s < 0) {
        sign = -1;
        target = simplify(make_neg(ctx_, e));
    }
    const std::optional<Expr> l = log_of_positive(target, 0);
    if (!l) return std::nullopt;
    const Expr logged = simplify(*l);
    std::optional<LimitValue> m = limit(logged);
    if (!m) return std::nullopt;
    if (m->inf > 0) return infinite(sign);
    if (m->inf < 0) return finite(make_small_integer(ctx_, 0));
    Expr v = simplify(make_function_call(ctx_, fn::exp, {m->value}));
    if (sign < 0) v = simplify(make_neg(ctx_, v));
    return finite(v);
}

// ---------------------------------------------------------------------------
// Powers

std::optional<LimitValue> LimitSolver::limit_exp_of(const Expr& exponent) {
    // exp at the exponent's limit: +inf gives +inf, -inf gives 0, and a finite m gives exp(m).
    const std::optional<LimitValue> m = limit(simplify(exponent));
    if (!m) return std::nullopt;
    if (m->inf > 0) return infinite(1);
    if (m->inf < 0) return finite(make_small_integer(ctx_, 0));
    return finite(simplify(make_function_call(ctx_, fn::exp, {m->value})));
}

// A constant exponent goes to power_of_limit with the base's limit. For a variable exponent, x^x
// at 0+ has a positive base, becomes exp(x*log(x)), and x*log(x) tends to 0, so the limit is
// exp(0).
std::optional<LimitValue> LimitSolver::limit_power(const Expr& e) {
    const Expr& b = e.operand(0);
    const Expr& c = e.operand(1);
    if (is_free_of_variable(c, var_)) {
        const std::optional<LimitValue> lb = limit(b);
        if (!lb) return std::nullopt;
        return power_of_limit(b, *lb, c);
    }
    // b^c = exp(c*log(b)) for b > 0 near the point.
    if (is_free_of_variable(b, var_)) {
        // A constant base is checked by its value, a variable base by its sign near the point; a
        // base not decided positive is refused.
        if (value_sign(b).value_or(0) <= 0) return std::nullopt;
    } else if (side_sign(b).value_or(0) <= 0) {
        return std::nullopt;
    }
    return limit_exp_of(make_mul(ctx_, {c, make_function_call(ctx_, fn::log, {b})}));
}

std::optional<LimitValue> LimitSolver::power_of_limit(const Expr& base, const LimitValue& lb, const Expr& c) {
    // Only a number exponent is classed as integer or odd; a symbolic exponent has only its sign,
    // if that is decided.
    std::optional<int> exponent_sign;
    bool integer = false, odd = false;
    if (c.is_number()) {
        const Rational k = expr_numeric_value(c);
        exponent_sign = k.sign();
        integer = k.is_integer();
        odd = integer && mpz_odd_p(k.numerator().get_mpz_t());
    } else {
        exponent_sign = value_sign(c);
    }
    if (lb.is_finite()) {
        const int z = value_is_zero(lb.value);
        if (z == -1) return std::nullopt;
        if (z == 0) {
            // Away from 0 the power is continuous for integer exponents and for a
            // positive base (or a base with free symbols, taken generically).
            if (!integer) {
                const std::optional<int> s = value_sign(lb.value);
                if (s && *s < 0) return std::nullopt;
                if (!s && !has_free_symbols(lb.value)) return std::nullopt;
            }
            return finite(simplify(make_pow(ctx_, lb.value, c)));
        }
        // The base tends to 0, so the exponent's sign and the side of the base decide. Examples at
        // 0+: x^-1 gives +inf, (-x)^-1 gives -inf (odd exponent, negative side), (-x)^-2 gives
        // +inf, and x^2 gives 0. A non-integer power of a negative base is refused.
        if (!exponent_sign || *exponent_sign == 0) return std::nullopt;
        const std::optional<int> sb = side_sign(base);
        if (!sb) return std::nullopt;
        if (!integer && *sb < 0) return std::nullopt;
        if (*exponent_sign > 0) return finite(make_small_integer(ctx_, 0));
        return infinite(*sb < 0 && odd ? -1 : 1);
    }
    // Infinite base: a negative exponent gives 0 and a positive one gives an infinity, negative
    // only for -inf to an odd power. -inf to a non-integer or symbolic power is refused.
    if (!exponent_sign || *exponent_sign == 0) return std::nullopt;
    if (lb.inf < 0 && !integer) return std::nullopt;
    if (*exponent_sign < 0) return finite(make_small_integer(ctx_, 0));
    return infinite(lb.inf < 0 && odd ? -1 : 1);
}

// ---------------------------------------------------------------------------
// Functions

std::optional<LimitValue> LimitSolver::limit_function(const Expr& e) {
    // Only functions of one argument are handled.
    if (e.operand_count() != 1) return std::nullopt;
    const std::string& name = e.name();
    const Expr& u = e.operand(0);
    auto call = [&](const char* f, const Expr& arg) { return make_function_call(ctx_, f, {arg}); };
    const Expr one = make_small_integer(ctx_, 1);

    // Quotients of sin and cos (sinh and cosh): their poles are the zeros of a denominator.
    if (name == fn::tan) return limit_quotient(call(fn::sin, u), call(fn::cos, u));
    if (name == fn::cot) return limit_quotient(call(fn::cos, u), call(fn::sin, u));
    if (name == fn::sec) return limit_quotient(one, call(fn::cos, u));
    if (name == fn::csc) return limit_quotient(one, call(fn::sin, u));
    if (name == fn::coth) return limit_quotient(call(fn::cosh, u), call(fn::sinh, u));
    if (name == fn::sech) return limit_quotient(one, call(fn::cosh, u));
    if (name == fn::csch) return limit_quotient(one, call(fn::sinh, u));
    // log2 and log10 become log(u) over the constant log(2) or log(10).
    if (name == fn::log2 || name == fn::log10) {
        const Expr base = make_small_integer(ctx_, name == fn::log2 ? 2 : 10);
        return limit_quotient(call(fn::log, u), call(fn::log, base));
    }

    const std::optional<LimitValue> lu = limit(u);
    if (!lu) return std::nullopt;
    const Expr zero = make_small_integer(ctx_, 0);
    const Expr half_pi = make_mul(ctx_, {make_number_node(ctx_, Rational(1, 2)), make_pi(ctx_)});
    auto at = [&](const Expr& v) { return finite(simplify(make_function_call(ctx_, name, {v}))); };

    // Values at an infinite argument: atan gives ±Pi/2, Erfc gives 0 or 2, and Ei at -inf gives 0.
    // log or sqrt at -inf give nothing, as does any function not listed here.
    if (!lu->is_finite()) {
        const bool p = lu->inf > 0;
        if (name == fn::exp) return p ? infinite(1) : finite(zero);
        if (name == fn::log || name == fn::sqrt) return p ? std::optional<LimitValue>(infinite(1)) : std::nullopt;
        if (name == fn::atan) return finite(p ? half_pi : simplify(make_neg(ctx_, half_pi)));
        if (name == fn::acot) return finite(zero);
        if (name == fn::tanh || name == fn::Erf) return finite(make_small_integer(ctx_, p ? 1 : -1));
        if (name == fn::sign || name == fn::Sign) return finite(make_small_integer(ctx_, p ? 1 : -1));
        if (name == fn::Heaviside) return finite(make_small_integer(ctx_, p ? 1 : 0));
        if (name == fn::Erfc) return finite(make_small_integer(ctx_, p ? 0 : 2));
        if (name == fn::sinh || name == fn::asinh || name == fn::floor || name == fn::ceil || name == fn::round)
            return infinite(p ? 1 : -1);
        if (name == fn::cosh || name == fn::abs) return infinite(1);
        if (name == fn::acosh || name == fn::Gamma || name == fn::LambertW || name == fn::Ei)
            return p ? std::optional<LimitValue>(infinite(1))
                     : (name == fn::Ei ? std::optional<LimitValue>(finite(zero)) : std::nullopt);
        if (name == fn::Si) return finite(p ? half_pi : simplify(make_neg(ctx_, half_pi)));
        if (name == fn::Ci) return p ? std::optional<LimitValue>(finite(zero)) : std::nullopt;
        return std::nullopt;
    }

    // Functions continuous on the whole real line take their value at the argument's limit.
    const Expr& v = lu->value;
    // Continuous on the whole real line.
    static const char* const kEverywhere[] = {fn::exp,  fn::sin, fn::cos, fn::atan, fn::sinh, fn::cosh, fn::tanh,  fn::asinh,
                                              fn::Erf,  fn::Erfc, fn::Erfi, fn::abs, fn::Si,   fn::Shi, fn::AiryAi, fn::AiryBi};
    for (const char* f : kEverywhere)
        if (name == f) return at(v);

    // z, sv and generic are shared by the remaining cases.
    const int z = value_is_zero(v);
    const std::optional<int> sv = value_sign(v);
    const bool generic = has_free_symbols(v);
    // When the argument tends to 0, log and sqrt need it to approach from above; log then tends to
    // -inf and sqrt to 0. A positive limit, or a nonzero symbolic one, gives the value.
    if (name == fn::log || name == fn::sqrt) {
        if (z == 1) {
            if (side_sign(u).value_or(0) <= 0) return std::nullopt;
            return name == fn::log ? infinite(-1) : finite(zero);
        }
        if ((sv && *sv > 0) || (z == 0 && generic)) return at(v);
        return std::nullopt;
    }
    // A nonzero limit gives its own sign. A limit of 0 takes the side from which u reaches it.
    // Heaviside maps -1 to 0.
    if (name == fn::sign || name == fn::Sign || name == fn::Heaviside) {
        std::optional<int> s = sv;
        if (z == 1) s = side_sign(u);
        if (!s || *s == 0) return std::nullopt;
        if (name == fn::Heaviside) return finite(make_small_integer(ctx_, *s > 0 ? 1 : 0));
        return finite(make_small_integer(ctx_, *s));
    }
    // Example: at the limit 5/2, floor gives 2 and ceil gives 3 through exact GMP division. At an
    // integer limit the side of u - v decides: floor(1 - x) at 0+ has u - v = -x, side -1, so 0. A
    // difference that simplifies to 0 has side 0 and keeps the integer.
    if (name == fn::floor || name == fn::ceil) {
        if (!v.is_number()) return std::nullopt;
        const Rational r = expr_numeric_value(v);
        if (!r.is_integer()) {
            mpz_class q;
            if (name == fn::floor)
                mpz_fdiv_q(q.get_mpz_t(), r.numerator().get_mpz_t(), r.denominator().get_mpz_t());
            else
                mpz_cdiv_q(q.get_mpz_t(), r.numerator().get_mpz_t(), r.denominator().get_mpz_t());
            return finite(make_integer_node(ctx_, q));
        }
        const std::optional<int> s = side_sign(simplify(make_sub(ctx_, u, v)));
        if (!s) {
            // u equal to its limit near the point (no side): the value itself.
            return std::nullopt;
        }
        Rational out = r;
        if (name == fn::floor && *s < 0) out -= Rational(1);
        if (name == fn::ceil && *s > 0) out += Rational(1);
        return finite(make_number_node(ctx_, out));
    }
    if (generic && z == 0) {
        // A symbolic point: the functions below are continuous at a generic value.
        static const char* const kGeneric[] = {fn::asin, fn::acos, fn::atanh, fn::acosh, fn::acot, fn::Gamma, fn::LambertW,
                                               fn::Ei,   fn::Ci,   fn::Chi};
        for (const char* f : kGeneric)
            if (name == f) return at(v);
        return std::nullopt;
    }
    // The remaining checks need the sign of the limit.
    if (!sv) return std::nullopt;
    // Domains and poles of the remaining functions, from MPFR signs.
    auto inside = [&](const Expr& lo_minus_v, const Expr& v_minus_hi) {
        return value_sign(simplify(lo_minus_v)).value_or(1) < 0 && value_sign(simplify(v_minus_hi)).value_or(1) < 0;
    };
    if (name == fn::asin || name == fn::acos || name == fn::atanh) {
        if (inside(make_sub(ctx_, make_small_integer(ctx_, -1), v), make_sub(ctx_, v, one))) return at(v);
        return std::nullopt;
    }
    // acosh needs a limit strictly above 1.
    if (name == fn::acosh) {
        if (value_sign(simplify(make_sub(ctx_, v, one))).value_or(0) > 0) return at(v);
        return std::nullopt;
    }
    if (name == fn::acot || name == fn::Ei) {
        if (*sv != 0) return at(v);
        return std::nullopt;
    }
    if (name == fn::Ci || name == fn::Chi || name == fn::LambertW) {
        if (*sv > 0) return at(v);
        return std::nullopt;
    }
    // Positive limits are continuity points, and non-positive integers are poles and are refused.
    // Other numbers give the value; a symbolic non-positive limit is refused.
    if (name == fn::Gamma) {
        if (*sv > 0) return at(v);
        if (v.is_number() && expr_numeric_value(v).is_integer()) return std::nullopt;
        if (v.is_number()) return at(v);
        return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Signs near the point

std::optional<int> LimitSolver::side_sign(const Expr& e) { return side_sign_depth(e, 0); }

// The sign of e on an interval next to the point. Var-free parts use value_sign, and x itself is
// positive both near 0+ and at +inf. Results, failures included, are memoised per expression.
// sign_active_ breaks cycles, and Release removes e from it on every exit.
std::optional<int> LimitSolver::side_sign_depth(const Expr& e, int depth) {
    check_wall_clock_limit();
    if (is_free_of_variable(e, var_)) return value_sign(e);
    if (e == x_) return 1;
    if (auto hit = sign_memo_.find(e); hit != sign_memo_.end()) return hit->second;
    if (sign_active_.count(e)) return std::nullopt;
    sign_active_.insert(e);
    struct Release {
        std::unordered_set<Expr, ExprHasher>& set;
        const Expr& e;
        ~Release() { set.erase(e); }
    } release{sign_active_, e};

    std::optional<int> result;
    // Structural rules come first. A product multiplies decided nonzero signs. An integer power
    // keeps a negative sign only for an odd exponent, and a non-integer power of a positive base
    // is positive. exp and cosh are always positive, and sqrt of a positive argument is positive.
    if (e.is_mul()) {
        int s = 1;
        bool ok = true;
        for (const Expr& f : e.operands()) {
            const std::optional<int> fs = side_sign_depth(f, depth);
            if (!fs || *fs == 0) {
                ok = false;
                break;
            }
            s *= *fs;
        }
        if (ok) result = s;
    } else if (e.is_pow() && e.operand_count() == 2) {
        const Expr& c = e.operand(1);
        const std::optional<int> sb = side_sign_depth(e.operand(0), depth);
        if (sb && *sb != 0) {
            if (c.is_integer())
                result = (*sb < 0 && mpz_odd_p(c.integer_value().get_mpz_t())) ? -1 : 1;
            else if (*sb > 0)
                result = 1;
        }
    } else if (is_call(e, fn::exp) || is_call(e, fn::cosh)) {
        result = 1;
    } else if (is_call(e, fn::sqrt)) {
        if (side_sign_depth(e.operand(0), depth).value_or(0) > 0) result = 1;
    }
    // Otherwise the limit decides: an infinity gives its sign, and a nonzero finite value gives
    // the value's sign.
    if (!result) {
        const std::optional<LimitValue> l = guarded([&] { return limit(e); });
        if (l && !l->is_finite()) {
            result = l->inf;
        } else if (l) {
            const int z = value_is_zero(l->value);
            if (z == 0) {
                result = value_sign(l->value);
            } else if (z == 1 && depth < kMaxSideSignDepth) {
                // e -> 0: near 0+ e has the sign of e'; near +inf the opposite one.
                const std::optional<int> d = guarded([&]() -> std::optional<int> {
                    return side_sign_depth(simplify(differentiate(ctx_, e, var_)), depth + 1);
                });
                // Example at +inf: 1/x tends to 0 with derivative -x^-2, so 1/x is positive. At
                // most kMaxSideSignDepth derivatives are taken.
                if (d && *d != 0) result = at_infinity_ ? -*d : *d;
            }
        }
    }
    // An undecided sign is memoised too, so it is not recomputed for the same expression.
    sign_memo_[e] = result;
    return result;
}

}  // namespace tovalix
