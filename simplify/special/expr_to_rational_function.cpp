// Expressions written as one quotient of polynomials in a variable, to RationalFunction.
#include "simplify/special/expr_to_rational_function.h"

#include <gmpxx.h>

#include <vector>

#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {

namespace {

// m when e is b^-m with an integer m >= 1.
std::optional<mpz_class> negative_power_count(const Expr& e) {
    // Only a two-operand power whose exponent is a number node qualifies, and that exponent must
    // be a negative integer. Its negation is returned, so b^-3 gives 3, while b^(-1/2) or b^2 give
    // nothing.
    if (!e.is_pow() || e.operand_count() != 2) return std::nullopt;
    const Expr& ex = e.operand(1);
    if (!ex.is_number()) return std::nullopt;
    Rational q = expr_numeric_value(ex);
    if (!q.is_integer() || !q.is_negative()) return std::nullopt;
    return mpz_class(-q.numerator());
}

// base^m, or nothing when the degree of the result would be too large.
std::optional<Poly<Rational>> bounded_power(const Poly<Rational>& base, const mpz_class& m) {
    // The test keeps deg(base) * m at most kRationalFunctionMaxPowerDegree by dividing the limit
    // rather than forming the product, so it cannot overflow: with degree 3, any m up to 33333
    // passes. A constant base (degree 0) is bounded by the count alone.
    const uint32_t d = total_degree(base);
    if (!m.fits_ulong_p()) return std::nullopt;
    const unsigned long count = m.get_ui();
    if (d != 0 && count > kRationalFunctionMaxPowerDegree / d) return std::nullopt;
    if (d == 0 && count > kRationalFunctionMaxPowerDegree) return std::nullopt;
    return poly_pow(base, count);
}

}  // namespace

std::optional<RationalFunction> expr_to_rational_function(Context&, const Expr& e, const std::string& var) {
    const std::vector<std::string> vars{var};
    // A lone negative power becomes 1 over base^m, and its base must itself convert to a
    // polynomial in var.
    if (std::optional<mpz_class> m = negative_power_count(e)) {
        std::optional<Poly<Rational>> base = expr_to_univariate_polynomial_impl(e.operand(0), var);
        if (!base) return std::nullopt;
        std::optional<Poly<Rational>> den = bounded_power(*base, *m);
        if (!den) return std::nullopt;
        return RationalFunction(Poly<Rational>(Rational(1), vars), std::move(*den));
    }
    if (e.is_mul()) {
        // Both sides start from the constant 1 in var. A negative-power factor multiplies into the
        // denominator and any other factor into the numerator, and one factor that does not
        // convert abandons the whole product.
        Poly<Rational> num(Rational(1), vars), den(Rational(1), vars);
        for (const Expr& f : e.operands()) {
            if (std::optional<mpz_class> m = negative_power_count(f)) {
                std::optional<Poly<Rational>> base = expr_to_univariate_polynomial_impl(f.operand(0), var);
                if (!base) return std::nullopt;
                std::optional<Poly<Rational>> p = bounded_power(*base, *m);
                if (!p) return std::nullopt;
                den = den * *p;
            } else {
                std::optional<Poly<Rational>> p = expr_to_univariate_polynomial_impl(f, var);
                if (!p) return std::nullopt;
                num = num * *p;
            }
        }
        return RationalFunction(std::move(num), std::move(den));
    }
    // Any other shape must be a polynomial in var as a whole, placed over the denominator 1.
    std::optional<Poly<Rational>> p = expr_to_univariate_polynomial_impl(e, var);
    if (!p) return std::nullopt;
    Poly<Rational> num = *p;
    return RationalFunction(std::move(num), Poly<Rational>(Rational(1), vars));
}

}  // namespace tovalix
