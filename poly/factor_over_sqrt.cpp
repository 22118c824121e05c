#include "poly/factor_over_sqrt.h"

#include "base/error.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_predicates.h"

namespace tovalix {

namespace {

// s >= 0 with s^2 = t for a rational square t, else false.
bool rational_square_root(const Rational& t, Rational& s) {
    if (t.is_negative()) return false;
    mpz_class u, v;
    if (!is_perfect_square(t.numerator(), &u) || !is_perfect_square(t.denominator(), &v)) return false;
    s = Rational(u, v);
    return true;
}

}  // namespace

std::vector<SqrtExtensionFactor> factor_over_sqrt_polynomial(const Poly<Rational>& p, const Rational& d) {
    std::vector<SqrtExtensionFactor> out;
    if (p.is_zero()) return out;
    Rational constant = leading_coefficient(p);
    for (const Poly<Rational>& q : factor_univariate_impl(p)) {
        if (total_degree(q) == 0) continue;  // the constant is rebuilt below
        const Rational lc = leading_coefficient(q);
        constant = constant / lc;
        if (total_degree(q) == 2) {
            Rational a(0), b(0), c(0);
            for (const auto& t : q.terms) {
                uint32_t e = 0;
                for (std::size_t i = 0; i < t.monomial.count(); ++i) e += t.monomial.data()[i];
                (e == 2 ? a : e == 1 ? b : c) = t.coefficient;
            }
            if (d.is_zero()) throw Error(ErrorCode::kDivisionByZero, "division by zero");
            const Rational D = b * b - Rational(4) * a * c;
            Rational s;
            if (rational_square_root(D / d, s)) {
                // a x^2 + b x + c = a (x - r+)(x - r-): a joins the constant once per copy.
                const Rational w = Rational(1) / (Rational(2) * a);
                constant = constant * a;
                SqrtExtensionFactor plus, minus;
                plus.over_extension = minus.over_extension = true;
                plus.rational_part = minus.rational_part = -b * w;
                plus.sqrt_part = s * w;
                minus.sqrt_part = -(s * w);
                out.push_back(std::move(plus));
                out.push_back(std::move(minus));
                continue;
            }
        }
        SqrtExtensionFactor entry;
        entry.polynomial = q;
        out.push_back(std::move(entry));
    }
    if (!constant.is_one() || out.empty()) {
        SqrtExtensionFactor entry;
        entry.polynomial = Poly<Rational>(constant, p.variables);
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace tovalix
