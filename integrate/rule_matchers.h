// The small pattern tests with which integration rules read their integrands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gmpxx.h>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "expr/expr_predicates.h"
#include "integrate/integration_result.h"

namespace tovalix {

// Terms of every matcher below: x is a Symbol whose name equals var byte for
// byte; a number is an Integer or Rational node; f(x) is a Function node
// named f with exactly one operand, and that operand is x. Matchers of a
// product of two factors read them in the given order only: callers try both.
// None throws, none builds a node (except make_unary_function_call).

// e is x, or some operand at any depth is.
bool depends_on_variable_recursive(const Expr& e, const std::string& var);

// e is name(x)^2 (a Pow whose exponent is the number 2).
bool is_square_of_named_function_of_var(const Expr& e, const std::string& name, const std::string& var);

// p is a one-operand call of name_p and q one of name_q; their arguments are
// not examined.
bool is_pair_of_named_functions(const Expr& p, const Expr& q, const std::string& name_p, const std::string& name_q);

// p is x and q is atan(x), asin(x) or acos(x): that name.
std::optional<std::string> match_var_times_inverse_trig(const Expr& p, const Expr& q, const std::string& var);

// e is x (gives 1) or the product of exactly a number a and x, either order
// (gives a).
std::optional<Rational> match_linear_multiple_of_var(const Expr& e, const std::string& var);

// q is log(x) and p is x (gives 1) or x^n with a number n (gives n).
std::optional<Rational> match_power_times_log(const Expr& p, const Expr& q, const std::string& var);

// x^n·log(x)^m: n the exponent of x (any number), m that of the logarithm.
struct LogPowerMatch {
    Rational n;
    std::int32_t m = 0;
};

// r is log(x) (m = 1) or log(x)^k with an integer 1 <= k <= 2^31 - 1 (m = k;
// a larger k gives nothing rather than a wrapped value), and q is x (n = 1)
// or x^n with a number n.
std::optional<LogPowerMatch> match_power_times_log_power(const Expr& q, const Expr& r, const std::string& var);

// r is log(x) and q is exp(x) (gives 1) or exp(a·x), a a number, the product
// in either order (gives a).
std::optional<Rational> match_exp_times_log(const Expr& q, const Expr& r, const std::string& var);

// r is log(x) and q is sin or cos of x (gives 1) or of b·x, b a number, the
// product in either order (gives b).
std::optional<Rational> match_trig_times_log(const Expr& q, const Expr& r, const std::string& var);

// The integer square root of n when n is a perfect square, carried with a
// companion denominator p: √n/p is then root/companion.
struct PerfectSquareRoot {
    mpz_class root;
    mpz_class companion;
    bool perfect = false;
};

// n <= 0: {1, 1, true} (the caller only asks with n > 0). Otherwise with
// r = ⌊√n⌋: {r, p, true} when r² = n, else {n, p, false}.
PerfectSquareRoot mpz_sqrt_if_perfect_square(const mpz_class& n, const mpz_class& p);

// The call sqrt(a).
Expr make_unary_function_call(Context& ctx, const Expr& a);

// Shared by the rules of the table.

// e is f(x) for any function f.
bool is_function_of_var(const Expr& e, const std::string& var);

// e is x^n (a Pow whose exponent is the number n).
bool is_power_of_var(const Expr& e, const std::string& var, const Rational& n);

// e is x^2.
bool is_var_squared(const Expr& e, const std::string& var);

// The value of an integer number node that fits a signed 64-bit integer.
std::optional<std::int64_t> small_integer_value(const Expr& e);

// A linear argument with rational coefficients, a·x + b with a != 0: x, a
// number times x (either order), or a sum of such a term and numbers.
struct RationalLinearForm {
    Rational a;
    Rational b;
};
std::optional<RationalLinearForm> match_rational_linear_form(const Expr& e, const std::string& var);

// The engaged antiderivative record {ok, value, method, not a verdict}.
std::optional<IntegrationResult> antiderivative_result(Expr value, std::string method);

}  // namespace tovalix
