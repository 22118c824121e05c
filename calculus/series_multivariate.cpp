// Taylor expansions in several variables: the multivariate Taylor polynomial and the expansion along a direction.
#include "calculus/series_multivariate.h"

#include <gmpxx.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/series_coefficients.h"
#include "calculus/series_expand.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// f with every variable replaced by its center, simplified and checked to be finite.
Expr value_at_center(Context& ctx, const Expr& f, const std::vector<std::string>& vars,
                     const std::vector<Rational>& center) {
    // Each variable is replaced by its own center in turn; a center is a number node, so no
    // replacement brings back a variable substituted earlier, and the order of vars does not
    // change the result.
    Expr v = f;
    for (std::size_t j = 0; j < vars.size(); ++j) v = substitute_variable(ctx, v, vars[j], make_number_node(ctx, center[j]));
    try {
        v = canonical_simplify(ctx, v);
    } catch (const Error& e) {
        // A division by zero met while simplifying the value is a pole at the center, reported as
        // the not-analytic domain error, as series_expand does; every other error passes through
        // unchanged.
        if (e.has_code(ErrorCode::kDivisionByZero)) throw Error(ErrorCode::kDomainError, kNotAnalyticMessage);
        throw;
    }
    require_finite_coefficient(ctx, v);
    return v;
}

// The same limit and message as series_expand; a limit of 0 accepts any order.
void check_order(const Context& ctx, unsigned order) {
    const std::size_t most = max_series_order(ctx);
    if (most != 0 && order > most)
        throw Error(ErrorCode::kResourceLimit,
                    "taylor: order " + std::to_string(order) + " exceeds the limit of " + std::to_string(most));
}

}  // namespace

