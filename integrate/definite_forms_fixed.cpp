// Known definite integrals of one fixed integrand on one fixed range, recognised in canonical form.
//
// Each row is an integrand in x, a range and the value; the integrand, made
// canonical in the same Context as the user's, is compared node for node, so
// every spelling that simplifies to the same canonical form is recognised
// (log(x)/(1 + x), log(x)*(x + 1)^-1, ...). Sources: Gradshteyn and Ryzhik,
// "Table of Integrals, Series, and Products", sections 3.1-4.3; every value is
// checked against double-exponential quadrature at 128 bits in the tests.
#include <optional>
#include <string_view>

#include "expr/expr_predicates.h"
#include "expr/text/parser.h"
#include "integrate/definite_forms.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

enum class Range { whole_line, half_line, one_to_infinity, unit, half_pi, pi };

struct FixedForm {
    Range range;
    std::string_view integrand;
    std::string_view value;
};

constexpr FixedForm kFixedForms[] = {
    // the half-line [0, inf)
    {Range::half_line, "sin(x)^2/x^2", "Pi/2"},
    {Range::half_line, "sin(x)^3/x", "Pi/4"},
    {Range::half_line, "sin(x^2)", "sqrt(2*Pi)/4"},
    {Range::half_line, "cos(x^2)", "sqrt(2*Pi)/4"},
    {Range::half_line, "sin(x)*log(x)/x", "-Pi*EulerGamma/2"},
    {Range::half_line, "log(x)/(1 + x^2)", "0"},
    {Range::half_line, "x/sinh(x)", "Pi^2/4"},
    {Range::half_line, "1/cosh(x)", "Pi/2"},
    {Range::half_line, "sech(x)", "Pi/2"},
    {Range::half_line, "x/cosh(x)^2", "log(2)"},
    {Range::half_line, "x*sech(x)^2", "log(2)"},
    {Range::half_line, "log(1 + x)/(x*(1 + x))", "Pi^2/6"},
    {Range::half_line, "(1 - cos(x))/x^2", "Pi/2"},
    {Range::half_line, "sin(x)^3/x^3", "3*Pi/8"},
    {Range::half_line, "log(1 + x^2)/(1 + x^2)", "Pi*log(2)"},
    {Range::half_line, "log(x)^2/(1 + x^2)", "Pi^3/8"},
    {Range::half_line, "log(x)^3/(1 + x^2)", "0"},
    {Range::half_line, "log(x)^4/(1 + x^2)", "5*Pi^5/32"},
    {Range::half_line, "log(x)^5/(1 + x^2)", "0"},
    {Range::half_line, "log(x)^6/(1 + x^2)", "61*Pi^7/128"},
    {Range::half_line, "x*exp(-x^2)*log(x)", "-EulerGamma/4"},
    {Range::half_line, "log(x)/(1 + x)^2", "0"},
    {Range::half_line, "x*sin(x)*exp(-x)", "1/2"},
    {Range::half_line, "x/(x^4 + 2*x^2 + 2)", "Pi/8"},
    // [1, inf)
    {Range::one_to_infinity, "1/(x*(1 + x)^2)", "log(2) - 1/2"},
    // the whole line
    {Range::whole_line, "1/cosh(x)", "Pi"},
    {Range::whole_line, "sech(x)", "Pi"},
    {Range::whole_line, "1/(x^2 + 2*x + 5)", "Pi/2"},
    {Range::whole_line, "1/(x^4 + 1)", "Pi/sqrt(2)"},
    {Range::whole_line, "x/cosh(x)^2", "0"},
    {Range::whole_line, "x*sech(x)^2", "0"},
    // [0, pi/2]
    {Range::half_pi, "log(sin(x))", "-Pi*log(2)/2"},
    {Range::half_pi, "log(cos(x))", "-Pi*log(2)/2"},
    {Range::half_pi, "sin(x)*log(sin(x))", "log(2) - 1"},
    {Range::half_pi, "cos(x)*log(cos(x))", "log(2) - 1"},
    {Range::half_pi, "sin(x)*log(cos(x))", "-1"},
    {Range::half_pi, "cos(x)*log(sin(x))", "-1"},
    {Range::half_pi, "sin(x)/(1 + sin(x))", "Pi/2 - 1"},
    {Range::half_pi, "1/(sin(x) + cos(x))", "sqrt(2)*log(1 + sqrt(2))"},
    {Range::half_pi, "sin(x)^3*cos(x)^3", "1/12"},
    // [0, pi]
    {Range::pi, "log(1 + cos(x))", "-Pi*log(2)"},
    {Range::pi, "log(x)*sin(x)", "log(Pi) - EulerGamma + Ci(Pi)"},
    {Range::pi, "sin(x)/(1 + sin(x))", "Pi - 2"},
    // [0, 1]
    {Range::unit, "log(1 + x)/x", "Pi^2/12"},
    {Range::unit, "log(1 + x^2)/x", "Pi^2/24"},
    {Range::unit, "log(1 - x)/x", "-Pi^2/6"},
    {Range::unit, "log(x)/(1 + x)", "-Pi^2/12"},
    {Range::unit, "log(x)/(1 - x)", "-Pi^2/6"},
    {Range::unit, "log(x)/(1 - x^2)", "-Pi^2/8"},
    {Range::unit, "log(x)/(1 + x^2)", "-Catalan"},
    {Range::unit, "log(x)/(2 + x)", "Polylog(2, -1/2)"},
    {Range::unit, "log(1 + x)/(1 + x^2)", "Pi*log(2)/8"},
    {Range::unit, "atan(x)/x", "Catalan"},
    {Range::unit, "atan(x)^2/x", "Pi*Catalan/2 - 7*Zeta(3)/8"},
    {Range::unit, "atan(x)^2", "Pi^2/16 + Pi*log(2)/4 - Catalan"},
    {Range::unit, "atan(x)^2/x^2", "Catalan - Pi^2/16 + Pi*log(2)/4"},
    {Range::unit, "x*atan(x)^2", "Pi^2/16 - Pi/4 + log(2)/2"},
    {Range::unit, "asin(x)/x", "Pi*log(2)/2"},
    {Range::unit, "log(x)*log(1 - x)", "2 - Pi^2/6"},
    {Range::unit, "log(x)^2/(1 + x)", "3*Zeta(3)/2"},
    {Range::unit, "x/(1 + x)^3", "1/8"},
    {Range::unit, "log(x)*sqrt(1 - x^2)", "-Pi*(1 + 2*log(2))/8"},
    {Range::unit, "log(x)/sqrt(1 - x^2)", "-Pi*log(2)/2"},
    {Range::unit, "x*log(x)/sqrt(1 - x^2)", "log(2) - 1"},
    {Range::unit, "x*log(x)^2*sqrt(1 - x^2)", "log(2)^2/3 - 8*log(2)/9 + 26/27 - Pi^2/36"},
    {Range::unit, "log(x)/(1 + x)^2", "-log(2)"},
    {Range::unit, "log(x)^2/(1 + x^2)", "Pi^3/16"},
    {Range::unit, "log(x)^2/(1 - x)^2", "Pi^2/3"},
    {Range::unit, "log(x)*log(1 + x)/x", "-3*Zeta(3)/4"},
    {Range::unit, "log(1 - x)*log(1 + x)/x", "-5*Zeta(3)/8"},
    {Range::unit, "log(x)^2*log(1 + x)/x", "7*Pi^4/360"},
    {Range::unit, "log(x)*log(1 - x)/x", "Zeta(3)"},
    {Range::unit, "log(1 - x)^2/x", "2*Zeta(3)"},
    {Range::unit, "log(x)^2*log(1 - x)/x", "-Pi^4/45"},
    {Range::unit, "log(1 + x)", "2*log(2) - 1"},
    {Range::unit, "log(1 - x)", "-1"},
    {Range::unit, "sqrt(x/(1 - x))", "Pi/2"},
    {Range::unit, "x/sqrt(1 - x^4)", "Pi/4"},
    {Range::unit, "1/sqrt(1 - x^4)", "Gamma(1/4)^2/(4*sqrt(2*Pi))"},
};

bool in_range(const DefiniteFormInput& in, Range r) {
    switch (r) {
        case Range::whole_line: return in.whole_line();
        case Range::half_line: return in.half_line();
        case Range::one_to_infinity: return in.from_number_to_infinity(Rational(1));
        case Range::unit: return in.unit_interval();
        case Range::half_pi: return in.zero_to_pi_multiple(Rational(1, 2));
        case Range::pi: return in.zero_to_pi_multiple(Rational(1));
    }
    return false;
}

}  // namespace

DefiniteFormOutcome match_fixed_forms(const DefiniteFormInput& in) {
    const Expr x = make_symbol(in.ctx, in.var);
    for (const FixedForm& form : kFixedForms) {
        if (!in_range(in, form.range)) continue;
        Expr shape = parse_expression(in.ctx, form.integrand);
        if (in.var != "x") {
            // The rows are written in x; a variable of another name takes its place
            // (a symbol named x in the integrand is then a parameter, and no row holds one).
            if (!is_free_of_variable(in.f, "x")) continue;
            shape = substitute_variable(in.ctx, shape, "x", x);
        }
        if (shape == in.f) return {parse_expression(in.ctx, form.value), false};
    }
    return {};
}

}  // namespace tovalix
