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
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/text/parser.h"
#include "numeric/numeric_eval.h"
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

// The scan: [-10, 10] in steps of 1/20, samples at 64 bits, Brent at 256.
// Steps of 1/2 missed the pairs of roots closer than that (cos(x) = 0.999)
// and roots just beside the end of the domain (log(x) = -1 near 0.37).
constexpr double kScanLow = -10.0;
constexpr int kScanSteps = 400;
constexpr double kScanStepsPerUnit = 20.0;
// Bisections that locate the end of a real domain inside one step, and the
// samples taken towards it, each halving the distance.
constexpr int kEdgeBisections = 60;
constexpr int kEdgeSamples = 60;
constexpr std::size_t kSampleBits = 64;
constexpr std::size_t kRefineBits = 256;
constexpr std::size_t kBrentIterations = 200;
// A sample this small is a root candidate in its own right.
constexpr double kSampleZero = 1e-10;
// A candidate is a root when f there, at 256 bits, is below this (relative
// to 1 + the sizes of f at the bracket's ends): Brent's bracket closes to
// about 1e-30 relative, so a true root leaves far less, a pole far more.
constexpr double kRootResidual = 1e-20;
// Inverse functions undone one inside the other at most this often.
constexpr int kMaxInversions = 16;
// Candidates closer than this are one root.
constexpr double kMergeDistance = 1e-9;
// The largest negative power read as a denominator.
constexpr long kMaxRationalPower = 64;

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
        for (CertifiedRoot& z : r.certified_roots) {
            if (z.real) {
                out.numeric_solutions.push_back({z.re.to_double()});
            } else {
                out.complex_solutions.push_back(std::move(z));
            }
        }
        out.method = "numeric roots (Aberth), degree > 4";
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

