// Probes of the limit computation: growth classes and levels, divergence signs, degrees and
// leading coefficients, linear coefficients, exponential growth, and the rewriters that change
// the variable (x = exp(w), a subexpression replaced by 1/t).
#include "calculus/limit_probes.h"

#include <optional>
#include <algorithm>
#include <map>
#include <set>

#include "base/error.h"
#include "base/resource_limits.h"
#include "calculus/limit_solver.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/rewrite_walk.h"
#include "expr/terms_factors.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/sign_evaluation.h"

namespace tovalix {

namespace {

// Term limit of the expansion that reads degrees.
constexpr std::size_t kDegreeTermLimit = 10000;

// Runs the +inf limit engine on the canonically simplified e. The L'Hopital depth comes from the
// global resource limits but is capped at 1000, so the cast to int cannot overflow. Any Error
// except a timeout becomes no answer, so a failing probe only means undecided. A timeout is
// rethrown so the deadline still ends the whole computation.
std::optional<LimitValue> limit_at_infinity(Context& ctx, const std::string& var, const Expr& e) {
    LimitSolver solver(ctx, var, true, static_cast<int>(std::min<std::size_t>(ResourceLimits::global().max_lhopital_depth, 1000)));
    try {
        return solver.limit(canonical_simplify(ctx, e));
    } catch (const Error& err) {
        if (err.has_code(ErrorCode::kTimedOut)) throw;
        return std::nullopt;
    }
}

}  // namespace

// A finite limit has inf equal to 0, so finite limits and undecided ones both give 0; only a
// decided infinity gives +1 or -1.
int divergence_sign(Context& ctx, const std::string& var, const Expr& e) {
    const std::optional<LimitValue> l = limit_at_infinity(ctx, var, e);
    return l ? l->inf : 0;
}

// Node shapes are matched as they stand, never simplified. x^(3/2) gives kind 0 with value 3/2,
// log(x)^2 kind 1 with value 2, and exp(3*x) or exp(x*3) kind 2 with value 3. exp(x+1), x^a with a
// symbol a, and 2*x all fall through to kind -1.
GrowthClass growth_class(const std::string& var, const Expr& e) {
    if (is_the_variable(e, var)) return {Rational(1), 0};
    if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number()) {
        const Rational r = expr_numeric_value(e.operand(1));
        if (is_the_variable(e.operand(0), var)) return {r, 0};
        if (is_call(e.operand(0), fn::log) && is_the_variable(e.operand(0).operand(0), var)) return {r, 1};
    }
    if (is_call(e, fn::log) && is_the_variable(e.operand(0), var)) return {Rational(1), 1};
    if (is_call(e, fn::exp)) {
        const Expr& u = e.operand(0);
        if (is_the_variable(u, var)) return {Rational(1), 2};
        if (u.is_mul() && u.operand_count() == 2) {
            if (u.operand(0).is_number() && is_the_variable(u.operand(1), var))
                return {expr_numeric_value(u.operand(0)), 2};
            if (u.operand(1).is_number() && is_the_variable(u.operand(0), var))
                return {expr_numeric_value(u.operand(1)), 2};
        }
    }
    return {Rational(0), -1};
}

// Levels come from recursion: x is 2, a number is 0, a log collapses any growing argument to 1,
// and exp lifts its argument's level. Traced: log(x) is 1, exp(log(x)) 3, exp(x) 4, exp(exp(x)) 5,
// exp(exp(exp(x))) 6; log(exp(x)) is 1 although it equals x. A symbol other than var has no
// operands and so has level 0.
int growth_level(Context& ctx, const std::string& var, const Expr& e) {
    if (is_the_variable(e, var)) return 2;
    if (e.is_number()) return 0;
    if (is_call(e, fn::log)) {
        const int inner = growth_level(ctx, var, e.operand(0));
        // A log of a constant keeps level 0; any growing argument, whatever its level, gives 1.
        if (inner > 0) return 1;
        return inner;
    }
    if (is_call(e, fn::exp)) {
        const int m = growth_level(ctx, var, e.operand(0));
        if (m == 1) return 3;
        if (m == 2) return 4;
        if (m == 4) return 5;
        // Only levels 1, 2 and 4 are remapped. Every other level m gives m + 1, at least 1: a
        // constant argument gives 1, level 3 gives 4, level 5 gives 6.
        return std::max(m + 1, 1);
    }
    int best = 0;
    for (const Expr& op : e.operands()) best = std::max(best, growth_level(ctx, var, op));
    return best;
}

