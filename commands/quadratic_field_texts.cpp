// The quadratic-field commands as text functions: class numbers and roots of
// unity of imaginary quadratic orders, continued fractions and fundamental
// units of real ones, L(1, χ_D), ray class numbers, Hilbert class
// polynomials and S-units of imaginary quadratic fields.
#include <string>

#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/integer_arguments.h"
#include "elliptic/hilbert_class_polynomial.h"
#include "numberfield/quadratic_s_units.h"
#include "numbertheory/quadratic_forms.h"
#include "numbertheory/quadratic_l_values.h"
#include "numbertheory/quadratic_units.h"

namespace tovalix::core {

namespace {

// D of an imaginary quadratic order: a positive D names what the command
// does not do rather than answering for another field.
QuadraticField imaginary_quadratic_argument(const std::string& text) {
    mpz_class D = read_integer_value(text, "D");
    if (D > 0) {
        throw Error(ErrorCode::kInvalidArgument,
                    "D must be negative (imaginary quadratic fields only), not " + D.get_str());
    }
    return QuadraticField(std::move(D));
}

}  // namespace

std::string class_number(const std::string& D) {
    return imaginary_quadratic_argument(D).class_number().get_str();
}

std::string unit_count(const std::string& D) {
    return std::to_string(imaginary_quadratic_argument(D).unit_count());
}

std::string fundamental_unit(const std::string& d) {
    // As an expression in sqrt of the squarefree part, so that (1 + sqrt(5))/2
    // and 1 + sqrt(2) cannot be taken one for the other.
    const RealQuadraticFieldUnit u = real_quadratic_field_unit(read_integer_value(d, "d"));
    const std::string root = "sqrt(" + u.d0.get_str() + ")";
    const std::string sum = u.x.get_str() + " + " + (u.y == 1 ? root : u.y.get_str() + "*" + root);
    return u.denominator == 2 ? "(" + sum + ")/2" : sum;
}

std::string continued_fraction(const std::string& d) {
    const SqrtContinuedFraction cf = continued_fraction_sqrt(read_integer_value(d, "d"));
    std::string text = "[" + cf.a0.get_str();
    for (std::size_t i = 0; i < cf.period.size(); ++i) text += (i ? ", " : "; ") + cf.period[i].get_str();
    return text + "]";
}

std::string quadratic_l1(const std::string& D) {
    return quadratic_l_value_at_one(read_integer_value(D, "D"), 256).to_string(16);
}

std::string analytic_class_number(const std::string& D) {
    return tovalix::analytic_class_number(read_integer_value(D, "D")).get_str();
}

std::string ray_class_number(const std::string& D, const std::string& f) {
    return tovalix::ray_class_number(read_integer_value(D, "D"), read_integer_value(f, "f")).get_str();
}

std::string hilbert_class_polynomial_text(const std::string& D) {
    const std::vector<mpz_class> c = hilbert_class_polynomial(read_integer_value(D, "D"));
    // X^h, then the signed terms down to the constant; no "*" between a
    // coefficient and its power, zero terms left out.
    const std::size_t h = c.size() - 1;
    std::string text;
    for (std::size_t k = 0; k <= h; ++k) {
        if (c[k] == 0) continue;
        const std::size_t e = h - k;
        const mpz_class magnitude = abs(c[k]);
        if (text.empty()) text = c[k] < 0 ? "-" : "";
        else text += c[k] < 0 ? " - " : " + ";
        if (e == 0) text += magnitude.get_str();
        else {
            if (magnitude != 1) text += magnitude.get_str();
            text += e == 1 ? "X" : "X^" + std::to_string(e);
        }
    }
    return text;
}

std::string s_units(const std::string& d, const std::string& primes) {
    std::vector<mpz_class> S;
    for (std::int64_t p : read_int64_list(primes)) S.emplace_back(static_cast<long>(p));
    const QuadraticSUnitsResult r = quadratic_s_units(read_integer_value(d, "d"), S);
    std::string text = "{rank=" + std::to_string(r.rank) + ", gens=[";
    for (std::size_t i = 0; i < r.generators.size(); ++i) text += (i ? ", " : "") + r.generators[i];
    return text + "]}";
}

}  // namespace tovalix::core
