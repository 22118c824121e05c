// Recurrences for sums F(n) = Σ_k t(n, k): Gosper's algorithm, sampled telescoping, and the check of a closed form.
//
// Sampled telescoping solves a_0·r_0 + … + a_J·r_J + y(k) - ρ(k)·y(k+1) = 0
// from finitely many points, which only proves that the unknowns fit those
// points; a vector is kept only after the equation holds identically.
#include "calculus/summation_recurrence.h"

#include <set>
#include <utility>

#include "base/error.h"
#include "calculus/gosper.h"
#include "calculus/term_ratio.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "expr/terms_factors.h"
#include "expr/text/infix_printer.h"
#include "matrix/linear_solve.h"
#include "matrix/rational_matrix.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "poly/rational_function.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// Term limit of the expansion that decides a closed form.
constexpr std::size_t kClosedFormTermLimit = 10000;

// One order of the sampled ansatz: at most `rows` equations from the
// integer points first_point .. first_point + points - 1.
struct SampledOrder {
    // order is J, the number of shifts in n; rows caps the equations collected; the points are
    // scanned from first_point for `points` integers; fewest_rows is the minimum needed before
    // solving.
    std::uint32_t order;
    std::size_t rows;
    long first_point;
    long points;
    std::size_t fewest_rows;
};
// Order 1 samples k = -15..14 (up to 15 rows, at least 2); order 2 samples k = -18..17 (up to 18
// rows, at least 3). Order 1 is tried first.
constexpr SampledOrder kSampledOrders[] = {
    {1, 15, -15, 30, 2},
    {2, 18, -18, 36, 3},
};
// Columns of y(k) = y_0 + y_1·k + y_2·k².
constexpr std::size_t kTelescopingDegree = 2;

// name + m, e.g. n + 1 for m = 1.
Expr summation_shift(Context& ctx, const std::string& name, long m) {
    return make_add(ctx, {make_symbol(ctx, name), make_small_integer(ctx, m)});
}

// The constant c written as c/1 over vars, so it can be multiplied with other rational functions
// over the same variables.
RationalFunction constant_rational_function(const Rational& c, const std::vector<std::string>& vars) {
    return RationalFunction(Poly<Rational>(c, vars), Poly<Rational>(Rational(1), vars));
}

// f(k + 1) for f over {k}.
RationalFunction shift_rational_function(const RationalFunction& f) {
    return RationalFunction(shift_polynomial(f.numerator(), Rational(1)),
                            shift_polynomial(f.denominator(), Rational(1)));
}

// f(k0), or nothing at a pole.
std::optional<Rational> value_at(const RationalFunction& f, const Rational& k0) {
    // The denominator is evaluated first so a pole is reported as no value instead of a division
    // by zero.
    const Rational den = evaluate_univariate(f.denominator(), k0);
    if (den.is_zero()) return std::nullopt;
    return evaluate_univariate(f.numerator(), k0) / den;
}

// Gives no value when u is not a polynomial in v or has degree 2 or more. The result is rewritten
// over v alone so coefficient_of_power reads it directly.
std::optional<Poly<Rational>> linear_in(Context& ctx, const Expr& u, const std::string& v) {
    std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, u, v);
    if (!p || total_degree(*p) > 1) return std::nullopt;
    return change_variables(*p, std::vector<std::string>{v});
}