// The log, exp and power branches return their lists without deduplication. So x^2 at k = 2 gives
// x twice, once as the base and once from recursing into it; only the generic branch below skips
// items it already holds. A log is collected at k = 1 whatever its argument.
std::vector<Expr> collect_level_subexpressions(Context& ctx, const std::string& var, const Expr& e, int k) {
    std::vector<Expr> out;
    if (is_the_variable(e, var)) {
        if (k == 2) out.push_back(e);
        return out;
    }
    auto append_all = [&](const Expr& op) {
        for (Expr& s : collect_level_subexpressions(ctx, var, op, k)) out.push_back(std::move(s));
    };
    if (e.is_function() && e.name() == fn::log) {
        if (k == 1) out.push_back(e);
        for (const Expr& op : e.operands()) append_all(op);
        return out;
    }
    if (e.is_function() && e.name() == fn::exp) {
        // growth_level is evaluated only for k above 2, the levels that an exp call can reach.
        if (k > 2 && growth_level(ctx, var, e) == k) out.push_back(e);
        for (const Expr& op : e.operands()) append_all(op);
        return out;
    }
    if (e.is_pow() && e.operand_count() == 2) {
        if (k == 2 && is_the_variable(e.operand(0), var)) out.push_back(e.operand(0));
        append_all(e.operand(0));
        append_all(e.operand(1));
        return out;
    }
    // Operands of sums, products and other functions are merged, skipping items already collected.
    for (const Expr& op : e.operands())
        for (Expr& s : collect_level_subexpressions(ctx, var, op, k))
            if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
    return out;
}

// Each term is read factor by factor. x adds 1 to the degree, and x^n with a positive machine-size
// integer n adds n. A factor free of var joins the coefficient. Anything else (x^-1, sqrt(x),
// sin(x)) makes the whole answer ok = false. Coefficients of equal degree are summed per bucket,
// and buckets are read from the highest degree down, skipping those that vanish.
PolyDegreeLc degree_and_leading_coefficient(Context& ctx, const std::string& var, const Expr& e) {
    PolyDegreeLc r;
    // A var-free e is its own leading coefficient at degree 0, with no expansion.
    if (is_free_of_variable(e, var)) return {0, e, true};
    Expr expanded;
    try {
        expanded = expand_and_collect(ctx, e, kDegreeTermLimit);
    } catch (const Error& err) {
        if (err.has_code(ErrorCode::kTimedOut)) throw;
        // An expansion that fails for any reason but the deadline, such as the term limit, gives
        // the default result with ok = false.
        return r;
    }
    std::map<std::int64_t, std::vector<Expr>> by_degree;
    for (const Expr& t : terms_of(expanded)) {
        std::int64_t k = 0;
        std::vector<Expr> coefficient;
        for (const Expr& f : factors_of(t)) {
            if (is_the_variable(f, var)) {
                k += 1;
            } else if (f.is_pow() && is_the_variable(f.operand(0), var) && f.operand(1).is_integer() &&
                       f.operand(1).integer_value().fits_slong_p() && sgn(f.operand(1).integer_value()) > 0) {
                k += f.operand(1).integer_value().get_si();
            } else if (is_free_of_variable(f, var)) {
                coefficient.push_back(f);
            } else {
                return r;
            }
        }
        by_degree[k].push_back(coefficient.empty() ? make_small_integer(ctx, 1) : make_mul(ctx, coefficient));
    }
    // If the expansion keeps x^2 and -x^2 as separate terms, both land in the degree-2 bucket and
    // sum to 0. That bucket is then skipped, and the degree is that of the next nonzero bucket.
    for (auto it = by_degree.rbegin(); it != by_degree.rend(); ++it) {
        const Expr c = canonical_simplify(ctx, make_add(ctx, it->second));
        if (c.is_number()) {
            if (expr_numeric_value(c).is_zero()) continue;
            return {it->first, c, true};
        }
        bool has_symbols = false;
        for (const std::string& name : free_symbol_names(c)) has_symbols = has_symbols || !constant_symbol(name);
        // A coefficient holding a symbol that is not a named constant is taken as generically
        // nonzero.
        if (has_symbols) return {it->first, c, true};
        // A coefficient made only of numbers and named constants, such as Pi - 3, is tested
        // numerically. An undecided sign fails the whole answer rather than guessing the degree.
        const ConstantSign s = constant_sign(c, ctx.limits().max_depth);
        if (s.status != ConstantValueStatus::ok || !s.sign) return r;
        if (*s.sign == 0) continue;
        return {it->first, c, true};
    }
    // Every bucket vanished, so e is the zero polynomial, reported as degree 0 with coefficient 0.
    return {0, make_small_integer(ctx, 0), true};
}