// The real value of an expression free of the variable, when it has one.
std::optional<double> constant_value(const Expr& c) {
    try {
        const BigFloat v = evaluate_bigfloat(c, {}, kSampleBits);
        if (!v.is_finite()) return std::nullopt;
        return v.to_double();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// t = c, c free of var, reduced to g = v for each value v that the head of
// t = h(g) takes to c: log (g = exp(c)), exp (g = log(c), c > 0), sqrt
// (g = c^2, c >= 0), powers with a number exponent n (odd integer n: the
// real n-th root; even: both; any other n: c^(1/n) for c > 0, the branch on
// which g^n is real) and powers a^g of a number a > 0, a != 1 (g =
// log(c)/log(a), c > 0). Nothing where h does not take the value c (or may take
// it elsewhere than on these branches): the caller then scans.
// With `principal` the periodic and bounded heads are undone on their
// principal branches only (principal_branch_values).
std::optional<std::vector<Expr>> principal_branch_values(Context& ctx, const std::string& head, const Expr& c,
                                                         double cv) {
    const auto call = [&](const char* f, const Expr& a) { return make_function_call(ctx, f, {a}); };
    const double half_pi = std::acos(0.0);
    if (head == fn::sin && std::fabs(cv) <= 1)
        return std::vector<Expr>{call(fn::asin, c), make_sub(ctx, make_pi(ctx), call(fn::asin, c))};
    if (head == fn::cos && std::fabs(cv) <= 1) return std::vector<Expr>{call(fn::acos, c), make_neg(ctx, call(fn::acos, c))};
    if (head == fn::tan) return std::vector<Expr>{call(fn::atan, c)};
    if (head == fn::atan && std::fabs(cv) < half_pi) return std::vector<Expr>{call(fn::tan, c)};
    if (head == fn::asin && std::fabs(cv) <= half_pi) return std::vector<Expr>{call(fn::sin, c)};
    if (head == fn::acos && cv >= 0 && cv <= 2 * half_pi) return std::vector<Expr>{call(fn::cos, c)};
    if (head == fn::sinh) return std::vector<Expr>{call(fn::asinh, c)};
    if (head == fn::tanh && std::fabs(cv) < 1) return std::vector<Expr>{call(fn::atanh, c)};
    if (head == fn::cosh && cv >= 1) return std::vector<Expr>{call(fn::acosh, c), make_neg(ctx, call(fn::acosh, c))};
    return std::nullopt;
}

std::optional<std::vector<Expr>> inverse_values(Context& ctx, const Expr& t, const Expr& c, const std::string& var,
                                                Expr& g, bool principal) {
    const std::optional<double> cv = constant_value(c);
    if (!cv) return std::nullopt;
    if (t.is_function() && t.operand_count() == 1) {
        g = t.operand(0);
        if (t.name() == fn::log) return std::vector<Expr>{make_function_call(ctx, fn::exp, {c})};
        if (t.name() == fn::exp && *cv > 0) return std::vector<Expr>{make_function_call(ctx, fn::log, {c})};
        if (t.name() == fn::sqrt && *cv >= 0) return std::vector<Expr>{make_pow(ctx, c, make_small_integer(ctx, 2))};
        if (principal) return principal_branch_values(ctx, t.name(), c, *cv);
        return std::nullopt;
    }
    if (!t.is_pow()) return std::nullopt;
    if (is_free_of_variable(t.operand(0), var)) {
        // a^g = c with a > 0, a != 1: g = log(c)/log(a), for c > 0.
        const std::optional<double> a = constant_value(t.operand(0));
        if (!a || *a <= 0 || *a == 1 || *cv <= 0) return std::nullopt;
        g = t.operand(1);
        return std::vector<Expr>{make_div(ctx, make_function_call(ctx, fn::log, {c}),
                                          make_function_call(ctx, fn::log, {t.operand(0)}))};
    }
    if (!t.operand(1).is_number()) return std::nullopt;
    g = t.operand(0);
    const Rational n = expr_numeric_value(t.operand(1));
    if (n.is_zero()) return std::nullopt;
    const Expr inverse_exponent = make_number_node(ctx, Rational(1) / n);
    if (*cv == 0) {
        if (n.is_negative()) return std::vector<Expr>{};  // g^n = 0 has no root for n < 0
        return std::vector<Expr>{make_small_integer(ctx, 0)};
    }
    if (n.is_integer()) {
        const bool odd = mpz_odd_p(n.numerator().get_mpz_t()) != 0;
        if (odd) {
            // The real root, taken of |c| so that no principal branch enters.
            if (*cv > 0) return std::vector<Expr>{make_pow(ctx, c, inverse_exponent)};
            return std::vector<Expr>{make_neg(ctx, make_pow(ctx, make_neg(ctx, c), inverse_exponent))};
        }
        if (*cv < 0) return std::nullopt;
        const Expr r = make_pow(ctx, c, inverse_exponent);
        return std::vector<Expr>{r, make_neg(ctx, r)};
    }
    if (*cv < 0) return std::nullopt;
    return std::vector<Expr>{make_pow(ctx, c, inverse_exponent)};
}

// f = 0 solved by peeling: terms and nonzero number factors free of var move
// to the other side until one invertible head holds var; its inverse gives
// equations g = v, solved in turn. False when f has no such shape, or when
// any of these equations is left without an answer (the scan then decides).
SolveResult solve_sides(Context& ctx, const std::pair<Expr, Expr>& sides, const std::string& var, int inversions,
                        bool principal);

// sin(u)*cos(u)^-1 among the factors of a product as tan(u), the one head
// the inversion can undo.
Expr tangent_form(Context& ctx, const Expr& t) {
    if (!t.is_mul()) return t;
    const auto& ops = t.operands();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Expr& s = ops[i];
        if (!s.is_function() || s.name() != fn::sin || s.operand_count() != 1) continue;
        for (std::size_t j = 0; j < ops.size(); ++j) {
            const Expr& p = ops[j];
            if (j == i || !p.is_pow() || !is_number_equal(p.operand(1), Rational(-1))) continue;
            const Expr& c = p.operand(0);
            if (!c.is_function() || c.name() != fn::cos || c.operand_count() != 1 || !(c.operand(0) == s.operand(0)))
                continue;
            std::vector<Expr> rest{make_function_call(ctx, fn::tan, {s.operand(0)})};
            for (std::size_t k = 0; k < ops.size(); ++k)
                if (k != i && k != j) rest.push_back(ops[k]);
            return rest.size() == 1 ? rest[0] : make_mul(ctx, rest);
        }
    }
    return t;
}

bool solve_by_inversion(Context& ctx, const Expr& f, const std::string& var, SolveResult& out, int inversions,
                        bool principal) {
    if (inversions >= kMaxInversions) return false;
    Expr t = f;
    Expr c = make_small_integer(ctx, 0);
    for (;;) {
        if (principal) t = tangent_form(ctx, t);
        if (!t.is_add() && !t.is_mul()) break;
        std::vector<Expr> with, without;
        for (const Expr& op : t.operands()) (is_free_of_variable(op, var) ? without : with).push_back(op);
        if (with.size() != 1 || without.empty()) return false;
        const Expr rest = t.is_add() ? make_add(ctx, without) : make_mul(ctx, without);
        if (t.is_add()) {
            c = make_sub(ctx, c, rest);
        } else {
            const std::optional<double> k = constant_value(rest);
            if (!k || *k == 0) return false;
            c = make_div(ctx, c, rest);
        }
        t = with.front();
    }
    c = canonical_simplify(ctx, c);
    if (t.is_symbol() && t.name() == var) {
        if (!constant_value(c)) return false;
        out.status = 1;
        out.solutions.push_back({c});
        out.method = "inverse functions";
        return true;
    }
    Expr g;
    const std::optional<std::vector<Expr>> values = inverse_values(ctx, t, c, var, g, principal);
    if (!values) return false;
    SolveResult all;
    all.status = 3;
    for (const Expr& v : *values) {
        SolveResult r = solve_sides(ctx, {g, canonical_simplify(ctx, v)}, var, inversions + 1, principal);
        if (r.status == 0 || r.status == 2) return false;
        if (r.status == 3) continue;
        all.status = 1;
        all.numeric = all.numeric || r.numeric;
        for (auto& s : r.solutions) all.solutions.push_back(std::move(s));
        for (auto& s : r.numeric_solutions) all.numeric_solutions.push_back(std::move(s));
        for (auto& z : r.complex_solutions) all.complex_solutions.push_back(std::move(z));
    }
    all.method = all.status == 1 ? "inverse functions" : "inverse functions: no value reaches the right side";
    out = std::move(all);
    return true;
}

bool opposite_signs(double u, double v) { return (u < 0 && v > 0) || (u > 0 && v < 0); }

// A sign change of f on [a, b] refined by Brent's method; kept only when f
// vanishes there (a sign change across a pole is no root).
void refine_bracket(const Expr& f, const std::string& var, double a, double b, double fa, double fb,
                    std::vector<double>& candidates) {
    const NumericRootResult r =
        fzero_brent(f, var, BigFloat(a, kRefineBits), BigFloat(b, kRefineBits), kRefineBits, kBrentIterations);
    const double scale = 1 + (std::isfinite(fa) ? std::fabs(fa) : 0) + (std::isfinite(fb) ? std::fabs(fb) : 0);
    if (r.converged && !r.values.empty() && vanishes(f, var, r.values.front(), scale))
        candidates.push_back(r.values.front().to_double());
}

// Between a sample where f has no finite value (a) and one where it has (b)
// lies an end of f's real domain, or a pole: the sign changes between them
// that the grid cannot see are looked for on samples that approach the end,
// located by bisection, geometrically.
void scan_towards_edge(const Expr& f, const std::string& var, double a, double b, std::vector<double>& candidates) {
    double outside = a, inside = b;
    for (int k = 0; k < kEdgeBisections; ++k) {
        const double mid = 0.5 * (outside + inside);
        if (mid == outside || mid == inside) break;
        if (std::isfinite(sample(f, var, mid))) {
            inside = mid;
        } else {
            outside = mid;
        }
    }
    double prev_x = b;
    double prev_v = sample(f, var, b);
    for (int j = 1; j <= kEdgeSamples; ++j) {
        check_wall_clock_limit_now();
        const double x = inside + (b - inside) * std::ldexp(1.0, -j);
        const double v = sample(f, var, x);
        if (!std::isfinite(v)) break;
        if (opposite_signs(prev_v, v)) {
            refine_bracket(f, var, std::min(prev_x, x), std::max(prev_x, x), prev_v, v, candidates);
        } else if (std::fabs(v) < kSampleZero && vanishes(f, var, BigFloat(x, kRefineBits), 1e-20)) {
            candidates.push_back(x);
        }
        if (x == inside) break;
        prev_x = x;
        prev_v = v;
    }
}

void numeric_scan(const Expr& f, const std::string& var, SolveResult& out) {
    std::vector<double> candidates;
    double prev_x = kScanLow;
    double u = sample(f, var, kScanLow);
    for (int k = 1; k <= kScanSteps; ++k) {
        check_wall_clock_limit_now();
        // Exact multiples of 1/20 as near as doubles go, 0 exactly.
        const double x = kScanLow + static_cast<double>(k) / kScanStepsPerUnit;
        const double v = sample(f, var, x);
        if (std::isfinite(u) != std::isfinite(v)) {
            if (std::isfinite(u)) {
                scan_towards_edge(f, var, x, prev_x, candidates);
            } else {
                scan_towards_edge(f, var, prev_x, x, candidates);
            }
        }
        if (std::isnan(u) || std::isnan(v)) {
        } else if (opposite_signs(u, v)) {
            refine_bracket(f, var, prev_x, x, u, v, candidates);
        } else if (std::fabs(v) < kSampleZero) {
            // A root exactly at the sample (sin at 0) leaves nearly nothing at 256 bits.
            if (vanishes(f, var, BigFloat(x, kRefineBits), 1e-20)) candidates.push_back(x);
        }
        u = v;
        prev_x = x;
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

SolveResult solve_sides(Context& ctx, const std::pair<Expr, Expr>& sides, const std::string& var, int inversions,
                        bool principal) {
    SolveResult out;
    if (take_polynomial_answer(ctx, solve_polynomial_equation(ctx, sides, var), var, out)) return out;
    const Expr f = canonical_simplify(ctx, difference(ctx, sides));
    if (solve_rational_equation(ctx, f, var, out)) return out;
    if (solve_by_inversion(ctx, f, var, out, inversions, principal)) return out;
    numeric_scan(f, var, out);
    return out;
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
    return solve_sides(ctx, sides, var, 0, false);
}

SolveResult solve_equation_principal_branches(Context& ctx, const std::pair<Expr, Expr>& sides,
                                              const std::string& var) {
    return solve_sides(ctx, sides, var, 0, true);
}

}  // namespace tovalix
