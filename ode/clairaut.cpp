// Clairaut equations y = x*y' + phi(y'): the family of lines y = C*x + phi(C).
#include "ode/clairaut.h"

#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/substitute.h"
#include "ode/answer_form.h"
#include "ode/y_power_split.h"
#include "simplify/canonical_simplify.h"
#include "simplify/pipeline.h"

namespace tovalix {

namespace {

// Structural search that is true when target equals e or any of its subexpressions at any depth.
bool contains(const Expr& e, const Expr& target) {
    if (e == target) return true;
    for (const Expr& op : e.operands())
        if (contains(op, target)) return true;
    return false;
}

// Whether e holds y other than inside y'.
bool holds_y_outside(const Expr& e, const Expr& D) {
    // The descent stops at y' itself, so a y inside y' is not counted, while any other symbol
    // named y is.
    if (e == D) return false;
    if (e.is_symbol()) return e.name() == "y";
    for (const Expr& op : e.operands())
        if (holds_y_outside(op, D)) return true;
    return false;
}

// Whether e holds x or y other than inside y'.
bool holds_x_or_y_outside(const Expr& e, const Expr& D, const std::string& x) {
    if (e == D) return false;
    if (e.is_symbol()) return e.name() == "y" || e.name() == x;
    for (const Expr& op : e.operands())
        if (holds_x_or_y_outside(op, D, x)) return true;
    return false;
}

// A is the numeric coefficient of y, P the cofactor of y', and Q every other term.
struct Decomposition {
    Rational A;
    Expr P, Q;
};

// lhs - rhs = A*y + P*y' + Q, or nothing when a term cannot be placed.
std::optional<Decomposition> decompose(Context& ctx, const FirstOrderEquation& eq) {
    Decomposition out{Rational(0), make_small_integer(ctx, 0), make_small_integer(ctx, 0)};
    // Work stack of (expression, rational multiplier) pairs, starting from lhs - rhs with
    // multiplier 1; terms collects the flattened pieces.
    std::vector<std::pair<Expr, Rational>> stack{{make_add(ctx, {eq.lhs, make_neg(ctx, eq.rhs)}), Rational(1)}};
    std::vector<std::pair<Expr, Rational>> terms;
    while (!stack.empty()) {
        auto [e, c] = std::move(stack.back());
        stack.pop_back();
        if (e.is_add()) {
            for (const Expr& op : e.operands()) stack.emplace_back(op, c);
        } else if (e.is_mul()) {
            // Numeric factors are folded into c2, which is used only when the product is a number
            // times a single sum, distributed over its operands: 2*(y - x*y') becomes (y, 2) and
            // (-x*y', 2).
            Rational c2 = c;
            std::vector<Expr> others;
            for (const Expr& f : e.operands()) {
                if (f.is_number())
                    c2 = c2 * expr_numeric_value(f);
                else
                    others.push_back(f);
            }
            if (others.size() == 1 && others[0].is_add()) {
                for (const Expr& op : others[0].operands()) stack.emplace_back(op, c2);
            } else {
                // Any other product is kept whole with the outer multiplier c, since its own
                // numbers are still inside it.
                terms.emplace_back(e, c);
            }
        } else {
            terms.emplace_back(e, c);
        }
    }
    for (const auto& [t, c] : terms) {
        const bool has_D = contains(t, eq.D), y_out = holds_y_outside(t, eq.D);
        if (t == eq.Y) {
            out.A = out.A + c;
        } else if (t.is_mul() && has_D && !y_out) {
            // In a product with y' and no y outside it, exactly one plain y' factor gives P its
            // cofactor (-x*y' gives -x). A second plain y', or a plain y' next to another factor
            // holding y', rejects the equation. When y' appears only inside other factors, as in
            // x*sin(y'), the term goes to Q.
            bool seen = false, other = false;
            Expr cofactor = make_small_integer(ctx, 1);
            for (const Expr& f : t.operands()) {
                if (f == eq.D) {
                    if (seen) return std::nullopt;
                    seen = true;
                } else if (contains(f, eq.D)) {
                    other = true;
                } else {
                    cofactor = make_mul(ctx, {cofactor, f});
                }
            }
            if (seen && other) return std::nullopt;
            if (seen)
                out.P = make_add(ctx, {out.P, scale_term(ctx, c, cofactor)});
            else
                out.Q = make_add(ctx, {out.Q, scale_term(ctx, c, t)});
        } else if (has_D && !y_out) {
            // A non-product holding y' goes to Q, a bare y' included, so y = x*y' + y' yields
            // phi(p) = p.
            out.Q = make_add(ctx, {out.Q, scale_term(ctx, c, t)});
        } else if (t.is_mul() && y_out && !has_D) {
            // In a product with y and no y', every factor must be y or free of y, and the rest
            // must be a number: 3*y adds 3c to A, while x*y rejects the equation.
            bool has_y = false;
            Expr cofactor = make_small_integer(ctx, 1);
            for (const Expr& f : t.operands()) {
                if (f == eq.Y)
                    has_y = true;
                else if (is_free_of_variable(f, "y"))
                    cofactor = make_mul(ctx, {cofactor, f});
                else
                    return std::nullopt;
            }
            if (!has_y || !cofactor.is_number()) return std::nullopt;
            out.A = out.A + c * expr_numeric_value(cofactor);
        } else {
            // Everything else, such as y*y' or x, lands in Q; solve_clairaut then rejects a Q that
            // holds x or y outside y'.
            out.Q = make_add(ctx, {out.Q, scale_term(ctx, c, t)});
        }
    }
    return out;
}

}  // namespace

std::optional<ODEResult> solve_clairaut(Context& ctx, const FirstOrderEquation& eq) {
    const std::optional<Decomposition> d = decompose(ctx, eq);
    if (!d) return std::nullopt;
    const bool plus = d->A == Rational(1), minus = d->A == Rational(-1);
    if (!plus && !minus) return std::nullopt;
    // P = -A*x.
    const Expr defect = canonical_simplify(ctx, make_add(ctx, {d->P, make_mul(ctx, {make_number_node(ctx, d->A), eq.X})}));
    // A Q without y' would leave a linear equation, not a Clairaut one.
    if (!is_zero_number(defect) || !contains(d->Q, eq.D)) return std::nullopt;
    if (holds_x_or_y_outside(d->Q, eq.D, eq.x)) return std::nullopt;
    const Expr C = make_symbol(ctx, "C");
    // Example y = x*y' + y'^2: A = 1, P = -x, Q = -y'^2, so phi = y'^2 and the answer is C*x +
    // C^2.
    const Expr phi = simplify_pipeline(ctx, make_mul(ctx, {make_number_node(ctx, Rational(-1) / d->A), d->Q}),
                                       ode_simplify_options(false));
    const Expr phi_C = substitute_occurrences(ctx, phi, eq.D, C);
    return first_order_answer(
        simplify_pipeline(ctx, make_add(ctx, {make_mul(ctx, {C, eq.X}), phi_C}), ode_simplify_options(false)),
        "Clairaut (y = x·y' + φ(y'))");
}

}  // namespace tovalix
