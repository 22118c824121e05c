// Canonical simplifier: bottom-up rebuild with identities for sums, products, powers and calls, memoised per node.
#include "simplify/canonical_simplify.h"

#include <exception>
#include <future>
#include <unordered_map>

#include "base/deadline.h"
#include "base/error.h"
#include "base/thread_pool.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/services.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "expr/depth_guard.h"
#include "simplify/expr_to_poly.h"
#include "simplify/numeric_radicals.h"
#include "simplify/poly_to_expr.h"
#include "simplify/rewrite_rules.h"

namespace tovalix {

namespace {

// The count is per thread, so each pool worker running canonical_simplify has its own depth.
thread_local std::uint64_t t_nesting = 0;

// Holds one level of this thread's nesting count while a node is computed.
class NestingCount {
public:
    // check_stack_room runs even when max_depth is 0. The limit check throws before the increment,
    // and since the constructor did not finish, no destructor runs and the count stays balanced.
    explicit NestingCount(std::size_t max_depth) : counted_(max_depth != 0) {
        check_stack_room();
        if (!counted_) return;
        if (t_nesting + 1 > static_cast<std::uint64_t>(max_depth)) throw_nesting_too_deep(max_depth);
        ++t_nesting;
    }
    ~NestingCount() {
        if (counted_) --t_nesting;
    }
    NestingCount(const NestingCount&) = delete;
    NestingCount& operator=(const NestingCount&) = delete;

private:
    bool counted_;
};

// f(u)^k with f named `name` and one argument: u.
const Expr* match_call_power(const Expr& e, const char* name, long k) {
    if (!e.is_pow()) return nullptr;
    const Expr& base = e.operand(0);
    if (!is_number_equal(e.operand(1), k)) return nullptr;
    if (!base.is_function() || base.name() != name || base.operand_count() != 1) return nullptr;
    return &base.operand(0);
}

// The result holds first, then second if given, then every operand except i and j in their order.
// For example, [a, sin(u)^2, b, cos(u)^2] with i=1 and j=3 gives add(1, a, b).
Expr sum_without(Context& ctx, const std::vector<Expr>& ops, std::size_t i, std::size_t j, Expr first,
                 Expr* second = nullptr) {
    std::vector<Expr> out;
    out.reserve(ops.size());
    out.push_back(std::move(first));
    if (second) out.push_back(std::move(*second));
    for (std::size_t k = 0; k < ops.size(); ++k) {
        if (k != i && k != j) out.push_back(ops[k]);
    }
    return make_add(ctx, std::move(out));
}

Expr simplify_sum(Context& ctx, std::vector<Expr>& ops) {
    const std::size_t n = ops.size();
    // Pythagorean pair sin(u)^2 + cos(u)^2.
    if (n <= 15) {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                const Expr* si = match_call_power(ops[i], fn::sin, 2);
                const Expr* cj = match_call_power(ops[j], fn::cos, 2);
                bool hit = si && cj && *si == *cj;
                if (!hit) {
                    const Expr* ci = match_call_power(ops[i], fn::cos, 2);
                    const Expr* sj = match_call_power(ops[j], fn::sin, 2);
                    hit = ci && sj && *ci == *sj;
                }
                if (hit) return sum_without(ctx, ops, i, j, make_small_integer(ctx, 1));
            }
        }
    } else {
        // Above 15 terms, arguments are keyed by node address, so a pair is found only when the
        // sine and cosine arguments are the same node. emplace keeps the first index of each
        // argument, and the sines are tried in input order, so the pair chosen does not depend on
        // hash order.
        std::unordered_map<const ExprNode*, std::size_t> sines, cosines;
        std::vector<const ExprNode*> sine_order;
        for (std::size_t i = 0; i < n; ++i) {
            if (const Expr* u = match_call_power(ops[i], fn::sin, 2)) {
                if (sines.emplace(u->get(), i).second) sine_order.push_back(u->get());
            } else if (const Expr* c = match_call_power(ops[i], fn::cos, 2)) {
                cosines.emplace(c->get(), i);
            }
        }
        for (const ExprNode* u : sine_order) {
            auto it = cosines.find(u);
            if (it != cosines.end()) return sum_without(ctx, ops, sines[u], it->second, make_small_integer(ctx, 1));
        }
    }
    // At most one identity is applied per call. The fourth-power and cosecant identities are tried
    // only for up to 31 terms.
    if (n <= 31) {
        // sin(u)^4 + cos(u)^4 = 1 - 2 sin(u)^2 cos(u)^2.
        for (std::size_t i = 0; i < n; ++i) {
            auto u = match_fourth_power(ops[i], fn::sin);
            if (!u) continue;
            for (std::size_t j = i + 1; j < n; ++j) {
                auto v = match_fourth_power(ops[j], fn::cos);
                if (!v || !(*v == *u)) continue;
                // The two fourth powers are replaced by the two terms 1 and p.
                Expr p = make_mul(ctx, {make_small_integer(ctx, -2),
                                        make_pow(ctx, make_function_call(ctx, fn::sin, {*u}), make_small_integer(ctx, 2)),
                                        make_pow(ctx, make_function_call(ctx, fn::cos, {*u}), make_small_integer(ctx, 2))});
                return sum_without(ctx, ops, i, j, make_small_integer(ctx, 1), &p);
            }
        }
        // sin(u)^-2 - cos(u)^2 sin(u)^-2 = 1.
        for (std::size_t i = 0; i < n; ++i) {
            const Expr* u = match_call_power(ops[i], fn::sin, -2);
            if (!u) continue;
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i || !ops[j].is_mul()) continue;
                // The second term must be exactly the product -1 * cos(u)^2 * sin(u)^-2 with each
                // factor appearing once. Any extra or repeated factor sets other and blocks the
                // match.
                bool minus = false, cos2 = false, sinm2 = false, other = false;
                for (const Expr& f : ops[j].operands()) {
                    if (is_number_equal(f, -1) && !minus) {
                        minus = true;
                    } else if (const Expr* c = match_call_power(f, fn::cos, 2); c && *c == *u && !cos2) {
                        cos2 = true;
                    } else if (const Expr* s = match_call_power(f, fn::sin, -2); s && *s == *u && !sinm2) {
                        sinm2 = true;
                    } else {
                        other = true;
                    }
                }
                if (minus && cos2 && sinm2 && !other) return sum_without(ctx, ops, i, j, make_small_integer(ctx, 1));
            }
        }
    }
    // When no identity applies, the result is the plain sum of the simplified operands.
    return make_add(ctx, std::move(ops));
}

