// The numeric text commands vpa, fzero and fsolve: confirmed digits, list forms, failure texts.
#include <gtest/gtest.h>

#include <string>

#include "base/bigfloat.h"
#include "commands/text_entry_points.h"

namespace {

using tovalix::BigFloat;

// got is computed while the table is built, so every call runs before any comparison.
struct Row {
    std::string got;
    const char* expected;
};

// The digit count means significant digits: "2^40" = 1099511627776 at 3 digits rounds to
// 1100000000000, and sqrt(10^40 + 1) - 10^20 ≈ 5·10^-21 keeps its five digits 50000 after twenty
// zeros.
TEST(NumericTexts, PrintedDigitsAreConfirmed) {
    const Row rows[] = {
        {sym_vpa_text("pi", 32), "3.1415926535897932384626433832795"},
        {sym_vpa_text("1/3", 5), "0.33333"},
        // cancellation: a fixed precision would print 0 here
        {sym_vpa_text("sqrt(10^40 + 1) - 10^20", 5), "0.0000000000000000000050000"},
        {sym_vpa_text("exp(1)", 40), "2.718281828459045235360287471352662497757"},
        {sym_vpa_text("pi", 0), "error: the number of digits must be at least 1"},
        {sym_vpa_text("2^40", 3), "1100000000000"},
        {sym_vpa_text("sin(pi)", 10), "0"},
        {sym_vpa_text("0", 10), "0"},
        {sym_vpa_text("x + 1", 10), "error: missing numeric value for symbol x"},
        {sym_vpa_text("log(-1)", 10), "error: the value is not a real number"},
        // beyond the exponent range: refused, never printed as 0 or inf
        {sym_vpa_text("exp(-10^5000)", 10), "error: the value lies outside the floating-point range"},
        {sym_vpa_text("exp(10^5000)", 10), "error: the value lies outside the floating-point range"},
        {sym_vpa_text("-exp(10^5000)", 10), "error: the value lies outside the floating-point range"},
        {sym_vpa_text("pi", 1000000000UL), "error: the number of digits must be at most 1000000"},
        {sym_fzero_text("x^2 - 2", "0", "2"), "1.4142135623730950488"},
        {sym_fzero_text("cos(x) - x", "0", "1"), "0.73908513321516064166"},
        {sym_fzero_text("x^2 - 2", "0", "pi"), "1.4142135623730950488"},
        {sym_fzero_text("x", "0", "1"), "0"},
        {sym_fzero_text("sin(x)", "-1", "2"), "0"},
        {sym_fzero_text("tan(x)", "1", "2"), "error: no root: f changes sign at a pole or jump, not at a zero"},
        {sym_fzero_text("t", "0", "1"), "error: missing numeric value for symbol t"},
        {sym_fsolve_text("x^2 - 2, y - 1", "x, y", "1, 1"), "[x = 1.414213562373095; y = 1.000000000000000]"},
        {sym_fsolve_text("[x^2 - 2, y - 1]", "[x, y]", "[1,1]"), "[x = 1.414213562373095; y = 1.000000000000000]"},
        // commas inside a call do not split the list
        {sym_fsolve_text("atan2(y, x) - Pi/4, x - 2", "x, y", "1, 1"), "[x = 2.000000000000000; y = 2.000000000000000]"},
        {sym_fsolve_text("x^2 + y - 1, y", "x, y", "0.5, 0.5"), "[x = 1.000000000000000; y = 0]"},
        {sym_fsolve_text("sqrt(x) + 1", "x", "-1"), "error: non-finite residual"},
        {sym_fsolve_text("x^2", "x", "1"), "error: max iterations reached (no convergence)"},
        {sym_fsolve_text("x, y", "x, y", "1"), "error: vars/guess size mismatch"},
        {sym_fsolve_text("x", "", ""), "error: vars/guess size mismatch"},
        {sym_fsolve_text("x, y", "x", "1"), "error: equations/vars size mismatch"},
    };
    // Texts are compared whole, so an error answer must match its "error: " prefix and its wording
    // exactly.
    for (const Row& r : rows) EXPECT_EQ(r.got, r.expected);
}

// exp(10^9) = 10^t with t = 10^9 / ln 10: the decimal exponent is floor(t)
// and the mantissa 10^(t - floor(t)), computed here apart from the evaluator.
std::string power_of_ten_text(long sign, std::size_t digits) {
    // At 512 bits this computes t = 10^9 / ln 10 in three rounded steps (10, then ln 10, then 10^9
    // divided by it), independent of the evaluator under test.
    BigFloat t(512);
    mpfr_set_ui(t.get(), 10, MPFR_RNDN);
    mpfr_log(t.get(), t.get(), MPFR_RNDN);
    mpfr_ui_div(t.get(), 1000000000UL, t.get(), MPFR_RNDN);
    if (sign < 0) mpfr_neg(t.get(), t.get(), MPFR_RNDN);
    BigFloat e(512), m(512);
    // Taking e = floor(t) keeps m = 10^(t - e) in [1, 10) for negative t too: for t = -2.3, e = -3
    // and m = 10^0.7.
    mpfr_floor(e.get(), t.get());
    mpfr_sub(m.get(), t.get(), e.get(), MPFR_RNDN);
    mpfr_exp10(m.get(), m.get(), MPFR_RNDN);
    mpfr_exp_t unused = 0;
    // With m in [1, 10), the point belongs after the first returned digit, so the exponent mpfr
    // reports is not needed.
    char* raw = mpfr_get_str(nullptr, &unused, 10, digits, m.get(), MPFR_RNDN);
    const std::string d(raw);
    mpfr_free_str(raw);
    // This assembles "d.ddd…e<exponent>" with the sign carried by e.
    return d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(mpfr_get_si(e.get(), MPFR_RNDN));
}

TEST(NumericTexts, HugeAndTinyMagnitudesPrintWithTheirExponent) {
    // 10^9 / ln 10 ≈ 434294481.9, so the decimal exponent is 434294481 and the 20 digits are fixed
    // here before the evaluator is compared with them.
    EXPECT_EQ(power_of_ten_text(1, 20), "8.0029817706609725330e434294481");
    EXPECT_EQ(sym_vpa_text("exp(10^9)", 20), power_of_ten_text(1, 20));
    EXPECT_EQ(sym_vpa_text("exp(-10^9)", 20), power_of_ten_text(-1, 20));
    // A negative value prints the same digits behind a leading minus, here at 5 digits.
    EXPECT_EQ(sym_vpa_text("-exp(10^9)", 5), "-" + power_of_ten_text(1, 5));
}

}  // namespace