// factorial(s·v + c) = factorial(s·v)·(s·v + 1)…(s·v + c) (divided by
// (s·v)(s·v - 1)…(s·v + c + 1) for c < 0), Gamma(u) = factorial(u - 1), and
// b^(s·v + c) = b^c·b^(s·v) for a number b: shifted terms become rational
// multiples of one term, so their differences can cancel.
Expr pull_integer_shifts(Context& ctx, const Expr& e, const std::string& v) {
    // rewrite_bottom_up applies this to each node after its children; pre never rewrites anything.
    auto post = [&v](Context& c, const Expr& node) -> std::optional<Expr> {
        if (node.is_function() && node.operand_count() == 1 &&
            (node.name() == fn::factorial || node.name() == fn::Gamma)) {
            const bool gamma = node.name() == fn::Gamma;
            std::optional<Poly<Rational>> lin = linear_in(c, node.operand(0), v);
            if (!lin) return std::nullopt;
            const Rational s = coefficient_of_power(*lin, 1);
            // Gamma(s·v + c) is treated as factorial(s·v + c - 1), so its shift is one less.
            // Gamma(v + 1) gives shift 0 and becomes factorial(v) alone.
            const Rational c0 = coefficient_of_power(*lin, 0) - Rational(gamma ? 1 : 0);
            // The leading coefficient must be nonzero and the shift must be an integer within
            // ±kGosperMaxShift, or the node is left as it is.
            if (s.is_zero() || !c0.is_integer() || !c0.numerator().fits_slong_p()) return std::nullopt;
            const long shift = c0.numerator().get_si();
            if (shift > static_cast<long>(kGosperMaxShift) || -shift > static_cast<long>(kGosperMaxShift)) {
                return std::nullopt;
            }
            const Expr sv = make_mul(c, {make_number_node(c, s), make_symbol(c, v)});
            // factorial(v + 2) → factorial(v)·(v + 1)·(v + 2); factorial(v - 2) →
            // factorial(v)·v^(-1)·(v - 1)^(-1), the second loop running j = 0, 1.
            std::vector<Expr> factors{make_function_call(c, fn::factorial, {sv})};
            for (long j = 1; j <= shift; ++j) factors.push_back(make_add(c, {sv, make_small_integer(c, j)}));
            for (long j = 0; j < -shift; ++j) {
                factors.push_back(make_pow(c, make_add(c, {sv, make_small_integer(c, -j)}), make_small_integer(c, -1)));
            }
            return make_mul(c, std::move(factors));
        }
        // A numeric base with a symbolic exponent s·v + c: 2^(v + 3) becomes 2^3·2^v. A zero shift
        // has nothing to pull and is skipped.
        if (node.is_pow() && node.operand(0).is_number() && !node.operand(1).is_number()) {
            std::optional<Poly<Rational>> lin = linear_in(c, node.operand(1), v);
            if (!lin) return std::nullopt;
            const Rational s = coefficient_of_power(*lin, 1);
            const Rational c0 = coefficient_of_power(*lin, 0);
            if (c0.is_zero() || !c0.is_integer() || !c0.numerator().fits_slong_p()) return std::nullopt;
            const long shift = c0.numerator().get_si();
            if (shift > static_cast<long>(kGosperMaxShift) || -shift > static_cast<long>(kGosperMaxShift)) {
                return std::nullopt;
            }
            const Expr& b = node.operand(0);
            return make_mul(c, {make_pow(c, b, make_small_integer(c, shift)),
                                make_pow(c, b, make_mul(c, {make_number_node(c, s), make_symbol(c, v)}))});
        }
        return std::nullopt;
    };
    auto pre = [](const Expr&) -> std::optional<Expr> { return std::nullopt; };
    return rewrite_bottom_up(ctx, e, pre, post);
}

// The calls and the powers with a symbolic exponent of e, each once.
void collect_atoms(const Expr& e, std::vector<Expr>& atoms) {
    // An atom is a call or a power with a non-number exponent. It is stored once, by structural
    // equality, and its inside is not searched. Sums, products and powers with a number exponent
    // are descended into.
    if (e.is_function() || (e.is_pow() && !e.operand(1).is_number())) {
        for (const Expr& a : atoms) {
            if (a == e) return;
        }
        atoms.push_back(e);
        return;
    }
    if (e.is_add() || e.is_mul() || e.is_pow()) {
        for (const Expr& op : e.operands()) collect_atoms(op, atoms);
    }
}

