// Known definite integrals of one fixed integrand on one fixed range, recognised in canonical form.
//
// Each row is the link of the matcher's chain that tries it, an integrand in x,
// a range and the value; the integrand, made
// canonical in the same Context as the user's, is compared node for node, so
// every spelling that simplifies to the same canonical form is recognised
// (log(x)/(1 + x), log(x)*(x + 1)^-1, ...). Sources: Gradshteyn and Ryzhik,
// "Table of Integrals, Series, and Products", sections 3.1-4.3; every value is
// checked against double-exponential quadrature at 128 bits in the tests.
#include <optional>
#include <string_view>

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/text/parser.h"
#include "integrate/definite_forms.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

enum class Range { whole_line, half_line, one_to_infinity, unit, half_pi, pi };

struct FixedForm {
    std::string_view name;  // the link of the matcher's chain that tries the row
    Range range;
    std::string_view integrand;
    std::string_view value;
};

constexpr FixedForm kFixedForms[] = {
    // the half-line [0, inf)
    {"H3a", Range::half_line, "sin(x)^1/x", "Pi/2"},
    {"H3b", Range::half_line, "sin(x)^2/x^2", "Pi/2"},
    {"H3c", Range::half_line, "sin(x)^3/x", "Pi/4"},
    {"H4", Range::half_line, "sin(x^2)", "sqrt(2*Pi)/4"},
    {"H4", Range::half_line, "cos(x^2)", "sqrt(2*Pi)/4"},
    {"H5", Range::half_line, "sin(x)*log(x)/x", "-Pi*EulerGamma/2"},
    {"H6", Range::half_line, "log(x)/(1 + x^2)", "0"},
    {"H7", Range::half_line, "x/sinh(x)", "Pi^2/4"},
    {"H8", Range::half_line, "1/cosh(x)", "Pi/2"},
    {"H9", Range::half_line, "x/cosh(x)^2", "log(2)"},
    {"H10", Range::half_line, "exp(-x)/sqrt(x)", "sqrt(Pi)"},
    {"H10", Range::half_line, "exp(-x)*x^(-1/2)", "sqrt(Pi)"},
    {"W1", Range::half_line, "log(1 + x)/(x*(1 + x))", "Pi^2/6"},
    {"W2", Range::half_line, "(1 - cos(x))/x^2", "Pi/2"},
    {"W3", Range::half_line, "sin(x)^3/x^3", "3*Pi/8"},
    {"W6", Range::half_line, "log(1 + x^2)/(1 + x^2)", "Pi*log(2)"},
    {"W7", Range::half_line, "log(x)/(1 + x^2)", "0"},
    {"W7", Range::half_line, "log(x)^2/(1 + x^2)", "Pi^3/8"},
    {"W7", Range::half_line, "log(x)^3/(1 + x^2)", "0"},
    {"W7", Range::half_line, "log(x)^4/(1 + x^2)", "5*Pi^5/32"},
    {"W7", Range::half_line, "log(x)^5/(1 + x^2)", "0"},
    {"W7", Range::half_line, "log(x)^6/(1 + x^2)", "61*Pi^7/128"},
    {"W8", Range::half_line, "x*exp(-x^2)*log(x)", "-EulerGamma/4"},
    {"R2", Range::half_line, "x/(x^4 + 2*x^2 + 2)", "Pi/8"},
    {"L3", Range::half_line, "log(x)/(1 + x)^2", "0"},
    {"L4", Range::half_line, "x/cosh(x)^2", "log(2)"},
    {"L4", Range::half_line, "x*sech(x)^2", "log(2)"},
    {"L4", Range::whole_line, "x/cosh(x)^2", "0"},
    {"L4", Range::whole_line, "x*sech(x)^2", "0"},
    {"L6", Range::half_line, "x*sin(x)*exp(-x)", "1/2"},
    // [1, inf)
    {"Q3", Range::one_to_infinity, "1/(x*(1 + x)^2)", "log(2) - 1/2"},
    // the whole line
    {"Q1", Range::whole_line, "1/(x^4 + 1)", "Pi/sqrt(2)"},
    {"E1", Range::whole_line, "1/cosh(x)", fn::Pi},
    {"E1", Range::whole_line, "sech(x)", fn::Pi},
    {"E2", Range::whole_line, "1/(x^2 + 2*x + 5)", "Pi/2"},
    // [0, pi/2]
    {"T1", Range::half_pi, "log(sin(x))", "-Pi*log(2)/2"},
    {"T1", Range::half_pi, "log(cos(x))", "-Pi*log(2)/2"},
    // sin(x)*log(cos(x)) is not log(2) - 1: the two functions differ.
    {"T2", Range::half_pi, "sin(x)*log(sin(x))", "log(2) - 1"},
    {"T2", Range::half_pi, "cos(x)*log(cos(x))", "log(2) - 1"},
    {"T2", Range::half_pi, "sin(x)*log(cos(x))", "-1"},
    {"T2", Range::half_pi, "cos(x)*log(sin(x))", "-1"},
    {"T3", Range::half_pi, "sin(x)/(1 + sin(x))", "Pi/2 - 1"},
    {"T3", Range::pi, "sin(x)/(1 + sin(x))", "Pi - 2"},
    // 1/(sin(x) + cos(x)) has a pole at 3*pi/4: no row for [0, pi].
    {"T4", Range::half_pi, "1/(sin(x) + cos(x))", "sqrt(2)*log(1 + sqrt(2))"},
    {"S2", Range::half_pi, "sin(x)^3*cos(x)^3", "1/12"},
    // [0, pi]
    {"T5", Range::pi, "log(x)*sin(x)", "log(Pi) - EulerGamma + Ci(Pi)"},
    {"P1", Range::pi, "log(1 + cos(x))", "-Pi*log(2)"},
    // [0, 1]
    {"U1", Range::unit, "log(1 + x)/x", "Pi^2/12"},
    {"U1", Range::unit, "log(1 + x^2)/x", "Pi^2/24"},
    {"U3", Range::unit, "atan(x)/x", fn::Catalan},
    {"U4", Range::unit, "atan(x)^2/x", "Pi*Catalan/2 - 7*Zeta(3)/8"},
    {"U5", Range::unit, "atan(x)^2", "Pi^2/16 + Pi*log(2)/4 - Catalan"},
    {"U6", Range::unit, "atan(x)^2/x^2", "Catalan - Pi^2/16 + Pi*log(2)/4"},
    {"U7", Range::unit, "x*atan(x)^2", "Pi^2/16 - Pi/4 + log(2)/2"},
    {"U8", Range::unit, "asin(x)/x", "Pi*log(2)/2"},
    {"U9", Range::unit, "log(x)*log(1 - x)", "2 - Pi^2/6"},
    {"U10", Range::unit, "log(x)^2/(1 + x)", "3*Zeta(3)/2"},
    {"Q2", Range::unit, "x/(1 + x)^3", "1/8"},
    {"LR5", Range::unit, "log(x)*sqrt(1 - x^2)", "-Pi*(1 + 2*log(2))/8"},
    {"LR5", Range::unit, "log(x)/sqrt(1 - x^2)", "-Pi*log(2)/2"},
    {"LR6", Range::unit, "x*log(x)/sqrt(1 - x^2)", "log(2) - 1"},
    {"LR6", Range::unit, "x*log(x)^2*sqrt(1 - x^2)", "log(2)^2/3 - 8*log(2)/9 + 26/27 - Pi^2/36"},
    {"V1", Range::unit, "log(1 - x)/x", "-Pi^2/6"},
    {"V5", Range::unit, "log(x)/(1 + x)^2", "-log(2)"},
    {"V7", Range::unit, "log(x)/(1 + x^2)", "-Catalan"},
    {"V7", Range::unit, "log(x)^2/(1 + x^2)", "Pi^3/16"},
    {"V8", Range::unit, "log(x)^2/(1 - x)^2", "Pi^2/3"},
    {"B1", Range::unit, "log(1 + x)", "2*log(2) - 1"},
    {"B1", Range::unit, "log(1 - x)", "-1"},
    {"B2", Range::unit, "sqrt(x/(1 - x))", "Pi/2"},
    {"B3", Range::unit, "x/sqrt(1 - x^4)", "Pi/4"},
    {"B3", Range::unit, "1/sqrt(1 - x^4)", "Gamma(1/4)^2/(4*sqrt(2*Pi))"},
    // after the chain
    {"general", Range::unit, "log(x)*log(1 - x)/x", "Zeta(3)"},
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

std::optional<Expr> match_fixed_rows(const DefiniteFormInput& in, std::string_view name) {
    const Expr x = make_symbol(in.ctx, in.var);
    for (const FixedForm& form : kFixedForms) {
        if (form.name != name || !in_range(in, form.range)) continue;
        Expr shape = parse_expression(in.ctx, form.integrand);
        if (in.var != "x") {
            // The rows are written in x; a variable of another name takes its place
            // (a symbol named x in the integrand is then a parameter, and no row holds one).
            if (!is_free_of_variable(in.f, "x")) continue;
            shape = substitute_variable(in.ctx, shape, "x", x);
        }
        if (shape == in.f) return parse_expression(in.ctx, form.value);
    }
    return std::nullopt;
}

}  // namespace tovalix
