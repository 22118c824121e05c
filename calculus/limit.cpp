// compute_limit: the limit of an expression as one variable tends to a finite or infinite point.
#include "calculus/limit.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"
#include "calculus/differentiate.h"
#include "calculus/limit_matchers.h"
#include "calculus/limit_solver.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Nested compute_limit calls on this thread: set and restored by compute_limit
// only, read by nobody else.
thread_local int limit_nesting = 0;
constexpr int kMaxLimitNesting = 8;
constexpr int kMaxRewriteNesting = 3;

int lhopital_depth_limit() {
    const std::size_t d = ResourceLimits::global().max_lhopital_depth;
    return d > 1000 ? 1000 : static_cast<int>(d);
}

[[noreturn]] void not_supported() {
    throw Error(ErrorCode::kUnsupported, "limit computation not supported for this expression");
}

std::string text_of(const std::optional<Expr>& e) { return e ? expr_to_string(*e) : std::string("?"); }

// A limit is finite and free of var and of "inf", or exactly a marker.
bool is_proper_answer(const Expr& r, const std::string& var) {
    if (infinity_sign(r)) return true;
    return is_free_of_variable(r, var) && !contains_infinity_symbol(r);
}

bool contains_vector(const Expr& e) {
    if (e.is_function() && e.name() == fn::Vector) return true;
    for (const Expr& op : e.operands())
        if (contains_vector(op)) return true;
    return false;
}

}  // namespace

std::optional<Expr> lhopital_step(Context& ctx, const std::string& var, const LimitPoint& point, const Expr& e,
                                  int depth) {
    if (limit_trace_on()) std::fprintf(stderr, "LH depth=%d expr=%s\n", depth, expr_to_string(e).c_str());
    if (depth > lhopital_depth_limit()) return std::nullopt;
    check_wall_clock_limit();
    const auto nd = split_numerator_denominator(ctx, e);
    if (!nd) return std::nullopt;
    const std::optional<Expr> a = evaluate_at_limit_point(ctx, var, point, nd->first);
    const std::optional<Expr> b = evaluate_at_limit_point(ctx, var, point, nd->second);
    if (limit_trace_on()) std::fprintf(stderr, "  LH subst num=%s den=%s\n", text_of(a).c_str(), text_of(b).c_str());
    if (!a || !b) return std::nullopt;
    const Rational av = expr_numeric_value(*a);
    const Rational bv = expr_numeric_value(*b);
    if (!bv.is_zero()) return make_number_node(ctx, av / bv);
    const Expr dden = differentiate(ctx, nd->second, var);
    if (!av.is_zero()) {
        // D ~ D'(a)*(x - a): the sign of a*D'(a) is the sign to the right.
        const std::optional<Expr> s = evaluate_at_limit_point(ctx, var, point, dden);
        if (!s || expr_numeric_value(*s).is_zero()) return std::nullopt;
        return make_signed_infinity(ctx, av.sign() == expr_numeric_value(*s).sign());
    }
    const Expr dnum = differentiate(ctx, nd->first, var);
    if (limit_trace_on())
        std::fprintf(stderr, "  LH dnum=%s dden=%s\n", expr_to_string(dnum).c_str(), expr_to_string(dden).c_str());
    if (is_zero_number(dden)) return std::nullopt;
    const Expr q = canonical_simplify(ctx, make_div(ctx, dnum, dden));
    if (const std::optional<Expr> v = evaluate_at_limit_point(ctx, var, point, q)) return v;
    return lhopital_step(ctx, var, point, q, depth + 1);
}