// Whether e is identically zero in v: after expansion and simplification the
// number 0; otherwise, with the shifts pulled out of factorials and powers
// and every remaining call or power with a symbolic exponent taken as an
// independent variable, a sum of fractions of polynomials whose numerator
// over the common denominator is the zero polynomial. An identity of the
// independent variables holds for their actual values, so true is never a
// guess; false may only mean that no such proof was found.
bool vanishes_identically(Context& ctx, const Expr& e, const std::string& v) {
    // Expansion alone may already give a number, which settles the question.
    const Expr s = canonical_simplify(ctx, expand_and_collect(ctx, e, kClosedFormTermLimit));
    if (s.is_number()) return expr_numeric_value(s).is_zero();
    // Pulling the shifts makes factorial(n + 1) and factorial(n) share the atom factorial(n), so
    // their multiples can cancel in the second expansion.
    Expr r = canonical_simplify(ctx, expand_and_collect(ctx, pull_integer_shifts(ctx, s, v), kClosedFormTermLimit));
    if (r.is_number()) return expr_numeric_value(r).is_zero();
    std::vector<Expr> atoms;
    collect_atoms(r, atoms);
    // Each distinct atom becomes a fresh symbol _atom0, _atom1, …, leaving a rational expression
    // in plain symbols.
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        r = replace_with_limit(ctx, r, atoms[i], make_symbol(ctx, "_atom" + std::to_string(i)),
                               kClosedFormTermLimit);
    }
    const std::set<std::string> names = free_symbol_names(r);
    const std::vector<std::string> vars(names.begin(), names.end());
    // An expression with no symbol left that is not a number cannot be decided here, so the answer
    // is false.
    if (vars.empty()) return false;
    Poly<Rational> N(Rational(0), vars);
    Poly<Rational> D(Rational(1), vars);
    const std::vector<Expr> terms = terms_of(r);
    // The terms are summed as one fraction: N/D + num/den = (N·den + num·D)/(D·den). From 0/1, the
    // term (n + 1)^(-1) gives N = 1, D = n + 1.
    for (const Expr& term : terms) {
        Poly<Rational> num(Rational(1), vars);
        Poly<Rational> den(Rational(1), vars);
        const std::vector<Expr> factors = factors_of(term);
        for (const Expr& f : factors) {
            // A negative integer power down to -kGosperMaxShift goes to the denominator as its
            // base repeated m times. A zero base, or any factor that is not a polynomial in vars,
            // ends with false.
            if (f.is_pow() && f.operand(1).is_integer() && f.operand(1).integer_value() < 0 &&
                f.operand(1).integer_value() >= -static_cast<long>(kGosperMaxShift)) {
                std::optional<Poly<Rational>> b = expr_to_polynomial_in_variables(ctx, f.operand(0), vars);
                if (!b || b->is_zero()) return false;
                for (long m = -f.operand(1).integer_value().get_si(); m > 0; --m) den = den * *b;
                continue;
            }
            std::optional<Poly<Rational>> p = expr_to_polynomial_in_variables(ctx, f, vars);
            if (!p) return false;
            num = num * *p;
        }
        N = N * den + num * D;
        D = D * den;
    }
    // No denominator is the zero polynomial, so a zero numerator proves the whole sum is zero.
    return N.is_zero();
}

