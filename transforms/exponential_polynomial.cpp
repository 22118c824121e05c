// Exponential polynomials: reading an expression as a sum of c·t^n·e^(a·t)·cos/sin(b·t).
#include "transforms/exponential_polynomial.h"

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

using Terms = std::vector<ExponentialPolynomialTerm>;

// Whether the constant reads as negative by its form (-3, -2*pi), so that
// cos(-b·t) and cos(b·t) meet as one term.
bool has_negative_form(const Expr& e) {
    if (e.is_number()) return expr_numeric_value(e) < Rational(0);
    if (e.is_mul() && e.operand_count() > 0 && e.operand(0).is_number())
        return expr_numeric_value(e.operand(0)) < Rational(0);
    return false;
}

ExponentialPolynomialTerm make_term(Context& ctx, Expr coefficient, unsigned long power, Expr rate, Expr frequency,
                                    bool sine) {
    if (has_negative_form(frequency)) {
        frequency = make_neg(ctx, frequency);
        if (sine) coefficient = make_neg(ctx, coefficient);
    }
    return {std::move(coefficient), power, std::move(rate), std::move(frequency), sine};
}

// Adds the term to the list, merged with a like one; terms that vanish
// (zero coefficient, sine of frequency 0) are not kept.
void add_term(Context& ctx, Terms& terms, ExponentialPolynomialTerm term) {
    // A sine of frequency 0 is sin(0) = 0, so the term contributes nothing and is dropped before
    // the search for a like term.
    if (term.sine && is_zero_number(term.frequency)) return;
    if (is_zero_number(term.coefficient)) return;
    // The search for a like term is linear, so building n terms this way costs about n²
    // comparisons. A like term must match in power, kind (sine or cosine), rate and frequency.
    for (auto it = terms.begin(); it != terms.end(); ++it) {
        if (it->power == term.power && it->sine == term.sine && it->rate == term.rate &&
            it->frequency == term.frequency) {
            // Like terms add their coefficients. When the sum comes out as the number 0, the entry
            // is erased so that cancelled terms do not remain in the list.
            it->coefficient = make_add(ctx, {it->coefficient, term.coefficient});
            if (is_zero_number(it->coefficient)) terms.erase(it);
            return;
        }
    }
    terms.push_back(std::move(term));
}

Terms single(Context& ctx, Expr coefficient, unsigned long power, Expr rate, Expr frequency, bool sine) {
    Terms t;
    add_term(ctx, t, make_term(ctx, std::move(coefficient), power, std::move(rate), std::move(frequency), sine));
    return t;
}

// cos and sin products by the product-to-sum rules; every result term
// carries half the product of the coefficients.
void multiply_pair(Context& ctx, Terms& out, const ExponentialPolynomialTerm& x, const ExponentialPolynomialTerm& y) {
    // The powers of t add, and e^(a1·t)·e^(a2·t) = e^((a1+a2)·t), so the rates add as well.
    const Expr coefficient = make_mul(ctx, {x.coefficient, y.coefficient});
    const unsigned long power = x.power + y.power;
    const Expr rate = make_add(ctx, {x.rate, y.rate});
    // A cosine of frequency 0 is no trigonometric factor at all. The other factor's sine or cosine
    // passes through with the full product coefficient, not half of it, so (2t)·sin(3t) stays
    // 2·t·sin(3t).
    if (!x.sine && is_zero_number(x.frequency)) {
        add_term(ctx, out, make_term(ctx, coefficient, power, rate, y.frequency, y.sine));
        return;
    }
    if (!y.sine && is_zero_number(y.frequency)) {
        add_term(ctx, out, make_term(ctx, coefficient, power, rate, x.frequency, x.sine));
        return;
    }
    const Expr half = make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), coefficient});
    const Expr minus_half = make_neg(ctx, half);
    const Expr difference = make_sub(ctx, x.frequency, y.frequency);
    const Expr sum = make_add(ctx, {x.frequency, y.frequency});
    // When the difference folds to a negative number, make_term rewrites it. sin(2t)·cos(3t) gives
    // (sin(5t) + sin(−t))/2, which becomes ½·sin(5t) − ½·sin(t). A difference of 0 gives cos(0) =
    // 1 for the cosine cases, while a sine of it is dropped by add_term.
    if (!x.sine && !y.sine) {  // cos a cos b = (cos(a-b) + cos(a+b))/2
        add_term(ctx, out, make_term(ctx, half, power, rate, difference, false));
        add_term(ctx, out, make_term(ctx, half, power, rate, sum, false));
    } else if (x.sine && y.sine) {  // sin a sin b = (cos(a-b) - cos(a+b))/2
        add_term(ctx, out, make_term(ctx, half, power, rate, difference, false));
        add_term(ctx, out, make_term(ctx, minus_half, power, rate, sum, false));
    } else if (x.sine) {  // sin a cos b = (sin(a+b) + sin(a-b))/2
        add_term(ctx, out, make_term(ctx, half, power, rate, sum, true));
        add_term(ctx, out, make_term(ctx, half, power, rate, difference, true));
    } else {  // cos a sin b = (sin(a+b) - sin(a-b))/2
        add_term(ctx, out, make_term(ctx, half, power, rate, sum, true));
        add_term(ctx, out, make_term(ctx, minus_half, power, rate, difference, true));
    }
}