Expr compute_limit(Context& ctx, const Expr& f, const std::string& var, const LimitPoint& point) {
    if (limit_trace_on())
        std::fprintf(stderr, "LIM %s at %s\n", expr_to_string(f).c_str(), limit_point_text(point).c_str());
    struct Nesting {
        Nesting() { ++limit_nesting; }
        ~Nesting() { --limit_nesting; }
    } nesting;
    if (limit_nesting > kMaxLimitNesting) throw Error(ErrorCode::kUnsupported, "limit recursion depth exceeded");
    if (contains_infinity_symbol(f))
        throw Error(ErrorCode::kInvalidArgument, "inf stands for infinity and cannot occur in the expression");
    if (!point.is_infinite()) {
        if (!is_free_of_variable(point.value, var))
            throw Error(ErrorCode::kInvalidArgument, "the point must not contain the variable " + var);
        if (contains_infinity_symbol(point.value))
            throw Error(ErrorCode::kInvalidArgument, "the point is no finite expression");
        if (contains_vector(point.value))
            throw Error(ErrorCode::kInvalidArgument, "the point must be a single value, not a vector");
    }
    if (is_free_of_variable(f, var)) return f;
    check_wall_clock_limit();
    if (limit_nesting == 1) begin_limit_steps();

    // A plain value at a finite point, and one quotient step there.
    if (!point.is_infinite()) {
        if (std::optional<Expr> v = evaluate_at_limit_point(ctx, var, point, f)) return *v;
        try {
            if (std::optional<Expr> v = lhopital_step(ctx, var, point, f, 0)) return *v;
        } catch (const Error& e) {
            if (e.has_code(ErrorCode::kTimedOut) || limit_steps_exhausted()) throw;
        }
    }

    // Move the point to 0 from the right (x = a + x) or to +inf (x = -x for -inf).
    Expr g = f;
    bool at_infinity = point.is_infinite();
    if (point.kind == LimitPoint::Kind::minus_infinity) {
        g = canonical_simplify(ctx, substitute_variable(ctx, f, var, make_neg(ctx, make_symbol(ctx, var))));
    } else if (!point.is_infinite() && !is_zero_number(point.value)) {
        g = canonical_simplify(ctx, substitute_variable(ctx, f, var, make_add(ctx, {point.value, make_symbol(ctx, var)})));
    }
    LimitSolver solver(ctx, var, at_infinity, lhopital_depth_limit());
    // The change of variable nests calls; deep in the nesting it rarely
    // decides what the shallower calls could not, and each level multiplies the work.
    const std::optional<LimitValue> l = solver.limit_or_rewrite(g, limit_nesting <= kMaxRewriteNesting);
    if (!l) {
        // At the end of a function's real domain (asin at 1) the shifted
        // approach from the right has no values; the function's value there
        // is the limit from the side where it is real.
        if (std::optional<Expr> v = value_where_continuous(ctx, var, point, f)) return canonical_simplify(ctx, *v);
        not_supported();
    }
    // The value is assembled from the limits of the parts, which the canonical
    // form does not collect (Pi/2 - Pi/2): like terms are added up last.
    Expr r = l->is_finite() ? collect_like_terms(ctx, canonical_simplify(ctx, l->value))
                            : make_signed_infinity(ctx, l->inf > 0);
    if (!is_proper_answer(r, var)) not_supported();
    return r;
}

Expr compute_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point) {
    return compute_limit(ctx, f, var, limit_point_from_expr(point));
}

Expr compute_one_sided_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point,
                             LimitSide side) {
    const LimitPoint p = limit_point_from_expr(point);
    if (p.is_infinite()) {
        const bool from_below = p.kind == LimitPoint::Kind::plus_infinity;
        if (from_below != (side == LimitSide::left))
            throw Error(ErrorCode::kInvalidArgument, std::string("there is no approach to ") +
                                                         (from_below ? "inf from the right" : "-inf from the left"));
        return compute_limit(ctx, f, var, p);
    }
    // compute_limit answers from the right wherever the sides differ.
    if (side == LimitSide::right) return compute_limit(ctx, f, var, p);
    if (!is_free_of_variable(p.value, var))
        throw Error(ErrorCode::kInvalidArgument, "the point must not contain the variable " + var);
    const Expr x = make_symbol(ctx, var);
    const Expr mirrored = canonical_simplify(ctx, substitute_variable(ctx, f, var, make_add(ctx, {p.value, make_neg(ctx, x)})));
    return compute_limit(ctx, mirrored, var, LimitPoint::finite(make_small_integer(ctx, 0)));
}

}  // namespace tovalix