// The orders 1 and 2 of gosper_sum; the record is filled on success.
bool sampled_telescoping(Context& ctx, const RationalFunction& rho, bool shifts_in_k, const std::string& k,
                         SummationRecurrence& out) {
    const std::vector<std::string> vars{k};
    for (const SampledOrder& so : kSampledOrders) {
        const std::uint32_t J = so.order;
        // r_i = t(n+i, k)/t(n, k): 1 for a summand free of n, the product of
        // shifted term ratios when n is the summation variable itself.
        std::vector<RationalFunction> r{constant_rational_function(Rational(1), vars)};
        for (std::uint32_t i = 1; i <= J; ++i) {
            if (!shifts_in_k) {
                r.push_back(constant_rational_function(Rational(1), vars));
                continue;
            }
            RationalFunction next = r.back();
            RationalFunction step = rho;
            for (std::uint32_t j = 1; j < i; ++j) step = shift_rational_function(step);
            r.push_back(next * step);
        }
        // J + 1 columns for a_0..a_J, then one each for y_0, y_1, y_2: 5 columns for order 1 and 6
        // for order 2.
        const std::size_t cols = J + 1 + kTelescopingDegree + 1;
        std::vector<std::vector<Rational>> rows;
        for (long p = so.first_point; p < so.first_point + so.points && rows.size() < so.rows; ++p) {
            const Rational k0(p);
            std::optional<Rational> X = value_at(rho, k0);
            // A point where ρ or any r_i has a pole gives no equation and is skipped.
            if (!X) continue;
            std::vector<Rational> row(cols);
            bool pole = false;
            for (std::size_t c = 0; c < r.size() && !pole; ++c) {
                std::optional<Rational> v = value_at(r[c], k0);
                if (!v) pole = true;
                else row[c] = *v;
            }
            if (pole) continue;
            Rational pk(1), pk1(1);
            for (std::size_t e = 0; e <= kTelescopingDegree; ++e) {
                // From y(k) - ρ(k)·y(k + 1), the column of y_e holds k0^e - ρ(k0)·(k0 + 1)^e.
                row[J + 1 + e] = pk - *X * pk1;
                pk *= k0;
                pk1 *= k0 + Rational(1);
            }
            rows.push_back(std::move(row));
        }
        // Too few usable points ends the whole search; a higher order is not tried.
        if (rows.size() < so.fewest_rows) return false;
        RationalMatrix M(rows.size(), cols);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (std::size_t j = 0; j < cols; ++j) M.at(i, j) = rows[i][j];
        }
        // The system is homogeneous. Status 0 ends the search. Only status 2 with a nullspace
        // vector covering every column goes on to the check; any other result moves on to the next
        // order. Only the first nullspace vector is used.
        const LinearSolveResult sol = solve_rational_system(M, std::vector<Rational>(rows.size()));
        if (sol.status == 0) return false;
        if (sol.status != 2 || sol.nullspace.empty() || sol.nullspace.front().size() < cols) continue;
        const std::vector<Rational>& v = sol.nullspace.front();
        // The identity over Q(k).
        Poly<Rational> y(Rational(0), vars);
        for (std::size_t e = 0; e <= kTelescopingDegree; ++e) {
            Monomial m = Monomial::zeros(1);
            m.set_exponent(0, static_cast<uint32_t>(e));
            y.add_term(std::move(m), Rational(v[J + 1 + e]));
        }
        RationalFunction sum(Poly<Rational>(y), Poly<Rational>(Rational(1), vars));
        for (std::uint32_t i = 0; i <= J; ++i) sum = sum + constant_rational_function(v[i], vars) * r[i];
        const RationalFunction yk1(shift_polynomial(y, Rational(1)), Poly<Rational>(Rational(1), vars));
        sum = sum + constant_rational_function(Rational(-1), vars) * rho * yk1;
        // The sampled vector is kept only when y + Σ a_i·r_i - ρ·y(k + 1) has the zero polynomial
        // as its numerator, i.e. the identity holds for every k, not just at the samples.
        if (!sum.numerator().is_zero()) continue;
        for (std::uint32_t i = 0; i <= J; ++i) out.coefficients.push_back(make_number_node(ctx, v[i]));
        // A zero y is written as the number 0 instead of converting the empty polynomial.
        out.certificate = y.is_zero() ? make_small_integer(ctx, 0) : polynomial_to_expr(ctx, y);
        out.order = J;
        out.success = true;
        return true;
    }
    return false;
}

}  // namespace

SummationRecurrence gosper_sum(Context& ctx, const Expr& t, const std::string& n, const std::string& k) {
    SummationRecurrence out;
    // An empty summand is reported in the message, while empty names below throw.
    if (!t) {
        out.message = "empty summand";
        return out;
    }
    if (k.empty() || n.empty()) throw Error(ErrorCode::kInvalidArgument, "symbol name must not be empty");
    // The coefficients built here are rational numbers, so the summand may involve n only when n
    // is the summation variable itself.
    if (n != k && !is_free_of_variable(t, n)) {
        out.message = "summand holds " + n + ": its recurrence needs coefficients in Q(" + n + ")";
        return out;
    }
    // ρ = t(k + 1)/t(k) as a rational function of k; without one, both methods are impossible and
    // the reason is returned.
    const TermRatio tr = hypergeometric_term_ratio(ctx, t, k);
    if (!tr.ratio) {
        out.message = tr.reason;
        return out;
    }
    const RationalFunction& rho = *tr.ratio;

    const GosperResult g = Gosper(rho, k);
    if (g.success) {
        // Gosper's success is recorded as an order-0 recurrence with coefficient 1 and Gosper's
        // certificate.
        out.coefficients.push_back(make_number_node(ctx, Rational(1)));
        out.certificate = polynomial_to_expr(ctx, g.certificate);
        out.order = 0;
        out.success = true;
        out.message = g.message;
        return out;
    }
    SummationRecurrence found;
    // n == k means the shifts in n are shifts of the summand's own variable, so the r_i are
    // products of shifted ratios.
    if (sampled_telescoping(ctx, rho, n == k, k, found)) {
        found.message = g.message + "; recurrence of order " + std::to_string(found.order) + " by sampled telescoping";
        return found;
    }
    out.message = g.message;
    return out;
}

