// Linear equations sum a_k*y^(k) = f with constant coefficients, every order: exact roots, undetermined coefficients.
#include "ode/constant_coefficients.h"

#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "ode/answer_form.h"
#include "ode/characteristic_radicals.h"
#include "ode/coefficient_shapes.h"
#include "ode/particular_integral.h"
#include "poly/factor_univariate.h"
#include "poly/poly_predicates.h"
#include "simplify/canonical_simplify.h"

namespace tovalix {

namespace {


// sqrt(n) for an integer n > 0: the integer root when n is a square.
Expr integer_sqrt_expr(Context& ctx, const mpz_class& n) {
    // is_perfect_square writes the root into root when n is a square, so sqrt(4) becomes 2 rather
    // than a sqrt call.
    mpz_class root;
    if (is_perfect_square(n, &root)) return make_integer_node(ctx, root);
    return canonical_simplify(ctx, make_function_call(ctx, fn::sqrt, {make_integer_node(ctx, n)}));
}

// The roots of an irreducible quadratic a r^2 + b r + c (integer
// coefficients): -b/(2a) +- sqrt(D)/(2a), or the pair with im = sqrt(-D)/(2a).
void quadratic_roots(Context& ctx, const std::vector<Rational>& d, int multiplicity,
                     std::vector<RealSplitRoot>& out) {
    // d[k] is the coefficient of r^k.
    const Rational& a = d[2];
    const Rational& b = d[1];
    const Rational& c = d[0];
    const Rational D = b * b - Rational(4) * a * c;
    const Rational re = -b / (Rational(2) * a);
    // Taking the magnitude of 1/(2a) keeps the imaginary part positive and the two real roots
    // symmetric about re, whatever the sign of a.
    const Expr scale = make_number_node(ctx, (Rational(1) / (Rational(2) * a)).abs());
    if (D.is_positive()) {
        // With integer coefficients D is an integer, so its numerator is D itself. Example r^2 -
        // 2: D = 8 and re = 0, so the roots are re +- sqrt(8)/2, tidied by canonical_simplify.
        const Expr s = make_mul(ctx, {scale, integer_sqrt_expr(ctx, D.numerator())});
        out.push_back({canonical_simplify(ctx, make_add(ctx, {make_number_node(ctx, re), s})), Expr(), multiplicity});
        out.push_back({canonical_simplify(ctx, make_add(ctx, {make_number_node(ctx, re), make_neg(ctx, s)})), Expr(),
                       multiplicity});
    } else {
        // For an irreducible quadratic, D is negative in this branch. Example r^2 + 1: D = -4, so
        // im = sqrt(4)/2 = 1.
        const Expr im = canonical_simplify(ctx, make_mul(ctx, {scale, integer_sqrt_expr(ctx, (-D).numerator())}));
        out.push_back({make_number_node(ctx, re), im, multiplicity});
    }
}

Expr times_x(Context& ctx, const Expr& rate, const Expr& X) {
    return canonical_simplify(ctx, make_mul(ctx, {rate, X}));
}

}  // namespace

// coeffs[k] multiplies the k-th derivative. Every coefficient must be a number and the last, of
// highest order, must be non-zero; an empty list gives nothing.
std::optional<std::vector<Rational>> constant_coefficient_values(const std::vector<Expr>& coeffs) {
    std::vector<Rational> values;
    for (const Expr& c : coeffs) {
        if (!c.is_number()) return std::nullopt;
        values.push_back(expr_numeric_value(c));
    }
    if (values.empty() || values.back().is_zero()) return std::nullopt;
    return values;
}

std::vector<std::pair<std::vector<Rational>, int>> characteristic_factors(const std::vector<Rational>& coeffs) {
    const std::vector<std::string> vars{"__r"};
    Poly<Rational> P(Rational(0), vars);
    // Builds P(r) = sum coeffs[k]*r^k, skipping zero coefficients.
    for (std::size_t k = 0; k < coeffs.size(); ++k)
        if (!coeffs[k].is_zero()) P.add_term(Monomial({static_cast<uint32_t>(k)}), coeffs[k]);
    // One factorisation serves the basis and every forcing term.
    const std::vector<Poly<Rational>> factors = factor_univariate(P);
    std::vector<std::pair<std::vector<Rational>, int>> distinct;
    for (const Poly<Rational>& f : factors) {
        std::vector<Rational> d = dense_coefficients(f);
        if (d.size() < 2) continue;  // content and sign
        bool seen = false;
        // A factor equal to an entry already recorded raises that entry's multiplicity, so a
        // factor listed twice, such as r - 1 for y'' - 2y' + y, becomes one entry of multiplicity
        // 2.
        for (auto& entry : distinct)
            if (entry.first == d) {
                ++entry.second;
                seen = true;
            }
        if (!seen) distinct.emplace_back(std::move(d), 1);
    }
    return distinct;
}

bool irreducible_factor_roots(Context& ctx, const std::vector<Rational>& d, int multiplicity,
                              std::vector<RealSplitRoot>& out, std::string& why) {
    // Constant factors were dropped, so the degree is at least 1.
    const std::size_t degree = d.size() - 1;
    if (degree == 1) {
        // A linear factor d1*r + d0 has the single root -d0/d1.
        out.push_back({make_number_node(ctx, -d[0] / d[1]), Expr(), multiplicity});
    } else if (degree == 2) {
        quadratic_roots(ctx, d, multiplicity, out);
    } else if (degree <= 4) {
        // Degrees 3 and 4 go to the radical formulas; why is written only when a factor fails.
        if (!radical_roots_of_irreducible(ctx, d, multiplicity, out)) {
            why = "the roots of a factor of degree " + std::to_string(degree) +
                  " of the characteristic polynomial could not be split into real and imaginary parts";
            return false;
        }
    } else {
        why = "the characteristic polynomial has an irreducible factor of degree " + std::to_string(degree) +
              ", whose roots have no closed form here";
        return false;
    }
    return true;
}

std::optional<std::vector<RealSplitRoot>> characteristic_roots(Context& ctx, const std::vector<Rational>& coeffs,
                                                                    std::string& why) {
    std::vector<RealSplitRoot> roots;
    // Roots accumulate in factor order; the first factor that fails stops the search and leaves
    // its reason in why.
    for (const auto& [d, multiplicity] : characteristic_factors(coeffs))
        if (!irreducible_factor_roots(ctx, d, multiplicity, roots, why)) return std::nullopt;
    return roots;
}

std::vector<Expr> characteristic_basis(Context& ctx, const std::vector<RealSplitRoot>& roots,
                                       const std::string& x) {
    const Expr X = make_symbol(ctx, x);
    std::vector<Expr> basis;
    for (const RealSplitRoot& root : roots) {
        // The growth factor is e^(re*x), or 1 when the real part is zero, so purely imaginary
        // roots give bare cos and sin.
        const Expr growth = is_zero_number(root.re) ? make_small_integer(ctx, 1)
                                                    : make_function_call(ctx, fn::exp, {times_x(ctx, root.re, X)});
        // A root of multiplicity m contributes x^k times its functions for k = 0..m-1, so a double
        // root 1 gives e^x and x*e^x.
        for (int k = 0; k < root.multiplicity; ++k) {
            const Expr power = k == 0 ? make_small_integer(ctx, 1) : make_pow(ctx, X, make_small_integer(ctx, k));
            if (!root.im) {
                basis.push_back(make_mul(ctx, {power, growth}));
            } else {
                // A conjugate pair, listed once, gives two real functions: the roots of r^2 + 1
                // give cos(x) and sin(x).
                const Expr wx = times_x(ctx, root.im, X);
                basis.push_back(make_mul(ctx, {power, growth, make_function_call(ctx, fn::cos, {wx})}));
                basis.push_back(make_mul(ctx, {power, growth, make_function_call(ctx, fn::sin, {wx})}));
            }
        }
    }
    return basis;
}

ODEResult solve_ode_constant_coefficients(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                          const std::string& x) {
    ODEResult result;
    result.method = "constant coefficients";
    const std::optional<std::vector<Rational>> values = constant_coefficient_values(coeffs);
    // Non-numeric coefficients, a zero highest coefficient, and order 0 (a single coefficient) all
    // end here.
    if (!values || values->size() < 2) {
        result.description = "constant coefficients: the coefficient of the highest derivative is zero";
        return result;
    }
    std::string why;
    const std::optional<std::vector<RealSplitRoot>> roots = characteristic_roots(ctx, *values, why);
    if (!roots) {
        result.description = "constant coefficients: " + why;
        return result;
    }
    // The particular solution is sought before the basis is built, and without one no answer is
    // given.
    const std::optional<Expr> particular = particular_integral_undetermined(ctx, *values, rhs, x);
    if (!particular) {
        result.description = "constant coefficients: the forcing has no form of undetermined coefficients";
        return result;
    }
    const std::vector<Expr> basis = characteristic_basis(ctx, *roots, x);
    std::vector<Expr> terms;
    // The constants C1, C2, ... are numbered in basis order.
    for (std::size_t k = 0; k < basis.size(); ++k)
        terms.push_back(make_mul(ctx, {make_symbol(ctx, "C" + std::to_string(k + 1)), basis[k]}));
    terms.push_back(*particular);
    // The general solution is shown in ode_answer_form, expanded when it stays small.
    result.solutions = {ode_answer_form(ctx, make_add(ctx, std::move(terms)))};
    result.solved = true;
    // Undetermined coefficients are named in the description only when rhs is not zero.
    result.description = is_zero_number(rhs) ? "constant coefficients: exact roots of the characteristic polynomial"
                                             : "constant coefficients: exact roots of the characteristic polynomial "
                                               "and a particular solution by undetermined coefficients";
    return result;
}

}  // namespace tovalix
