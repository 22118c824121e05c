// Equations as text and one equation in one variable.
#include "solve/equation_solve.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <exception>
#include <limits>
#include <optional>
#include <set>

#include "base/bigfloat.h"
#include "base/deadline.h"
#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/named_constants.h"
#include "expr/text/parser.h"
#include "numeric/numeric_evaluation.h"
#include "poly/poly_arith.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/rational_function.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "solve/brent.h"
#include "solve/polynomial_solve.h"

namespace tovalix {

namespace {

// The scan: [-10, 10] in steps of 0.5, samples at 64 bits, Brent at 256.
constexpr double kScanLow = -10.0;
constexpr int kScanSteps = 40;
constexpr double kScanStep = 0.5;
constexpr std::size_t kSampleBits = 64;
constexpr std::size_t kRefineBits = 256;
constexpr std::size_t kBrentIterations = 200;
// A sample this small is a root candidate in its own right.
constexpr double kSampleZero = 1e-10;
// A candidate is a root when f there, at 256 bits, is below this (relative
// to 1 + the sizes of f at the bracket's ends): Brent's bracket closes to
// about 1e-30 relative, so a true root leaves far less, a pole far more.
constexpr double kRootResidual = 1e-20;
// Candidates closer than this are one root.
constexpr double kMergeDistance = 1e-9;
// The largest negative power read as a denominator.
constexpr long kMaxRationalPower = 64;
// Numeric roots with a smaller imaginary part count as real.
constexpr double kRealImaginary = 1e-10;

Expr difference(Context& ctx, const std::pair<Expr, Expr>& sides) {
    return make_add(ctx, {sides.first, make_mul(ctx, {make_small_integer(ctx, -1), sides.second})});
}

// Fills `out` from the polynomial solver's answer; false when it did not apply.
bool take_polynomial_answer(Context& ctx, PolySolveResult&& r, const std::string& var, SolveResult& out) {
    if (!r.solved) return false;
    if (r.identity) {
        out.status = 2;
        out.solutions.push_back({make_symbol(ctx, var)});
        out.parameters.push_back(var);
        out.method = "identity equation";
        return true;
    }
    if (r.roots.empty() && !r.numeric) {
        out.status = 3;
        out.method = r.method;
        return true;
    }
    out.status = 1;
    for (const Expr& root : r.roots) out.solutions.push_back({canonical_simplify(ctx, root)});
    if (r.numeric) {
        out.numeric = true;
        std::size_t omitted = 0;
        for (const std::complex<double>& z : r.numeric_roots) {
            if (std::fabs(z.imag()) < kRealImaginary) {
                out.numeric_solutions.push_back({z.real()});
            } else {
                ++omitted;
            }
        }
        out.method = omitted > 0 ? "numeric roots (Aberth); " + std::to_string(omitted) + " complex root(s) omitted"
                                 : "numeric roots (Aberth), degree > 4";
    } else {
        out.method = r.method;
    }
    return true;
}

// e as a quotient of polynomials in var, with every polynomial that stands
// in a denominator collected in `poles` (before any cancellation: where one
// vanishes the equation is undefined, whatever cancels).
std::optional<RationalFunction> to_rational_function(Context& ctx, const Expr& e, const std::string& var,
                                                     std::vector<Poly<Rational>>& poles) {
    if (std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, e, var))
        return make_rational_function(std::move(*p), Poly<Rational>(Rational(1), {var}));
    if (e.is_add() || e.is_mul()) {
        std::optional<RationalFunction> acc;
        for (const Expr& t : e.operands()) {
            std::optional<RationalFunction> r = to_rational_function(ctx, t, var, poles);
            if (!r) return std::nullopt;
            acc = !acc ? std::move(*r) : e.is_add() ? *acc + *r : *acc * *r;
        }
        return acc;
    }
    if (e.is_pow() && e.operand(1).kind() == ExprKind::Integer && e.operand(1).integer_value() < 0 &&
        e.operand(1).integer_value() >= -kMaxRationalPower) {
        std::optional<RationalFunction> b = to_rational_function(ctx, e.operand(0), var, poles);
        if (!b || b->numerator().is_zero()) return std::nullopt;
        poles.push_back(b->numerator());
        const RationalFunction inverse =
            make_rational_function(Poly<Rational>(b->denominator()), Poly<Rational>(b->numerator()));
        RationalFunction r = inverse;
        for (long k = e.operand(1).integer_value().get_si(); k < -1; ++k) r = r * inverse;
        return r;
    }
    return std::nullopt;
}

// N/D = 0 with the factors N shares with any denominator removed (their
// roots make the equation undefined, not true).
bool solve_rational_equation(Context& ctx, const Expr& f, const std::string& var, SolveResult& out) {
    std::vector<Poly<Rational>> poles;
    const std::optional<RationalFunction> rf = to_rational_function(ctx, f, var, poles);
    if (!rf || rf->numerator().is_zero()) return false;
    poles.push_back(rf->denominator());
    Poly<Rational> n = rf->numerator();
    for (const Poly<Rational>& d : poles) {
        if (total_degree(d) == 0) continue;
        for (;;) {
            const Poly<Rational> g = univariate_gcd(n, d);
            if (total_degree(g) == 0) break;
            n = quotient_univariate(n, g);
        }
    }
    if (total_degree(n) == 0) {
        out.status = 3;
        out.method = "rational equation without zeros";
        return true;
    }
    PolySolveResult r = solve_polynomial_equation(ctx, {polynomial_to_expr(ctx, n), make_small_integer(ctx, 0)}, var);
    if (!take_polynomial_answer(ctx, std::move(r), var, out)) return false;
    out.method = "rational equation: " + out.method;
    return true;
}

double sample(const Expr& f, const std::string& var, double x) {
    try {
        return evaluate_bigfloat(f, {{var, BigFloat(x, kRefineBits)}}, kSampleBits).to_double();
    } catch (const std::exception&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// f at x, 256 bits, or nothing where it cannot be evaluated.
std::optional<BigFloat> refined_value(const Expr& f, const std::string& var, const BigFloat& x) {
    try {
        BigFloat v = evaluate_bigfloat(f, {{var, x}}, kRefineBits);
        if (!v.is_finite()) return std::nullopt;
        return v;
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool vanishes(const Expr& f, const std::string& var, const BigFloat& x, double scale) {
    const std::optional<BigFloat> v = refined_value(f, var, x);
    return v && abs(*v) <= BigFloat(kRootResidual * scale, kRefineBits);
}

void numeric_scan(const Expr& f, const std::string& var, SolveResult& out) {
    std::vector<double> candidates;
    double u = sample(f, var, kScanLow);
    for (int k = 1; k <= kScanSteps; ++k) {
        check_wall_clock_limit_now();
        const double x = kScanLow + kScanStep * k;
        const double v = sample(f, var, x);
        if (std::isnan(u) || std::isnan(v)) {
        } else if ((u < 0 && v > 0) || (u > 0 && v < 0)) {
            const NumericRootResult r = fzero_brent(f, var, BigFloat(x - kScanStep, kRefineBits),
                                                    BigFloat(x, kRefineBits), kRefineBits, kBrentIterations);
            const double scale = 1 + std::fabs(u) + std::fabs(v);
            if (r.converged && !r.values.empty() && vanishes(f, var, r.values.front(), scale))
                candidates.push_back(r.values.front().to_double());
        } else if (std::fabs(v) < kSampleZero) {
            // A root exactly at the sample (sin at 0) leaves nearly nothing at 256 bits.
            if (vanishes(f, var, BigFloat(x, kRefineBits), 1e-20)) candidates.push_back(x);
        }
        u = v;
    }
    if (candidates.empty()) {
        std::string others;
        for (const std::string& n : free_symbol_names(f)) {
            if (n != var && !is_named_constant(n)) others += (others.empty() ? "" : ", ") + n;
        }
        out.status = 0;
        out.method = others.empty()
                         ? "no real root found in [-10, 10] (non-polynomial equation)"
                         : "the equation holds symbols other than " + var + " (" + others +
                               "): only numbers may stand beside " + var;
        return;
    }
    std::sort(candidates.begin(), candidates.end());
    out.status = 1;
    out.numeric = true;
    for (double c : candidates) {
        if (out.numeric_solutions.empty() || c - out.numeric_solutions.back().front() > kMergeDistance)
            out.numeric_solutions.push_back({c == 0 ? 0.0 : c});
    }
    out.method = "numeric roots (fzero), non-polynomial equation";
}

}  // namespace

std::pair<Expr, Expr> parse_equation(Context& ctx, const std::string& text) {
    for (const char* op : {"<=", ">=", "~=", "!="}) {
        if (text.find(op) != std::string::npos)
            throw Error(ErrorCode::kParseError, std::string("'") + op + "' makes no equation: write a == b or a = b");
    }
    std::size_t at = text.find("==");
    std::size_t width = 2;
    if (at == std::string::npos) {
        at = text.find('=');
        width = 1;
    }
    if (at == std::string::npos) return {parse_expression(ctx, text), make_small_integer(ctx, 0)};
    return {parse_expression(ctx, text.substr(0, at)), parse_expression(ctx, text.substr(at + width))};
}

SolveResult solve_single_equation(Context& ctx, const std::string& equation, const std::string& var) {
    return solve_single_equation_sides(ctx, parse_equation(ctx, equation), var);
}

SolveResult solve_single_equation_sides(Context& ctx, const std::pair<Expr, Expr>& sides, const std::string& var) {
    SolveResult out;
    if (take_polynomial_answer(ctx, solve_polynomial_equation(ctx, sides, var), var, out)) return out;
    const Expr f = canonical_simplify(ctx, difference(ctx, sides));
    if (solve_rational_equation(ctx, f, var, out)) return out;
    numeric_scan(f, var, out);
    return out;
}

}  // namespace tovalix