SummationRecurrence gosper_sum_shifted(Context& ctx, const Expr& t, const std::string& n, const std::string& k,
                                       std::uint32_t s) {
    // The summand is evaluated at k + s and then handled exactly as gosper_sum does.
    const Expr shifted = substitute_variable(ctx, t, k,
                                             make_add(ctx, {make_symbol(ctx, k), make_integer_node(ctx, mpz_class(s))}));
    return gosper_sum(ctx, shifted, n, k);
}

SummationRecurrence constant_summand_recurrence(Context& ctx, const Expr& t, const std::string& n,
                                                const std::string& k) {
    SummationRecurrence out;
    const Expr t1 = substitute_variable(ctx, t, k, summation_shift(ctx, k, 1));
    // Structural equality after k → k + 1 is taken to mean the summand does not depend on k.
    if (!(t == t1)) {
        out.message = "summand depends on " + k;
        return out;
    }
    out.coefficients.push_back(make_small_integer(ctx, 1));
    const std::optional<RationalFunction> rN = expr_to_rational_function(ctx, t, n);
    if (!rN) {
        out.message = "summand is no rational function of " + n;
        return out;
    }
    const Expr tN1 = substitute_variable(ctx, t, n, summation_shift(ctx, n, 1));
    const std::optional<RationalFunction> rN1 = expr_to_rational_function(ctx, tN1, n);
    if (rN1) {
        // F(n)/F(n+1) = t(n)/t(n+1), both numerators and denominators.
        const std::vector<std::string>& vars = rN->numerator().variables;
        // The recurrence is F(n) - (t(n)/t(n+1))·F(n+1) = 0. For t = n the second coefficient is
        // -n/(n + 1). When t(n + 1) is not a rational function of n, -1 is used instead.
        const RationalFunction q = constant_rational_function(Rational(-1), vars) * (*rN / *rN1);
        out.coefficients.push_back(canonical_simplify(ctx, rational_function_to_expr(ctx, q)));
    } else {
        out.coefficients.push_back(make_small_integer(ctx, -1));
    }
    out.success = true;
    out.order = 1;
    out.certificate = make_small_integer(ctx, 0);
    out.message = "summand free of " + k;
    return out;
}

bool verify_sum_closed_form(Context& ctx, const Expr& t, const Expr& q, const std::string& n, const std::string& k) {
    SummationRecurrence R = gosper_sum(ctx, t, n, k);
    // Gosper and the sampled orders are tried first, then the recurrence of a summand constant in
    // k.
    if (!R.success) R = constant_summand_recurrence(ctx, t, n, k);
    if (!R.success || R.coefficients.empty()) return false;
    if (R.order == 0) {
        // q(n+1) - q(n) = t(n): q is Σ_{k<n} t(k) up to a constant.
        const Expr qn1 = substitute_variable(ctx, q, n, summation_shift(ctx, n, 1));
        const Expr tn = substitute_variable(ctx, t, k, make_symbol(ctx, n));
        return vanishes_identically(ctx, make_add(ctx, {qn1, make_neg(ctx, q), make_neg(ctx, tn)}), n);
    }
    std::vector<Expr> terms;
    // For orders of 1 or more, Σ a_i·q(n + i) over the recurrence's coefficients must vanish
    // identically in n.
    for (std::size_t i = 0; i <= R.order && i < R.coefficients.size(); ++i) {
        const Expr qi = substitute_variable(ctx, q, n, summation_shift(ctx, n, static_cast<long>(i)));
        terms.push_back(make_mul(ctx, {R.coefficients[i], qi}));
    }
    return vanishes_identically(ctx, make_add(ctx, std::move(terms)), n);
}

}  // namespace tovalix