std::optional<Terms> multiply(Context& ctx, const Terms& a, const Terms& b) {
    // Each pair yields at most two terms. Pairs beyond four times the limit are refused before any
    // work is done: with a limit of 4096 that allows 16384 pairs. The limit itself is checked
    // again after merging.
    if (a.size() * b.size() > kMaxExponentialPolynomialTerms * 4) return std::nullopt;
    Terms out;
    for (const auto& x : a)
        for (const auto& y : b) multiply_pair(ctx, out, x, y);
    if (out.size() > kMaxExponentialPolynomialTerms) return std::nullopt;
    return out;
}

// Declared ahead because read_function and read_terms do not call each other in a cycle yet
// read_terms recurses through the switch below; the declaration lets the definitions appear in
// this order.
std::optional<Terms> read_terms(Context& ctx, const Expr& f, const std::string& var);

std::optional<Terms> read_function(Context& ctx, const Expr& f, const std::string& var) {
    const std::string& name = f.name();
    // Only one-argument calls of exp, sin, cos, sinh and cosh are read.
    if (f.operand_count() != 1) return std::nullopt;
    if (name != fn::exp && name != fn::sin && name != fn::cos && name != fn::sinh && name != fn::cosh) return std::nullopt;
    // The argument must be affine with transform constants as slope and offset. exp(k·t) with a
    // free symbol k therefore fails.
    const std::optional<AffineForm> u = affine_in_variable(ctx, f.operand(0), var);
    if (!u) return std::nullopt;
    const Expr zero = make_small_integer(ctx, 0);
    const Expr one = make_small_integer(ctx, 1);
    const Expr& a = u->slope;
    const Expr& c = u->offset;
    const bool shifted = !is_zero_number(c);
    // exp(a·t + c) = e^c·e^(a·t): a term with rate a, frequency 0, cosine kind.
    if (name == fn::exp) return single(ctx, shifted ? make_function_call(ctx, fn::exp, {c}) : one, 0, a, zero, false);
    if (name == fn::sinh || name == fn::cosh) {
        // (e^u -+ e^-u)/2
        const Expr half = make_number_node(ctx, Rational(1, 2));
        // With u = a·t + c, e^u has rate a and e^(−u) has rate −a. sinh negates the second half,
        // so sinh(2t) becomes ½·e^(2t) − ½·e^(−2t).
        const Expr up = shifted ? make_mul(ctx, {half, make_function_call(ctx, fn::exp, {c})}) : half;
        Expr down = shifted ? make_mul(ctx, {half, make_function_call(ctx, fn::exp, {make_neg(ctx, c)})}) : half;
        if (name == fn::sinh) down = make_neg(ctx, down);
        Terms t;
        add_term(ctx, t, make_term(ctx, up, 0, a, zero, false));
        add_term(ctx, t, make_term(ctx, down, 0, make_neg(ctx, a), zero, false));
        return t;
    }
    const bool sine = name == fn::sin;
    // An unshifted sin or cos has rate 0 and frequency a. make_term turns a negative a into a
    // positive one, negating the coefficient for a sine.
    if (!shifted) return single(ctx, one, 0, zero, a, sine);
    // sin(a t + c) = cos(c) sin(a t) + sin(c) cos(a t); cos(a t + c) = cos(c) cos(a t) - sin(c) sin(a t)
    const Expr cos_c = make_function_call(ctx, fn::cos, {c});
    const Expr sin_c = make_function_call(ctx, fn::sin, {c});
    Terms t;
    add_term(ctx, t, make_term(ctx, cos_c, 0, zero, a, sine));
    // For cos(a·t + c) the second term is a sine with coefficient −sin(c). For sin(a·t + c) it is
    // a cosine with coefficient sin(c).
    add_term(ctx, t, make_term(ctx, sine ? sin_c : make_neg(ctx, sin_c), 0, zero, a, !sine));
    return t;
}

