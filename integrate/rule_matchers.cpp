// The small pattern tests with which integration rules read their integrands.
#include "integrate/rule_matchers.h"

#include <climits>
#include <utility>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"

namespace tovalix {

namespace {

// x, or x^n with a number n: the exponent.
std::optional<Rational> power_of_var_exponent(const Expr& e, const std::string& var) {
    // A bare x counts as exponent 1, so x and x^1 read alike. The exponent may be any number, for
    // example x^(3/2) gives 3/2 and x^(-1) gives -1.
    if (is_the_variable(e, var)) return Rational(1);
    if (e.is_pow() && e.operand_count() == 2 && is_the_variable(e.operand(0), var) && e.operand(1).is_number())
        return expr_numeric_value(e.operand(1));
    return std::nullopt;
}

// The argument of a call read as x (1) or a·x (a).
std::optional<Rational> call_argument_multiple(const Expr& call, const std::string& var) {
    // Only the first operand is read. A sum such as x + 1 gives nothing, because
    // match_linear_multiple_of_var accepts only x or a product of exactly two factors.
    return match_linear_multiple_of_var(call.operand(0), var);
}

}  // namespace

// The walk without recursion lives in is_free_of_variable; a deep integrand
// must not exhaust the stack here.
bool depends_on_variable_recursive(const Expr& e, const std::string& var) { return !is_free_of_variable(e, var); }

bool is_square_of_named_function_of_var(const Expr& e, const std::string& name, const std::string& var) {
    return e.is_pow() && e.operand_count() == 2 && is_number_equal(e.operand(1), 2) &&
           is_named_function_of_var(e.operand(0), name, var);
}

bool is_pair_of_named_functions(const Expr& p, const Expr& q, const std::string& name_p, const std::string& name_q) {
    // Only the names are compared, so sin(x^2) with cos(5) passes as well.
    return is_call(p, name_p) && is_call(q, name_q);
}

std::optional<std::string> match_var_times_inverse_trig(const Expr& p, const Expr& q, const std::string& var) {
    if (!is_the_variable(p, var)) return std::nullopt;
    // The names are tried in this order. They differ, so at most one can match.
    for (const char* f : {fn::atan, fn::asin, fn::acos})
        if (is_named_function_of_var(q, f, var)) return std::string(f);
    return std::nullopt;
}

std::optional<Rational> match_linear_multiple_of_var(const Expr& e, const std::string& var) {
    if (is_the_variable(e, var)) return Rational(1);
    // A product of three factors such as 2·3·x is not read, and neither is a sum. A zero factor is
    // accepted: 0·x gives 0.
    if (!e.is_mul() || e.operand_count() != 2) return std::nullopt;
    const Expr& a = e.operand(0);
    const Expr& b = e.operand(1);
    if (a.is_number() && is_the_variable(b, var)) return expr_numeric_value(a);
    if (b.is_number() && is_the_variable(a, var)) return expr_numeric_value(b);
    return std::nullopt;
}

std::optional<Rational> match_power_times_log(const Expr& p, const Expr& q, const std::string& var) {
    if (!is_named_function_of_var(q, fn::log, var)) return std::nullopt;
    return power_of_var_exponent(p, var);
}

std::optional<LogPowerMatch> match_power_times_log_power(const Expr& q, const Expr& r, const std::string& var) {
    std::int32_t m = 0;
    // log(x) on its own gives m = 1. log(x)^3 gives m = 3. log(x)^0, log(x)^-2 and a non-integer
    // power all decline before x^n is looked at.
    if (is_named_function_of_var(r, fn::log, var)) {
        m = 1;
    } else if (r.is_pow() && r.operand_count() == 2 && is_named_function_of_var(r.operand(0), fn::log, var) &&
               r.operand(1).is_integer()) {
        const Rational k = expr_numeric_value(r.operand(1));
        // The exponent is kept in 32 bits; a larger one is not read modulo 2^32.
        if (k < Rational(1) || k > Rational(static_cast<long>(INT32_MAX))) return std::nullopt;
        // The bounds check above guarantees an integer from 1 to INT32_MAX here, so get_si and the
        // narrowing keep it exactly.
        m = static_cast<std::int32_t>(k.numerator().get_si());
    } else {
        return std::nullopt;
    }
    std::optional<Rational> n = power_of_var_exponent(q, var);
    if (!n) return std::nullopt;
    return LogPowerMatch{std::move(*n), m};
}

std::optional<Rational> match_exp_times_log(const Expr& q, const Expr& r, const std::string& var) {
    if (!is_named_function_of_var(r, fn::log, var) || !is_call(q, fn::exp)) return std::nullopt;
    // Returns the multiple in exp's argument: exp(2·x) with log(x) gives 2, and exp(x + 1) gives
    // nothing.
    return call_argument_multiple(q, var);
}

std::optional<Rational> match_trig_times_log(const Expr& q, const Expr& r, const std::string& var) {
    if (!is_named_function_of_var(r, fn::log, var)) return std::nullopt;
    // Only the call's name is checked here; call_argument_multiple then reads the argument.
    if (!is_call(q, fn::sin) && !is_call(q, fn::cos)) return std::nullopt;
    return call_argument_multiple(q, var);
}

PerfectSquareRoot mpz_sqrt_if_perfect_square(const mpz_class& n, const mpz_class& p) {
    // The companion p is ignored on this path.
    if (sgn(n) <= 0) return PerfectSquareRoot{mpz_class(1), mpz_class(1), true};
    mpz_class r;
    // mpz_sqrt truncates, so r is ⌊√n⌋. For n = 49, r = 7 and the result is {7, p, true}. For n =
    // 50, r = 7 and 49 ≠ 50, so the result is {50, p, false}.
    mpz_sqrt(r.get_mpz_t(), n.get_mpz_t());
    if (r * r == n) return PerfectSquareRoot{r, p, true};
    return PerfectSquareRoot{n, p, false};
}

Expr make_unary_function_call(Context& ctx, const Expr& a) { return make_function_call(ctx, fn::sqrt, {a}); }

bool is_function_of_var(const Expr& e, const std::string& var) {
    return e.is_function() && e.operand_count() == 1 && is_the_variable(e.operand(0), var);
}

bool is_power_of_var(const Expr& e, const std::string& var, const Rational& n) {
    return e.is_pow() && e.operand_count() == 2 && is_the_variable(e.operand(0), var) &&
           is_number_equal(e.operand(1), n);
}

// x·x is a product, not a Pow, so it does not count.
bool is_var_squared(const Expr& e, const std::string& var) { return is_power_of_var(e, var, Rational(2)); }

std::optional<std::int64_t> small_integer_value(const Expr& e) {
    if (!e.is_integer()) return std::nullopt;
    const Rational v = expr_numeric_value(e);
    // fits_slong_p tests the C long type, so where long has 32 bits a larger value declines even
    // though it would fit 64 bits.
    if (!v.numerator().fits_slong_p()) return std::nullopt;
    return static_cast<std::int64_t>(v.numerator().get_si());
}

std::optional<RationalLinearForm> match_rational_linear_form(const Expr& e, const std::string& var) {
    RationalLinearForm f{Rational(0), Rational(0)};
    // Number terms add to b and x-multiples add to a, so repeated terms accumulate. For example,
    // 2·x + 3 + x gives a = 3 and b = 3. A nested sum or any other term declines the whole form.
    const auto read_term = [&](const Expr& t) {
        if (t.is_number()) {
            f.b += expr_numeric_value(t);
            return true;
        }
        std::optional<Rational> a = match_linear_multiple_of_var(t, var);
        if (!a) return false;
        f.a += *a;
        return true;
    };
    if (e.is_add()) {
        for (const Expr& t : e.operands())
            if (!read_term(t)) return std::nullopt;
    } else if (!read_term(e)) {
        return std::nullopt;
    }
    // A lone number, or terms whose x-multiples cancel such as x + (-1)·x, leave a = 0 and
    // decline.
    if (f.a.is_zero()) return std::nullopt;
    return f;
}

std::optional<IntegrationResult> antiderivative_result(Expr value, std::string method) {
    // The record is marked ok and carries no verdict flag.
    return IntegrationResult{true, std::move(value), std::move(method), false};
}

}  // namespace tovalix
