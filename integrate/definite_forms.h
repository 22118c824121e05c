// The groups of known definite integrals the matcher chains, and the helpers their forms share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr.h"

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

// A form group's answer: a value, or a stop of the whole chain without one.
struct DefiniteFormOutcome {
    std::optional<Expr> value;
    bool stop = false;
};

using DefiniteForm = DefiniteFormOutcome (*)(const DefiniteFormInput& in);

// Gaussian, Gamma, Beta and Erf(i) forms of exp(...) and x^p·exp(-c·x).
DefiniteFormOutcome match_exponential_forms(const DefiniteFormInput& in);
// Half-line forms with parameters: x^(s-1)/(1 + x), sin(k·x)/x, Gaussian
// moments, Bose-Einstein and Fermi-Dirac integrals, sin(x)^n/x^n, x^n·e^-x·log x,
// 1/(quadratic), x^m/(x^n + 1), powers of x without decay.
DefiniteFormOutcome match_half_line_forms(const DefiniteFormInput& in);
// Integrands of one fixed shape on one fixed range, compared in canonical form.
DefiniteFormOutcome match_fixed_forms(const DefiniteFormInput& in);
// Beta integrals in x^a·(1 - x^2)^b, sqrt(x^2 + c), powers of log over 1 ± x,
// powers of sin and cos to pi/2, the whole-line Gaussian with a linear term.
DefiniteFormOutcome match_power_and_root_forms(const DefiniteFormInput& in);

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
    Expr sqrt(Expr u) const { return make_function_call(ctx, "sqrt", {std::move(u)}); }
    Expr log(Expr u) const { return make_function_call(ctx, "log", {std::move(u)}); }
    Expr gamma(Expr u) const { return make_function_call(ctx, "Gamma", {std::move(u)}); }
    Expr zeta(long n) const { return make_function_call(ctx, "Zeta", {make_small_integer(ctx, n)}); }
};

// zeta(n): a rational multiple of pi^n for even n (up to 60), else the call Zeta(n).
Expr zeta_value(const FormBuilder& B, long n);

// n! and the harmonic number H_n, exactly.
Rational factorial(long n);
Rational harmonic(long n);

// The exponent q of x in a factor x (1), x^q (q a number), sqrt(x) (1/2) or sqrt(x)^-1 (-1/2); nothing else.
std::optional<Rational> power_of_x(const DefiniteFormInput& in, const Expr& e);

// The factors of f: the operands of a product, else f itself.
std::vector<Expr> factors_of(const Expr& f);

// The sign of a constant expression as MPFR settles it; nothing when it is undecided or not a real constant.
std::optional<int> settled_sign(const Expr& e);

}  // namespace tovalix