// Same result as degree_and_leading_coefficient, with the expression given before the variable.
PolyDegreeLc sym_poly_deg_lc(Context& ctx, const Expr& e, const std::string& var) {
    return degree_and_leading_coefficient(ctx, var, e);
}

// Only the first term of a sum that has such a coefficient counts, and the other terms are not
// checked: x^2 + 3*x gives 3 because x^2 is neither x nor a product. A product with x twice as
// separate factors, or with another factor holding x, gives nothing.
std::optional<Expr> first_linear_coefficient(Context& ctx, const std::string& var, const Expr& e) {
    if (is_the_variable(e, var)) return make_small_integer(ctx, 1);
    if (e.is_mul()) {
        std::vector<Expr> others;
        int found = 0;
        for (const Expr& f : e.operands()) {
            if (is_the_variable(f, var))
                ++found;
            else if (is_free_of_variable(f, var))
                others.push_back(f);
            else
                return std::nullopt;
        }
        if (found != 1) return std::nullopt;
        return others.empty() ? make_small_integer(ctx, 1) : make_mul(ctx, others);
    }
    if (e.is_add()) {
        for (const Expr& t : e.operands())
            if (std::optional<Expr> c = first_linear_coefficient(ctx, var, t)) return c;
    }
    return std::nullopt;
}

