// The matcher of known definite integrals: bound classes, shared predicates, and the chain of forms.
#include "integrate/definite_matcher.h"

#include <string_view>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/text/parser.h"
#include "integrate/definite_forms.h"
#include "integrate/definite_integral.h"

namespace tovalix {

int classify_bound(const Expr& bound) {
    const LimitPoint p = integration_bound_point(bound);
    if (p.kind == LimitPoint::Kind::plus_infinity) return 1;
    if (p.kind == LimitPoint::Kind::minus_infinity) return -1;
    return 0;
}

std::optional<Expr> sqrt_radicand(const Expr& e) {
    if (e.is_function() && e.name() == fn::sqrt && e.operands().size() == 1) return e.operands()[0];
    if (e.is_pow() && e.operands()[1].is_number() && expr_numeric_value(e.operands()[1]) < Rational(0)) {
        const Expr& base = e.operands()[0];
        if (base.is_function() && base.name() == fn::sqrt && base.operands().size() == 1) return base.operands()[0];
    }
    return std::nullopt;
}

bool is_function_named(const Expr& e, const std::string& name) {
    return e.is_function() && e.name() == name && !e.operands().empty();
}

std::optional<Rational> rational_constant(const Expr& e) {
    if (e.is_number()) return expr_numeric_value(e);
    if (!e.is_mul()) return std::nullopt;
    Rational value(1);
    for (const Expr& op : e.operands()) {
        if (op.is_number()) {
            value = value * expr_numeric_value(op);
        } else if (op.is_pow() && op.operands()[0].is_number() && op.operands()[1].is_number() &&
                   expr_numeric_value(op.operands()[1]) == Rational(-1)) {
            const Rational d = expr_numeric_value(op.operands()[0]);
            if (d == Rational(0)) return std::nullopt;
            value = value / d;
        } else {
            return std::nullopt;
        }
    }
    return value;
}

bool is_rational_multiple_of_pi(const Expr& e, const Rational& k) {
    if (is_pi(e)) return k == Rational(1);
    if (!e.is_mul() || e.operands().size() != 2) return false;
    const Expr& p = e.operands()[0];
    const Expr& q = e.operands()[1];
    if (p.is_number() && is_pi(q)) return expr_numeric_value(p) == k;
    if (q.is_number() && is_pi(p)) return expr_numeric_value(q) == k;
    return false;
}

bool is_variable_power(const Expr& e, const std::string& var, const Rational& q) {
    return e.is_pow() && e.operands()[0].is_symbol() && e.operands()[0].name() == var && e.operands()[1].is_number() &&
           expr_numeric_value(e.operands()[1]) == q;
}

bool is_variable_squared(const Expr& e, const std::string& var) { return is_variable_power(e, var, Rational(2)); }

Expr FormBuilder::pi() const { return parse_expression(ctx, fn::Pi); }

bool DefiniteFormInput::zero_to_pi_multiple(const Rational& k) const {
    return is_number(a, Rational(0)) && is_rational_multiple_of_pi(b, k);
}

namespace {

// A link of the chain: a form, a form that may end the chain, or (both empty)
// the fixed rows of that name.
struct ChainLink {
    std::string_view name;
    DefiniteForm form;
    DefiniteFormOutcome (*ending_form)(const DefiniteFormInput&) = nullptr;
};

// The chain, in the order the forms are tried; the first that accepts answers.
// Forms of different ranges never accept the same integral, so only the order
// within one range is seen: where two forms accept the same integrand there,
// they give the same value. U2 is the one link that can end the chain.
constexpr ChainLink kChain[] = {
    // exponentials
    {"G1-G2", form_gaussian},
    {"G3", form_gamma_integral},
    {"G4", form_beta_integral},
    {"G5", form_stretched_exponential},
    // the half-line: oscillatory, hyperbolic, Gaussian moments
    {"H1", form_mellin_one_plus_x},
    {"H2", form_sine_integral},
    {"H3a", nullptr},
    {"H3b", nullptr},
    {"H3c", nullptr},
    {"H4", nullptr},
    {"H5", nullptr},
    {"H6", nullptr},
    {"H7", nullptr},
    {"H8", nullptr},
    {"H9", nullptr},
    {"H10", nullptr},
    {"H11", form_gaussian_moment},
    // [0, 1]: logarithms and inverse tangents
    {"U1", nullptr},
    {"U2", nullptr, form_log_over_sum},
    {"U3", nullptr},
    {"U4", nullptr},
    {"U5", nullptr},
    {"U6", nullptr},
    {"U7", nullptr},
    {"U8", nullptr},
    {"U9", nullptr},
    {"U10", nullptr},
    {"U11", form_divergent_root_over_x},
    {"U12", form_root_of_square_plus_constant},
    // [0, pi/2] and [0, pi]
    {"T1", nullptr},
    {"T2", nullptr},
    {"T3", nullptr},
    {"T4", nullptr},
    {"T5", nullptr},
    // quartic, x/(1 + x)^3, [1, inf)
    {"Q1", nullptr},
    {"Q2", nullptr},
    {"Q3", nullptr},
    // the half-line: x^m·log(x)^k/(x^n + 1)^j
    {"M1", form_over_binomial},
    {"M2", form_over_binomial_squared},
    {"M3", form_log_over_binomial},
    {"M4", form_log_over_binomial_squared},
    {"M5", form_log_power_over_binomial},
    // [0, 1]: Beta in x^2, logarithm against sqrt(1 - x^2)
    {"BT", form_beta_in_squares},
    {"LR5", nullptr},
    {"LR6", nullptr},
    // [0, 1]: logarithms over x and over 1 ± x
    {"V1", nullptr},
    {"V2", form_logs_with_one_plus_x},
    {"V3", form_logs_with_one_minus_x},
    {"V4", form_log_power_over_one_minus_x},
    {"V5", nullptr},
    {"V6", form_log_power_over_one_plus_x},
    {"V7", nullptr},
    {"V8", nullptr},
    // the half-line: logarithms, Bose-Fermi, sine powers; [0, pi]
    {"W1", nullptr},
    {"W2", nullptr},
    {"P1", nullptr},
    {"W3", nullptr},
    {"W4", form_bose_fermi},
    {"W5", form_sine_power_over_power},
    {"W6", nullptr},
    {"W7", nullptr},
    {"W8", nullptr},
    // the last stretch
    {"L1", form_gamma_log_moment},
    {"L2", form_growing_power},
    {"B1", nullptr},
    {"R1", form_power_over_polynomial_power},
    {"R2", nullptr},
    {"R3", form_quadratic_reciprocal},
    {"E1", nullptr},
    {"E2", nullptr},
    {"L3", nullptr},
    {"L4", nullptr},
    {"L5", form_divergent_inverse_trig_over_x},
    {"L6", nullptr},
    {"E3", form_shifted_gaussian},
    {"S1", form_trig_power},
    {"S2", nullptr},
    {"B2", nullptr},
    {"B3", nullptr},
    {"R4", form_square_over_square_sum_squared},
};

// After the chain: the same families read more widely, where no elementary
// antiderivative gives the value (fractional powers, large moments, number
// powers of sin and cos).
constexpr ChainLink kGeneralChain[] = {
    {"G3", form_gamma_integral_general},
    {"H11", form_gaussian_moment_general},
    {"L1", form_gamma_log_moment_general},
    {"BT", form_beta_in_squares_general},
    {"V6", form_log_power_over_one_plus_x_general},
    {"S1", form_trig_power_general},
    {"general", nullptr},
};

}  // namespace

std::optional<Expr> match_general_definite_integral(Context& ctx, const Expr& f, const std::string& var, const Expr& a,
                                                    const Expr& b) {
    const DefiniteFormInput in{ctx, f, var, a, b, classify_bound(a), classify_bound(b)};
    for (const ChainLink& link : kGeneralChain)
        if (std::optional<Expr> v = link.form ? link.form(in) : match_fixed_rows(in, link.name)) return v;
    return std::nullopt;
}

std::optional<Expr> match_known_definite_integral(Context& ctx, const Expr& f, const std::string& var, const Expr& a,
                                                  const Expr& b) {
    const DefiniteFormInput in{ctx, f, var, a, b, classify_bound(a), classify_bound(b)};
    for (const ChainLink& link : kChain) {
        if (link.ending_form) {
            const DefiniteFormOutcome out = link.ending_form(in);
            if (out.value || out.stop) return out.value;
            continue;
        }
        if (std::optional<Expr> v = link.form ? link.form(in) : match_fixed_rows(in, link.name)) return v;
    }
    return std::nullopt;
}

}  // namespace tovalix
