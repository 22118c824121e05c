// The known definite integrals the matcher chains, one function per form, and the helpers the forms share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "expr/function_names.h"

namespace tovalix {

struct DefiniteFormInput {
    Context& ctx;
    const Expr& f;
    const std::string& var;
    const Expr& a;
    const Expr& b;
    int class_a;  // classify_bound
    int class_b;

    bool whole_line() const { return class_a == -1 && class_b == 1; }
    bool half_line() const { return is_number(a, Rational(0)) && class_b == 1; }
    bool from_number_to_infinity(const Rational& r) const { return is_number(a, r) && class_b == 1; }
    bool unit_interval() const { return is_number(a, Rational(0)) && is_number(b, Rational(1)); }
    // 0 to a positive number.
    bool zero_to_positive() const {
        return is_number(a, Rational(0)) && b.is_number() && expr_numeric_value(b) > Rational(0);
    }
    // 0 to k·pi.
    bool zero_to_pi_multiple(const Rational& k) const;
    bool is_x(const Expr& e) const { return e.is_symbol() && e.name() == var; }

    static bool is_number(const Expr& e, const Rational& r) { return e.is_number() && expr_numeric_value(e) == r; }
};

// A link of the matcher's chain: a value, or a stop of the whole chain without one.
struct DefiniteFormOutcome {
    std::optional<Expr> value;
    bool stop = false;
};

// One form: a value, or nothing when it does not apply.
using DefiniteForm = std::optional<Expr> (*)(const DefiniteFormInput& in);

// Exponentials: e^(-c·x^2) and e^(c·x^2) (Erf, Erfi), x^p·e^(-c·x) (Gamma),
// x^p·(1 - x)^q (Beta), e^(-c·x^n) (Gamma).
std::optional<Expr> form_gaussian(const DefiniteFormInput& in);
std::optional<Expr> form_gamma_integral(const DefiniteFormInput& in);
std::optional<Expr> form_beta_integral(const DefiniteFormInput& in);
std::optional<Expr> form_stretched_exponential(const DefiniteFormInput& in);

// The half-line: x^(s-1)/(1 + x), sin(k·x)/x, Gaussian moments, Bose-Einstein
// and Fermi-Dirac integrals, sin(x)^n/x^n, x^n·e^-x·log x, powers of x without
// decay, x^m·log(x)^k/(x^n + 1)^j, x^m/P(x)^s, 1/(quadratic), x^2/(x^2 + a^2)^2.
std::optional<Expr> form_mellin_one_plus_x(const DefiniteFormInput& in);
std::optional<Expr> form_sine_integral(const DefiniteFormInput& in);
std::optional<Expr> form_gaussian_moment(const DefiniteFormInput& in);
std::optional<Expr> form_bose_fermi(const DefiniteFormInput& in);
std::optional<Expr> form_sine_power_over_power(const DefiniteFormInput& in);
std::optional<Expr> form_gamma_log_moment(const DefiniteFormInput& in);
std::optional<Expr> form_growing_power(const DefiniteFormInput& in);
std::optional<Expr> form_over_binomial(const DefiniteFormInput& in);
std::optional<Expr> form_over_binomial_squared(const DefiniteFormInput& in);
std::optional<Expr> form_log_over_binomial(const DefiniteFormInput& in);
std::optional<Expr> form_log_over_binomial_squared(const DefiniteFormInput& in);
std::optional<Expr> form_log_power_over_binomial(const DefiniteFormInput& in);
std::optional<Expr> form_power_over_polynomial_power(const DefiniteFormInput& in);
std::optional<Expr> form_quadratic_reciprocal(const DefiniteFormInput& in);
std::optional<Expr> form_square_over_square_sum_squared(const DefiniteFormInput& in);

// [0, 1] and the rest: log(u)/(sum) (which may end the chain), products of
// log(x), log(1 + x), log(1 - x) over x, log(x)^m over 1 ± x, sqrt(x^2 + c),
// divergent quotients over x, x^a·(1 - x^2)^b, powers of sin and cos to pi/2,
// the whole-line Gaussian with a linear term.
DefiniteFormOutcome form_log_over_sum(const DefiniteFormInput& in);
std::optional<Expr> form_logs_with_one_plus_x(const DefiniteFormInput& in);
std::optional<Expr> form_logs_with_one_minus_x(const DefiniteFormInput& in);
std::optional<Expr> form_log_power_over_one_minus_x(const DefiniteFormInput& in);
std::optional<Expr> form_log_power_over_one_plus_x(const DefiniteFormInput& in);
std::optional<Expr> form_root_of_square_plus_constant(const DefiniteFormInput& in);
std::optional<Expr> form_divergent_root_over_x(const DefiniteFormInput& in);
std::optional<Expr> form_divergent_inverse_trig_over_x(const DefiniteFormInput& in);
std::optional<Expr> form_beta_in_squares(const DefiniteFormInput& in);
std::optional<Expr> form_trig_power(const DefiniteFormInput& in);
std::optional<Expr> form_shifted_gaussian(const DefiniteFormInput& in);

// The same families read more widely, tried after the chain (see
// match_general_definite_integral): x^p·e^(-c·x) with any power of x and any
// positive rate, (1 - x^2)^b, Gaussian moments and
// x^n·e^-x·log x up to n = 200, log(x)^m/(1 + x) up to m = 50, number powers of
// sin and cos.
std::optional<Expr> form_gamma_integral_general(const DefiniteFormInput& in);
std::optional<Expr> form_beta_in_squares_general(const DefiniteFormInput& in);
std::optional<Expr> form_gaussian_moment_general(const DefiniteFormInput& in);
std::optional<Expr> form_gamma_log_moment_general(const DefiniteFormInput& in);
std::optional<Expr> form_log_power_over_one_plus_x_general(const DefiniteFormInput& in);
std::optional<Expr> form_trig_power_general(const DefiniteFormInput& in);

// The rows of one fixed integrand on one fixed range that the chain's link `name` tries,
// compared in canonical form.
std::optional<Expr> match_fixed_rows(const DefiniteFormInput& in, std::string_view name);

// Builders the forms share.
struct FormBuilder {
    Context& ctx;
    Expr num(const Rational& r) const { return make_number_node(ctx, r); }
    Expr num(long n) const { return make_small_integer(ctx, n); }
    // pi as the parser reads "Pi".
    Expr pi() const;
    Expr fn(const char* name, std::vector<Expr> args) const { return make_function_call(ctx, name, std::move(args)); }
    Expr mul(std::vector<Expr> ops) const { return make_mul(ctx, std::move(ops)); }
    Expr add(std::vector<Expr> ops) const { return make_add(ctx, std::move(ops)); }
    Expr pow(Expr b, Expr e) const { return make_pow(ctx, std::move(b), std::move(e)); }
    Expr inv(Expr b) const { return make_pow(ctx, std::move(b), make_small_integer(ctx, -1)); }
    Expr sqrt(Expr u) const { return make_function_call(ctx, fn::sqrt, {std::move(u)}); }
    Expr log(Expr u) const { return make_function_call(ctx, fn::log, {std::move(u)}); }
    Expr gamma(Expr u) const { return make_function_call(ctx, fn::Gamma, {std::move(u)}); }
    Expr zeta(long n) const { return make_function_call(ctx, fn::Zeta, {make_small_integer(ctx, n)}); }
};

// zeta(n): a rational multiple of pi^n for even n (up to 60), else the call Zeta(n).
Expr zeta_value(const FormBuilder& B, long n);

// n! and the harmonic number H_n, exactly.
Rational factorial(long n);
Rational harmonic(long n);

// The exponent q of x in a factor x (1), x^q (q a number), sqrt(x) (1/2) or sqrt(x)^-1 (-1/2); nothing else.
std::optional<Rational> power_of_x(const DefiniteFormInput& in, const Expr& e);

// The integer value of r when it is one and |r| <= most.
std::optional<long> whole_number(const Rational& r, long most);

// The exponent q of a power x^q with a number q (not the bare x, not sqrt(x)).
std::optional<Rational> number_power_of_x(const DefiniteFormInput& in, const Expr& e);

// The sign of a constant expression as MPFR settles it; nothing when it is undecided or not a real constant.
std::optional<int> settled_sign(const Expr& e);

}  // namespace tovalix