// This cancels one pair: a factor accepted by is_reciprocal whose first operand equals another
// factor. Both factors are replaced by 1, so [x, 2, x^-1] becomes mul(1, 2).
Expr simplify_product(Context& ctx, std::vector<Expr>& ops) {
    const std::size_t n = ops.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_reciprocal(ops[i])) continue;
        const Expr& b = ops[i].operand(0);
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || !(ops[j] == b)) continue;
            std::vector<Expr> out;
            out.reserve(n - 1);
            out.push_back(make_small_integer(ctx, 1));
            for (std::size_t k = 0; k < n; ++k) {
                if (k != i && k != j) out.push_back(ops[k]);
            }
            return make_mul(ctx, std::move(out));
        }
    }
    // Factors are scanned left to right. As soon as both a sum and a reciprocal have appeared, the
    // product is distributed over the last sum seen: (a+b)*c^-1 becomes a*c^-1 + b*c^-1. Each term
    // keeps every other factor, and the result is not simplified again here.
    std::size_t last_add = n;
    bool seen_reciprocal = false;
    for (std::size_t k = 0; k < n; ++k) {
        if (ops[k].is_add()) last_add = k;
        if (is_reciprocal(ops[k])) seen_reciprocal = true;
        if (last_add != n && seen_reciprocal) {
            const Expr sum = ops[last_add];
            std::vector<Expr> terms;
            terms.reserve(sum.operand_count());
            for (const Expr& t : sum.operands()) {
                std::vector<Expr> f = ops;
                f[last_add] = t;
                terms.push_back(make_mul(ctx, std::move(f)));
            }
            return make_add(ctx, std::move(terms));
        }
    }
    return canonical_numeric_radicals(ctx, make_mul(ctx, std::move(ops)));
}

