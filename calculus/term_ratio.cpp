// The term ratio t(k+1)/t(k) of a hypergeometric term, as a rational function of k over the rationals.
//
// The ratio is formed factor by factor instead of simplifying t(k+1)/t(k) as
// an expression: factorials and powers with k in the exponent then cancel by
// construction (factorial(k+1)/factorial(k) = k + 1), which the canonical
// simplifier does not do.
#include "calculus/term_ratio.h"

#include <utility>

#include "base/error.h"
#include "calculus/gosper.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/special/expr_to_rational_function.h"

namespace tovalix {
namespace {

// Term limit of the expansion tried on a summand that is not yet one quotient.
constexpr std::size_t kTermRatioExpandLimit = 10000;

// A ratio under construction: num/den over {k}.
struct RatioParts {
    // Both polynomials are built over the single variable list {k} (vars_), so the products formed
    // from parts never mix variable lists.
    Poly<Rational> num;
    Poly<Rational> den;
};

// Walks the summand's expression tree and multiplies the ratios of its factors. Any failure
// returns no value up the whole recursion, and reason keeps the text of the first refusal met.
class TermRatioBuilder {
public:
    TermRatioBuilder(Context& ctx, std::string k) : ctx_(ctx), k_(std::move(k)), vars_{k_} {}

    // A factor free of k has ratio 1. A product's ratio is the product of its factors' ratios,
    // with numerators and denominators kept apart and never reduced. Example: 2^k·factorial(k)
    // gives num 2·(k+1) and den 1.
    std::optional<RatioParts> ratio(const Expr& e) {
        if (is_free_of_variable(e, k_)) return one();
        if (e.is_mul()) {
            RatioParts r = one();
            for (const Expr& f : e.operands()) {
                std::optional<RatioParts> part = ratio(f);
                if (!part) return std::nullopt;
                r.num = r.num * part->num;
                r.den = r.den * part->den;
            }
            return r;
        }
        if (e.is_pow()) return power_ratio(e);
        if (e.is_function()) {
            const std::string& name = e.name();
            if (name == fn::factorial && e.operand_count() == 1) return factorial_ratio(e.operand(0), Rational(0));
            // Gamma(u) = factorial(u - 1), so the same rule applies with offset -1.
            if (name == fn::Gamma && e.operand_count() == 1) return factorial_ratio(e.operand(0), Rational(-1));
        }
        // Every other node, sums included, has to be a rational function of k.
        return rational_function_ratio(e);
    }

    // Only the first refusal writes this. The inner nullopt returns that pass up through
    // power_ratio and ratio do not overwrite it.
    std::string reason;

private:
    RatioParts one() const { return {Poly<Rational>(Rational(1), vars_), Poly<Rational>(Rational(1), vars_)}; }

    std::optional<RatioParts> refuse(const Expr& e, const std::string& why) {
        if (reason.empty()) reason = why + ": " + expr_to_string(e);
        return std::nullopt;
    }

    // p^m, or b^(s·k + e) with b free of k.
    std::optional<RatioParts> power_ratio(const Expr& e) {
        const Expr& base = e.operand(0);
        const Expr& exponent = e.operand(1);
        // The ratio of p^m is ratio(p)^m, formed by m repeated products. The kGosperMaxShift bound
        // keeps that loop short. A negative m swaps num and den first. Example: (k+1)^-2 has base
        // ratio (k+2)/(k+1), which becomes (k+1)^2/(k+2)^2.
        if (exponent.is_integer()) {
            const mpz_class& m = exponent.integer_value();
            if (!m.fits_slong_p() || abs(m) > mpz_class(static_cast<unsigned long>(kGosperMaxShift))) {
                return refuse(e, "exponent too large");
            }
            std::optional<RatioParts> r = ratio(base);
            if (!r) return std::nullopt;
            long n = m.get_si();
            if (n < 0) {
                std::swap(r->num, r->den);
                n = -n;
            }
            RatioParts out = one();
            for (long i = 0; i < n; ++i) {
                out.num = out.num * r->num;
                out.den = out.den * r->den;
            }
            return out;
        }
        // The ratio of b^(s·k + e) is b^s, because the constant e cancels. Example: 3^(2k+1) gives
        // num 9. For s < 0, b^|s| goes into den. The base must be a nonzero rational number.
        if (is_free_of_variable(base, k_)) {
            std::optional<Rational> slope;
            std::optional<Poly<Rational>> lin = linear_in_k(exponent);
            if (lin) slope = coefficient_of_power(*lin, 1);
            if (!slope || !slope->is_integer()) return refuse(e, "exponent not linear in " + k_ + " with integer slope");
            if (!base.is_number()) return refuse(e, "ratio outside the rational functions of " + k_ + " over Q");
            const Rational b = expr_numeric_value(base);
            if (b.is_zero()) return refuse(e, "zero base");
            const mpz_class& s = slope->numerator();
            if (!s.fits_slong_p() || abs(s) > mpz_class(static_cast<unsigned long>(kGosperMaxShift))) {
                return refuse(e, "exponent slope too large");
            }
            const long sl = s.get_si();
            const Rational bs = rational_pow(b, static_cast<uint64_t>(sl < 0 ? -sl : sl));
            RatioParts r = one();
            if (sl >= 0) {
                r.num = Poly<Rational>(bs, vars_);
            } else {
                r.den = Poly<Rational>(bs, vars_);
            }
            return r;
        }
        return rational_function_ratio(e);
    }