std::optional<Terms> read_terms(Context& ctx, const Expr& f, const std::string& var) {
    const Expr zero = make_small_integer(ctx, 0);
    // Constants are caught first. Sums, products and powers made only of constants, such as pi +
    // sqrt(2), become a single coefficient and are never expanded.
    if (is_transform_constant(f)) return single(ctx, f, 0, zero, zero, false);
    switch (f.kind()) {
    case ExprKind::Integer:
    case ExprKind::Rational:
        return single(ctx, f, 0, zero, zero, false);
    case ExprKind::Symbol:
        // Any symbol other than the variable is no constant, so the whole expression is refused.
        if (f.name() != var) return std::nullopt;
        return single(ctx, make_small_integer(ctx, 1), 1, zero, zero, false);
    case ExprKind::Function:
        return read_function(ctx, f, var);
    case ExprKind::Add: {
        Terms out;
        for (const Expr& op : f.operands()) {
            std::optional<Terms> part = read_terms(ctx, op, var);
            if (!part) return std::nullopt;
            for (auto& term : *part) add_term(ctx, out, std::move(term));
            // The cap is checked after each operand is merged, so a long sum fails as soon as it
            // passes the limit.
            if (out.size() > kMaxExponentialPolynomialTerms) return std::nullopt;
        }
        return out;
    }
    case ExprKind::Mul: {
        // The term 1 (power 0, rate 0, cosine of frequency 0) is the identity of multiply, so a
        // product with one operand returns that operand's terms.
        Terms out = single(ctx, make_small_integer(ctx, 1), 0, zero, zero, false);
        for (const Expr& op : f.operands()) {
            std::optional<Terms> part = read_terms(ctx, op, var);
            if (!part) return std::nullopt;
            std::optional<Terms> product = multiply(ctx, out, *part);
            if (!product) return std::nullopt;
            out = std::move(*product);
        }
        return out;
    }
    case ExprKind::Pow: {
        const Expr& base = f.operand(0);
        const Expr& exponent = f.operand(1);
        // Only positive integer exponents are read. t^(−1), t^(1/2) and a symbolic power all give
        // nothing.
        if (!exponent.is_integer() || sgn(exponent.integer_value()) <= 0) return std::nullopt;
        // var^n is a single term with power n, so it needs no cap on n beyond fitting an unsigned
        // long.
        if (base.is_symbol() && base.name() == var) {
            if (!exponent.integer_value().fits_ulong_p()) return std::nullopt;
            return single(ctx, make_small_integer(ctx, 1), exponent.integer_value().get_ui(), zero, zero, false);
        }
        if (!exponent.integer_value().fits_ulong_p() || exponent.integer_value().get_ui() > kMaxExpandedPower)
            return std::nullopt;
        const std::optional<Terms> b = read_terms(ctx, base, var);
        if (!b) return std::nullopt;
        Terms out = single(ctx, make_small_integer(ctx, 1), 0, zero, zero, false);
        // The power is multiplied out one factor at a time. For sin(t)^2, 1·sin(t) gives sin(t),
        // then sin(t)·sin(t) gives ½·cos(0·t) − ½·cos(2t), that is ½ − ½·cos(2t).
        for (unsigned long k = exponent.integer_value().get_ui(); k > 0; --k) {
            std::optional<Terms> product = multiply(ctx, out, *b);
            if (!product) return std::nullopt;
            out = std::move(*product);
        }
        return out;
    }
    }
    // Kinds outside the switch reach here and give nothing.
    return std::nullopt;
}

}  // namespace