// u is the exponent and k the outer number power, 1 when there is none. The base of e^u is matched
// only as a symbol named "e". Example: exp(x)^-2 has u = x with sign +1 and k = -2, so the answer
// is -1: the power tends to 0.
std::optional<int> exponential_growth_sign(Context& ctx, const std::string& var, const Expr& e) {
    Expr u;
    Rational k(1);
    auto is_e = [](const Expr& b) { return b.is_symbol() && b.name() == "e"; };
    if (is_call(e, fn::exp)) {
        u = e.operand(0);
    } else if (e.is_pow() && e.operand_count() == 2) {
        const Expr& b = e.operand(0);
        const Expr& c = e.operand(1);
        if (is_call(b, fn::exp) && c.is_number()) {
            u = b.operand(0);
            k = expr_numeric_value(c);
        } else if (is_e(b)) {
            u = c;
        } else if (b.is_pow() && b.operand_count() == 2 && is_e(b.operand(0)) && c.is_number()) {
            u = b.operand(1);
            k = expr_numeric_value(c);
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // With k = 0 the power is the constant 1, which neither grows nor vanishes.
    if (k.is_zero()) return std::nullopt;
    const int s = divergence_sign(ctx, var, u);
    if (s == 0) return std::nullopt;
    // For a number k, the sign of k*u at +inf is the sign of u's limit, flipped when k is
    // negative.
    return k.is_negative() ? -s : s;
}

// Example: w^2*log(w)*w gives the sum 2 + 0 + 1, and w^a with a symbol a gives a. A constant
// factor such as 3, or w raised to a compound exponent, gives nothing because no branch matches
// it.
std::optional<Expr> exponent_in_w(Context& ctx, const Expr& w, const Expr& e) {
    if (e == w) return make_small_integer(ctx, 1);
    if (is_call(e, fn::log) && e.operand(0) == w) return make_small_integer(ctx, 0);
    if (e.is_pow() && e.operand_count() == 2 && e.operand(0) == w) {
        if (e.operand(1).is_number() || e.operand(1).is_symbol()) return e.operand(1);
        return std::nullopt;
    }
    if (e.is_mul() && e.operand_count() > 0) {
        std::vector<Expr> parts;
        for (const Expr& f : e.operands()) {
            std::optional<Expr> p = exponent_in_w(ctx, w, f);
            if (!p) return std::nullopt;
            parts.push_back(*p);
        }
        // A one-factor product yields that factor's exponent itself instead of a one-term sum.
        return parts.size() == 1 ? parts.front() : make_add(ctx, parts);
    }
    return std::nullopt;
}

// (2*x + 1)^a with a symbol a is recorded; x^2 is not, since its exponent is a number. A factor
// free of var changes neither output. found tests false until the first match, so only one power
// is kept and every further var-holding factor only sets other_dependence.
void scan_constant_exponent_power(const std::string& var, const Expr& t, Expr& found, bool& other_dependence) {
    auto linear = [&](const Expr& b) {
        // a*x + c with a, c free of var, in any nesting of sums.
        std::function<bool(const Expr&)> lin = [&](const Expr& s) -> bool {
            // A product counts only with exactly one x factor, so x*x is not linear. A sum counts
            // when every term holding var is linear and at least one term is.
            if (is_the_variable(s, var)) return true;
            if (s.is_mul()) {
                int xs = 0;
                for (const Expr& f : s.operands()) {
                    if (is_the_variable(f, var))
                        ++xs;
                    else if (!is_free_of_variable(f, var))
                        return false;
                }
                return xs == 1;
            }
            if (s.is_add()) {
                bool any = false;
                for (const Expr& op : s.operands()) {
                    if (lin(op))
                        any = true;
                    else if (!is_free_of_variable(op, var))
                        return false;
                }
                return any;
            }
            return false;
        };
        return lin(b);
    };
    if (t.is_pow() && t.operand_count() == 2 && !t.operand(1).is_number() && is_free_of_variable(t.operand(1), var) &&
        linear(t.operand(0))) {
        if (!found)
            found = t;
        else
            other_dependence = true;
        return;
    }
    if (!is_free_of_variable(t, var)) other_dependence = true;
}

// The callback matches x and log(x) structurally. A leaf that matches neither is returned as it
// is, and any other node gives nothing, which leaves that node to rewrite_bottom_up.
Expr substitute_var_and_log(Context& ctx, const std::string& var, const Expr& r_var, const Expr& r_log,
                            const Expr& e) {
    return rewrite_bottom_up(ctx, e, [&](const Expr& x) -> std::optional<Expr> {
        if (is_the_variable(x, var)) return r_var;
        if (is_call(x, fn::log) && is_the_variable(x.operand(0), var)) return r_log;
        if (x.operands().empty()) return x;
        return std::nullopt;
    });
}

// Matching uses structural equality with target, so a subexpression that equals target only after
// simplification is not replaced.
Expr replace_subexpression(Context& ctx, const Expr& target, const Expr& replacement, const Expr& e) {
    return rewrite_bottom_up(ctx, e, [&](const Expr& x) -> std::optional<Expr> {
        if (x == target) return replacement;
        if (x.operands().empty()) return x;
        return std::nullopt;
    });
}

// Names are collected from the free symbols of every expression in avoid. Example: base t with t
// and t_1 taken tries t, then t_1, and returns t_2; the set is finite, so the loop ends.
std::string fresh_symbol_name(const std::string& base, const std::vector<Expr>& avoid) {
    std::set<std::string> taken;
    for (const Expr& e : avoid)
        for (const std::string& name : free_symbol_names(e)) taken.insert(name);
    std::string name = base;
    for (int i = 1; taken.count(name); ++i) name = base + "_" + std::to_string(i);
    return name;
}

}  // namespace tovalix