// A base equal to 1 is checked before the exponent, so 1^x gives 1 for any numeric x.
Expr simplify_power(Context& ctx, const Expr& b, const Expr& x) {
    if (x.is_number()) {
        const Rational q = expr_numeric_value(x);
        if (is_number_equal(b, 1)) return make_small_integer(ctx, 1);
        if (q.is_zero()) return make_small_integer(ctx, 1);
        if (q.is_one()) return b;
        // sqrt(y)^(2k) becomes y^k for any even integer exponent: sqrt(y)^2 gives y, sqrt(y)^6
        // gives y^3, and sqrt(y)^-2 gives y^-1.
        if (q.is_integer() && mpz_even_p(q.numerator().get_mpz_t()) && b.is_function() && b.name() == fn::sqrt &&
            b.operand_count() == 1) {
            if (q.is_two()) return b.operand(0);
            mpz_class half = q.numerator() / 2;
            return make_pow(ctx, b.operand(0), make_integer_node(ctx, half));
        }
        if (is_zero_number(b) && q.is_positive()) return make_small_integer(ctx, 0);
        // Exponents are merged only when both are integers: (y^2)^3 becomes y^6, while (y^(1/2))^2
        // is left as it is.
        if (b.is_pow() && b.operand(1).is_number() && q.is_integer()) {
            const Rational m = expr_numeric_value(b.operand(1));
            if (m.is_integer()) return make_pow(ctx, b.operand(0), make_number_node(ctx, m * q));
        }
        // (a*b)^-1 becomes a^-1 * b^-1, and the numeric radicals of the result are then
        // canonicalised.
        if (q.is_minus_one() && b.is_mul() && b.operand_count() >= 2) {
            std::vector<Expr> f;
            f.reserve(b.operand_count());
            for (const Expr& g : b.operands()) f.push_back(make_pow(ctx, g, make_small_integer(ctx, -1)));
            return canonical_numeric_radicals(ctx, make_mul(ctx, std::move(f)));
        }
    }
    // numeric_radical_power may decline, in which case the general rules below still apply.
    if (b.is_mul() && x.is_number()) {
        if (auto r = numeric_radical_power(ctx, b, expr_numeric_value(x))) return std::move(*r);
    }
    if (b.is_symbol() && b.name() == "e") return make_function_call(ctx, fn::exp, {x});
    return canonical_numeric_radicals(ctx, make_pow(ctx, b, x));
}

// The wall clock is checked once per uncached node. Operands go through canonical_simplify, so
// shared subexpressions hit the cache.
Expr compute(Context& ctx, const Expr& e) {
    check_wall_clock_limit();
    const SmallOperands& in = e.operands();
    std::vector<Expr> ops;
    ops.reserve(in.size());
    for (const Expr& op : in) ops.push_back(canonical_simplify(ctx, op));
    switch (e.kind()) {
        case ExprKind::Integer:
            return make_integer_node(ctx, e.integer_value());
        case ExprKind::Rational:
            return make_number_node(ctx, expr_numeric_value(e));
        case ExprKind::Symbol:
            // pi has one spelling in results, the Symbol that the parser reads
            // from "Pi", so that results print, parse back and cancel alike.
            if (is_pi_name(e.name())) return make_pi(ctx);
            return make_symbol(ctx, e.name());
        case ExprKind::Add:
            return simplify_sum(ctx, ops);
        case ExprKind::Mul:
            return simplify_product(ctx, ops);
        case ExprKind::Pow:
            return simplify_power(ctx, ops[0], ops[1]);
        case ExprKind::Function: {
            const std::string& name = e.name();
            // The constants that passes build as calls without arguments read
            // back from their printed text "Pi()" as calls, but users type
            // them as names: results use the names.
            if (ops.empty() && (name == fn::Pi || name == fn::Catalan || name == fn::EulerGamma)) {
                return make_symbol(ctx, name);
            }
            // Rules are tried in table order, and the first one that returns a result wins.
            for (FunctionRewriteRule rule : function_rewrite_rules) {
                if (auto r = rule(ctx, name, ops)) {
                    // The square-root rule leaves square factors of primes
                    // beyond its trial bound inside; the radical form takes
                    // them out as it does for every other numeric radical.
                    if (name == fn::sqrt) return canonical_numeric_radicals(ctx, *r);
                    return std::move(*r);
                }
            }
            // The root of a product of numeric radicals is one: sqrt(sqrt(2)) = 2^(1/4).
            if (name == fn::sqrt && ops.size() == 1) {
                if (auto r = numeric_radical_power(ctx, ops[0], Rational(1, 2))) return std::move(*r);
            }
            return make_function_call(ctx, name, std::move(ops));
        }
    }
    // Kinds that no case handles are returned unchanged.
    return e;
}