bool is_transform_constant(const Expr& e) {
    switch (e.kind()) {
    case ExprKind::Integer:
    case ExprKind::Rational:
        return true;
    case ExprKind::Symbol:
        // The only symbols that count as constants are named constants. Any other symbol has an
        // unknown sign and value.
        return is_named_constant(e.name());
    case ExprKind::Function: {
        // A call with no arguments is constant exactly when constant_call recognises its name.
        if (e.operand_count() == 0) return constant_call(e.name()).has_value();
        // Values of elementary functions at constants; a Vector or an
        // unevaluated Int is no scalar constant.
        static const char* const scalar[] = {fn::sqrt, fn::exp, fn::log, fn::sin, fn::cos, fn::tan, fn::sinh, fn::cosh, fn::tanh,
                                             fn::asin, fn::acos, fn::atan, fn::abs, fn::Gamma};
        bool known = false;
        for (const char* name : scalar) known = known || e.name() == name;
        if (!known) return false;
        // Every argument must itself be constant, recursively, so sin(t) is not a constant even
        // though sin is in the list.
        for (const Expr& op : e.operands())
            if (!is_transform_constant(op)) return false;
        return true;
    }
    // Sums, products and powers are constant only when every operand is.
    case ExprKind::Add:
    case ExprKind::Mul:
    case ExprKind::Pow:
        for (const Expr& op : e.operands())
            if (!is_transform_constant(op)) return false;
        return true;
    }
    return false;
}

std::optional<AffineForm> affine_in_variable(Context& ctx, const Expr& u, const std::string& var,
                                             bool any_free_constants) {
    // With any_free_constants set, every expression free of var counts as a constant, symbols
    // included. Otherwise only transform constants count.
    const auto is_constant = [&](const Expr& e) {
        return any_free_constants ? is_free_of_variable(e, var) : is_transform_constant(e);
    };
    const Expr zero = make_small_integer(ctx, 0);
    // A constant u has slope 0 and offset u.
    if (is_constant(u)) return AffineForm{zero, u};
    if (u.is_symbol()) {
        if (u.name() != var) return std::nullopt;
        return AffineForm{make_small_integer(ctx, 1), zero};
    }
    if (u.is_mul()) {
        // constant factors and var exactly once
        std::vector<Expr> constants;
        bool seen = false;
        for (const Expr& op : u.operands()) {
            // A second occurrence of var is not constant and falls to the rejection, so t·t is not
            // affine.
            if (op.is_symbol() && op.name() == var && !seen) {
                seen = true;
            } else if (is_constant(op)) {
                constants.push_back(op);
            } else {
                return std::nullopt;
            }
        }
        if (!seen) return std::nullopt;
        // The slope is the product of the constant factors, or 1 for a bare var that reaches here
        // wrapped in a product.
        return AffineForm{constants.empty() ? make_small_integer(ctx, 1) : make_mul(ctx, std::move(constants)), zero};
    }
    if (u.is_add()) {
        std::vector<Expr> slopes, offsets;
        for (const Expr& op : u.operands()) {
            // Each summand is read on its own, then the slopes and offsets are summed. 2·t + 3
            // gives slope 2 + 0 and offset 0 + 3.
            const std::optional<AffineForm> part = affine_in_variable(ctx, op, var, any_free_constants);
            if (!part) return std::nullopt;
            slopes.push_back(part->slope);
            offsets.push_back(part->offset);
        }
        return AffineForm{make_add(ctx, std::move(slopes)), make_add(ctx, std::move(offsets))};
    }
    return std::nullopt;
}

std::optional<std::vector<ExponentialPolynomialTerm>> exponential_polynomial_terms(Context& ctx, const Expr& f,
                                                                                 const std::string& var) {
    // The public entry forwards to read_terms, which does all the reading, merging and capping.
    return read_terms(ctx, f, var);
}

}  // namespace tovalix