    // factorial(u + offset) for u linear in k with an integer slope s:
    // t(k+1)/t(k) = (w+1)…(w+s) for s > 0 and 1/(w(w-1)…(w+s+1)) for s < 0,
    // w = u + offset.
    std::optional<RatioParts> factorial_ratio(const Expr& u, const Rational& offset) {
        // The mirror image of the rule for s > 0: factorial(-k) has s = -1 and w = -k, which gives
        // den = -k. For s = 0 both loops are skipped and the ratio is 1.
        std::optional<Poly<Rational>> lin = linear_in_k(u);
        if (!lin) return refuse(u, "argument not linear in " + k_ + " over Q");
        const Rational s = coefficient_of_power(*lin, 1);
        if (!s.is_integer()) return refuse(u, "argument slope not an integer");
        const mpz_class& sz = s.numerator();
        if (!sz.fits_slong_p() || abs(sz) > mpz_class(static_cast<unsigned long>(kGosperMaxShift))) {
            return refuse(u, "argument slope too large");
        }
        const long sl = sz.get_si();
        const Poly<Rational> w = *lin + Poly<Rational>(offset, vars_);
        RatioParts r = one();
        if (sl > 0) {
            for (long j = 1; j <= sl; ++j) r.num = r.num * (w + Poly<Rational>(Rational(j), vars_));
        } else {
            for (long j = 0; j < -sl; ++j) r.den = r.den * (w - Poly<Rational>(Rational(j), vars_));
        }
        return r;
    }

    // A rational function p/q of k: p(k+1)·q(k)/(q(k+1)·p(k)).
    std::optional<RatioParts> rational_function_ratio(const Expr& e) {
        // The expression is converted directly first. Only when that fails is it retried after
        // expansion.
        std::optional<RationalFunction> f = expr_to_rational_function(ctx_, e, k_);
        if (!f) f = expr_to_rational_function(ctx_, expand_and_collect(ctx_, e, kTermRatioExpandLimit), k_);
        if (!f) return refuse(e, "not a hypergeometric term in " + k_);
        const Poly<Rational> p = over_k(f->numerator());
        const Poly<Rational> q = over_k(f->denominator());
        // The check runs only after both over_k calls, because those calls only set the flag. The
        // flag is a member and is never set back to true, so once another variable has appeared,
        // every later rational factor is refused too.
        if (!free_of_others_) return refuse(e, "ratio outside the rational functions of " + k_ + " over Q");
        // p is the numerator of t's factor, and it ends up in the ratio's denominator q(k+1)·p(k).
        // A zero p therefore throws the same error as a zero summand.
        if (p.is_zero()) throw Error(ErrorCode::kDivisionByZero, "zero rational-function denominator");
        // Example: 1/(k+1) has p = 1 and q = k + 1, so num = k + 1 and den = k + 2.
        return RatioParts{shift_polynomial(p, Rational(1)) * q, shift_polynomial(q, Rational(1)) * p};
    }

    // p over {k}; clears free_of_others_ when another variable occurs.
    Poly<Rational> over_k(const Poly<Rational>& p) {
        // The flag is cleared only for a variable other than k that actually occurs with a nonzero
        // exponent. Variables that are merely listed do not count.
        for (std::size_t i = 0; i < p.variables.size(); ++i) {
            if (p.variables[i] == k_) continue;
            for (const PolyTerm<Rational>& t : p.terms) {
                if (t.monomial.exponent_or_zero(i) != 0) free_of_others_ = false;
            }
        }
        // The result is used only while free_of_others_ is still true.
        return change_variables(p, vars_);
    }

    // This returns no value for a non-polynomial or for degree above 1. A constant passes, with
    // slope 0.
    std::optional<Poly<Rational>> linear_in_k(const Expr& u) {
        std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx_, u, k_);
        if (!p || total_degree(*p) > 1) return std::nullopt;
        return change_variables(*p, vars_);
    }

    Context& ctx_;
    std::string k_;
    std::vector<std::string> vars_;
    bool free_of_others_ = true;
};

}  // namespace

// A null expression and the number 0 are rejected before any building. On refusal out.ratio stays
// empty and out.reason names the factor that failed. On success the unreduced num/den pair becomes
// the ratio.
TermRatio hypergeometric_term_ratio(Context& ctx, const Expr& t, const std::string& k) {
    if (!t) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    if (is_zero_number(t)) {
        throw Error(ErrorCode::kDivisionByZero, "zero rational-function denominator");
    }
    TermRatio out;
    TermRatioBuilder builder(ctx, k);
    std::optional<RatioParts> r = builder.ratio(t);
    if (!r) {
        out.reason = builder.reason;
        return out;
    }
    out.ratio.emplace(std::move(r->num), std::move(r->den));
    return out;
}

}  // namespace tovalix
