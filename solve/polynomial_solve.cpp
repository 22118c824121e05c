// One polynomial equation in one variable, solved factor by factor.
#include "solve/polynomial_solve.h"

#include <cstddef>

#include "base/deadline.h"
#include "expr/builders.h"
#include "expr/text/parser.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "simplify/substitute.h"
#include "simplify/closed_form_roots.h"
#include "poly/polynomial_roots.h"

namespace tovalix {

namespace {

// The same text stands for every numerically solved factor, so add_method keeps a single copy of
// it.
const char* const kNumericMethod = "numeric (Aberth), degree > 4";
// Digits certified for the numeric roots: full double accuracy.
constexpr std::size_t kNumericDigits = 17;

// Keeps each method once, in the order first seen, by a linear scan.
void add_method(std::vector<std::string>& methods, const std::string& m) {
    for (const std::string& seen : methods) {
        if (seen == m) return;
    }
    methods.push_back(m);
}

}  // namespace

PolySolveResult solve_polynomial_equation(Context& ctx, const std::pair<Expr, Expr>& equation, const std::string& var) {
    PolySolveResult result;
    // The equation is rewritten as lhs + (−1)·rhs = 0, so its roots are the roots of lhs − rhs.
    const Expr e = make_add(ctx, {equation.first, make_mul(ctx, {make_small_integer(ctx, -1), equation.second})});
    const Expr expanded = expand_and_collect(ctx, e, kEquationExpansionTermLimit);
    const std::optional<Poly<Rational>> P = expr_to_univariate_polynomial(ctx, expanded, var);
    if (!P) {
        result.method = "not a supported polynomial equation";
        return result;
    }
    // solved stays true for every outcome below, including a nonzero constant with no roots.
    result.solved = true;
    if (P->is_zero()) {
        result.identity = true;
        result.method = "identity equation";
        return result;
    }
    if (total_degree(*P) == 0) {
        result.method = "constant nonzero equation";
        return result;
    }
    // Factor first: repeated and rational roots come out exact, and only
    // irreducible factors of degree 5 or more are left to numbers.
    std::vector<std::string> methods;
    std::size_t factor_count = 0;
    // previous points into factors, which lives through the whole loop, so comparing against it
    // stays valid.
    const Poly<Rational>* previous = nullptr;
    ClosedFormRoots previous_roots;
    std::vector<CertifiedRoot> previous_numeric;
    const std::vector<Poly<Rational>> factors = factor_univariate(*P);
    for (const Poly<Rational>& f : factors) {
        check_wall_clock_limit();
        const uint32_t d = total_degree(f);
        // Constant factors are skipped and are not counted in factor_count.
        if (d == 0) continue;
        ++factor_count;
        // factor_univariate lists a factor of multiplicity m m times in a row.
        const bool repeat = previous != nullptr && *previous == f;
        if (d <= 4) {
            // A repeat reuses the roots of the previous factor; equal factors have the same
            // degree, so the same branch filled previous_roots.
            if (!repeat) previous_roots = closed_form_roots(ctx, f);
            result.roots.insert(result.roots.end(), previous_roots.roots.begin(), previous_roots.roots.end());
            add_method(methods, previous_roots.method);
        } else {
            if (!repeat) previous_numeric = certified_polynomial_roots(f, kNumericDigits);
            result.numeric = true;
            for (const CertifiedRoot& r : previous_numeric) {
                // The double copies keep the same order and repetitions as certified_roots.
                result.numeric_roots.emplace_back(r.re.to_double(), r.im.to_double());
                result.certified_roots.push_back(r);
            }
            add_method(methods, kNumericMethod);
        }
        previous = &f;
    }
    // For (x^2−2)^2, factor_count is 2 and there is one method, which gives "factorisation over Q:
    // " followed by that method.
    if (factor_count == 1 || methods.size() == 1) {
        // One irreducible factor, or a power of one.
        result.method = methods.front();
        if (factor_count > 1) result.method = "factorisation over Q: " + result.method;
    } else {
        result.method = "factorisation over Q: ";
        // The methods are joined with ", " in the order they were first seen.
        for (std::size_t i = 0; i < methods.size(); ++i) result.method += (i ? ", " : "") + methods[i];
    }
    if (!result.roots.empty()) {
        // The first closed-form root is substituted into the whole polynomial P, not into its
        // factor. With only numeric roots, verified stays false.
        const Expr back = substitute_variable(ctx, polynomial_to_expr(ctx, *P), var, result.roots.front());
        const Expr v = canonical_simplify(ctx, back);
        result.verified = is_zero_number(v);
    }
    return result;
}

std::pair<Expr, Expr> parse_equation_sides(Context& ctx, const std::string& text) {
    // The text splits at the first "==", so "a==b==c" passes "b==c" to the parser as the right
    // side.
    const std::size_t at = text.find("==");
    if (at == std::string::npos) return {parse_expression(ctx, text), make_small_integer(ctx, 0)};
    return {parse_expression(ctx, text.substr(0, at)), parse_expression(ctx, text.substr(at + 2))};
}

}  // namespace tovalix