// Both sides must convert to univariate polynomials in var; otherwise, or when the denominator is
// zero, nothing is cancelled. Both are divided by their Euclidean gcd, so a gcd of degree 1 lowers
// each side's degree by one.
std::optional<std::pair<Expr, Expr>> cancel_fraction_service(Context& ctx, const Expr& numerator,
                                                              const Expr& denominator, const std::string& var) {
    auto a = expr_to_univariate_polynomial(ctx, numerator, var);
    if (!a) return std::nullopt;
    auto b = expr_to_univariate_polynomial(ctx, denominator, var);
    if (!b) return std::nullopt;
    if (b->is_zero()) return std::nullopt;
    Poly<Rational> g = univariate_gcd_euclidean(*a, *b);
    if (g.is_zero()) return std::nullopt;
    Poly<Rational> qa = quotient_univariate(*a, g);
    Poly<Rational> qb = quotient_univariate(*b, g);
    return std::make_pair(polynomial_to_expr(ctx, qa), polynomial_to_expr(ctx, qb));
}

}  // namespace

void register_simplifier_services() {
    register_canonical_simplify_service(&canonical_simplify);
    register_fraction_cancel_service(&cancel_fraction_service);
}

std::optional<Expr> match_fourth_power(const Expr& e, const std::string& name) {
    if (!e.is_pow() || !is_number_equal(e.operand(1), 4)) return std::nullopt;
    const Expr& base = e.operand(0);
    if (!base.is_function() || base.name() != name || base.operand_count() != 1) return std::nullopt;
    return base.operand(0);
}

// A cache hit returns before the nesting count is taken, so the depth limit counts only nested
// uncached computations. The result is stored under the original e.
Expr canonical_simplify(Context& ctx, const Expr& e) {
    if (auto hit = SimplifyCache::lookup(ctx, e)) return std::move(*hit);
    NestingCount count(ctx.limits().max_depth);
    Expr r = compute(ctx, e);
    SimplifyCache::insert(ctx, e, Expr(r));
    return r;
}

// The tasks capture ctx by reference and point at the caller's vector elements. This is why every
// future is drained before returning or rethrowing.
std::vector<Expr> canonical_simplify_batch(Context& ctx, const std::vector<Expr>& exprs) {
    if (exprs.empty()) return {};
    if (exprs.size() == 1) return {canonical_simplify(ctx, exprs[0])};
    ThreadPool& pool = ThreadPool::instance();
    std::vector<std::future<Expr>> futures;
    futures.reserve(exprs.size());
    std::exception_ptr submit_error;
    try {
        for (const Expr& e : exprs) {
            const Expr* p = &e;
            futures.push_back(pool.submit([&ctx, p]() { return canonical_simplify(ctx, *p); }));
        }
    } catch (...) {
        submit_error = std::current_exception();
    }
    // Every task is waited for before anything is rethrown: the tasks refer to
    // the caller's Context and input elements.
    std::vector<Expr> results;
    results.reserve(futures.size());
    std::exception_ptr first_error;
    for (std::future<Expr>& f : futures) {
        try {
            results.push_back(f.get());
        } catch (...) {
            if (!first_error) first_error = std::current_exception();
        }
    }
    // A task's error is rethrown in preference to a submission error.
    if (first_error) std::rethrow_exception(first_error);
    if (submit_error) std::rethrow_exception(submit_error);
    return results;
}

}  // namespace tovalix