Expr taylor_series_multivariate(Context& ctx, const Expr& f, const std::vector<std::string>& vars,
                                const std::vector<Rational>& center, const std::vector<unsigned>& orders) {
    // All three vectors must have the same nonempty length; an empty orders vector would leave
    // max_element below with nothing to return.
    if (vars.empty() || center.size() != vars.size() || orders.size() != vars.size())
        throw Error(ErrorCode::kInvalidArgument, "taylor_series_multivariate: variable/center/order count mismatch");
    const std::size_t n = vars.size();
    // The largest single order also bounds the total degree. With orders {2, 1} the degrees 0..2
    // give the multi-indices (0,0), (1,0), (0,1), (2,0) and (1,1); (0,2) is skipped because 2 > 1.
    const unsigned most = *std::max_element(orders.begin(), orders.end());
    check_order(ctx, most);

    // fact[k] = k! exactly for k up to most; every entry of a multi-index is at most its order, so
    // it is never past the end.
    std::vector<mpz_class> fact(static_cast<std::size_t>(most) + 1);
    fact[0] = 1;
    for (std::size_t k = 1; k <= most; ++k) fact[k] = fact[k - 1] * static_cast<unsigned long>(k);

    // ∂^α f, each from the derivative with one order less in the last
    // variable that has one (mixed partials of an analytic f commute), so no
    // chain of derivatives is taken twice.
    std::map<std::vector<unsigned>, Expr> derivatives{{std::vector<unsigned>(n, 0), f}};
    // The lambda is held in a std::function so it can call itself. The recursion lowers the last
    // nonzero entry one step at a time, e.g. (1,2) → (1,1) → (1,0) → (0,0), and the all-zero key
    // seeded with f ends it. So the scan below always finds a nonzero entry with j ≥ 1.
    const std::function<Expr(const std::vector<unsigned>&)> derivative = [&](const std::vector<unsigned>& alpha) {
        if (auto it = derivatives.find(alpha); it != derivatives.end()) return it->second;
        std::size_t j = n;
        while (alpha[j - 1] == 0) --j;
        std::vector<unsigned> lower = alpha;
        --lower[j - 1];
        check_wall_clock_limit();
        Expr d = collect_derivative_terms(ctx, differentiate(ctx, derivative(lower), vars[j - 1]));
        derivatives.emplace(alpha, d);
        return d;
    };

    // alpha is shared state: each level of collect_taylor_terms overwrites its own position, and a
    // completed index is read before the next branch changes it.
    std::vector<unsigned> alpha(n, 0);
    std::vector<Expr> terms;
    // The term generator: fills alpha from position p on with entries of
    // total `degree`, each bounded by its order, and appends one term per
    // completed multi-index.
    std::function<void(unsigned, unsigned)> collect_taylor_terms = [&](unsigned p, unsigned degree) {
        // Every position but the last tries each share i up to both the degree left and its own
        // order, and passes the remainder on. The last position takes exactly what is left, and no
        // term is made if that exceeds its order.
        if (p + 1 < n) {
            for (unsigned i = 0; i <= degree && i <= orders[p]; ++i) {
                alpha[p] = i;
                collect_taylor_terms(p + 1, degree - i);
            }
            return;
        }
        alpha[p] = degree;
        if (degree > orders[p]) return;
        const Expr value = value_at_center(ctx, derivative(alpha), vars, center);
        // A derivative that vanishes at the center gives no term.
        if (is_zero_number(value)) return;
        // The coefficient is ∂^α f(center)/α!, with α! the product of the factorials of the
        // entries. For f = x·y and α = (1,1), the derivative 1 over weight 1 gives 1·(x - a)·(y -
        // b).
        mpz_class weight = 1;
        for (unsigned a : alpha) weight *= fact[a];
        Expr term = canonical_simplify(ctx, make_mul(ctx, {make_number_node(ctx, Rational(mpz_class(1), weight)), value}));
        for (std::size_t j = 0; j < n; ++j) {
            if (alpha[j] == 0) continue;
            const Expr shifted = make_add(ctx, {make_symbol(ctx, vars[j]), make_number_node(ctx, -center[j])});
            term = make_mul(ctx, {term, make_pow(ctx, shifted, make_small_integer(ctx, alpha[j]))});
        }
        terms.push_back(std::move(term));
    };
    // Each total degree is generated once, so each admissible multi-index is visited exactly once.
    for (unsigned d = 0; d <= most; ++d) collect_taylor_terms(0, d);

    // The O term is added only for a single variable and an order of at least 1, matching
    // series_expand; with several variables there is no remainder term.
    if (n == 1 && most >= 1) {
        const Expr shifted = make_add(ctx, {make_symbol(ctx, vars[0]), make_number_node(ctx, -center[0])});
        terms.push_back(make_function_call(ctx, fn::O, {make_pow(ctx, shifted, make_small_integer(ctx, most + 1))}));
    }
    if (terms.empty()) return make_small_integer(ctx, 0);
    return canonical_simplify(ctx, make_add(ctx, std::move(terms)));
}

Expr taylor_series_directional(Context& ctx, const Expr& f, const std::vector<std::string>& vars,
                               const std::vector<Rational>& center, const std::vector<Rational>& direction,
                               int order) {
    if (vars.empty() || center.size() != vars.size() || direction.size() != vars.size())
        throw Error(ErrorCode::kInvalidArgument,
                    "taylor_series_directional: variable/center/direction count mismatch");
    if (order < 0) throw Error(ErrorCode::kInvalidArgument, "taylor_series_directional: the order must be at least 0");
    // Order 0 is just f at the center, with no O term and no substitution of the line.
    if (order == 0) return value_at_center(ctx, f, vars, center);
    const Expr t = make_symbol(ctx, kDirectionalParameter);
    Expr g = f;
    // After this loop, g(t) = f(center + t·direction), one variable at a time.
    for (std::size_t i = 0; i < vars.size(); ++i) {
        const Expr line = make_add(ctx, {make_number_node(ctx, center[i]), make_mul(ctx, {t, make_number_node(ctx, direction[i])})});
        g = substitute_variable(ctx, g, vars[i], line);
    }
    // The result is a series in the parameter symbol about 0, with series_expand's order limit and
    // errors. For f = x·y, center (0,0), direction (1,2) and order 2, g = 2t², which gives 2t² +
    // O(t³).
    return series_expand(ctx, canonical_simplify(ctx, g), kDirectionalParameter, Rational(0),
                         static_cast<unsigned>(order));
}

}  // namespace tovalix
