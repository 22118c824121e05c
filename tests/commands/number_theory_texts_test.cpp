// The number-theory text entry points: exact integers of any size, and a
// fallback that cannot be read as an answer where the input is refused.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/number_theory_texts.h"
#include "commands/text_entry_points.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {
namespace {

TEST(NumberTheoryTexts, AnswersAndFallbacks) {
    const struct {
        std::string answer;
        const char* expected;
    } cases[] = {
        {sym_is_prime_text("97"), "1"},
        {sym_is_prime_text("1000003"), "1"},
        {sym_is_prime_text("2^89 - 1"), "1"},
        {sym_is_prime_text("1"), "0"},
        {sym_is_prime_text("-7"), "0"},
        {sym_is_prime_text("7/2"), ""},  // not "0": 7/2 is no integer at all
        // PARI: kronecker(2^64 + 1, 7) = -1 (the low 64 bits, 1, gave 1).
        {sym_kronecker_symbol_text("2^64 + 1", "7"), "-1"},
        {sym_kronecker_symbol_text("3", "7"), "-1"},
        {sym_kronecker_symbol_text("-1", "0"), "1"},
        {sym_kronecker_symbol_text("5", "0"), "0"},
        {sym_kronecker_symbol_text("x", "7"), ""},
        {sym_binomial_text("100", "50"), "100891344545564193334812497256"},
        {sym_binomial_text("5", "7"), "0"},
        {sym_binomial_text("-1", "2"), ""},
        {sym_binomial_text("18446744073709551621", "2"), ""},  // 2^64 + 5 is not computed as 5
        {sym_discrete_log_text("2", "8", "11"), "3"},
        {sym_discrete_log_text("2", "-3", "11"), "3"},
        {sym_discrete_log_text("2", "3", "7"), "-1"},
        {sym_discrete_log_text("2", "8", "1"), "-1"},
        {sym_factor_integer_text("360"), "2^3 * 3^2 * 5"},
        {sym_factor_integer_text("97"), "97"},
        {sym_factor_integer_text("1"), ""},
        {sym_factor_integer_text("-12"), "-12"},
        {sym_factor_integer_text("0"), "0"},
        {sym_euler_phi_text("10"), "4"},
        {sym_euler_phi_text("-3"), ""},
        {sym_mobius_mu_text("30"), "-1"},
        {sym_partition_number_text("4294967301"), ""},  // 2^32 + 5 is not computed as 5
        {sym_divisor_sum_text("1", "6"), "12"},
        {sym_eisenstein_e4_text("18446744073709551615"), ""},  // never wrapped to an empty list
        {sym_ramanujan_tau_series_text("-1"), ""},
        {sym_riemann_zeta_text("1"), ""},
        {sym_riemann_zeta_text("0"), "-0.5000000000000000000000000000000000000000000000000000000000000000000000000000000"},
        {sym_cyclotomic_polynomial_text("12"), "1 + x^4 - x^2"},
        {sym_cyclotomic_polynomial_text("0"), ""},
        {sym_modular_symbols_t2_text("11"), "dim S_2(Γ_0(11)) = 1\n  eigenvalues a_2 = [-2]"},
        // PARI: T_2 on S_2(Γ_0(37)) has the eigenvalues -2 and 0; half the
        // trace was once shown as "eigenvalues a_2 = [-2]".
        {sym_modular_symbols_t2_text("37"), "dim S_2(Γ_0(37)) = 2\n  trace T_2 = -2"},
        {sym_modular_symbols_t2_text("-11"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.answer, c.expected);
    }
}

TEST(NumberTheoryTexts, PartitionsAndTauFromTwoThreads) {
    // Both keep tables shared by every thread; two threads asking at once get the same answers.
    std::string a1, a2, b1, b2;
    std::thread first([&] {
        a1 = sym_partition_number_text("1999");
        b1 = sym_ramanujan_tau_series_text("3000");
    });
    std::thread second([&] {
        b2 = sym_ramanujan_tau_series_text("3000");
        a2 = sym_partition_number_text("1999");
    });
    first.join();
    second.join();
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);
    EXPECT_EQ(b1.substr(0, 23), "[1, -24, 252, -1472, 48");
    EXPECT_EQ(sym_partition_number_text("5"), "7");
}

// The product of the printed Φ_d over the divisors d of n is x^n - 1, and
// each Φ_d prints as every other polynomial answer: its text is the one
// expand gives for it (the terms in the engine's canonical order).
TEST(NumberTheoryTexts, CyclotomicPolynomialsMultiplyBackToXnMinusOne) {
    auto poly_of = [](const std::string& text) {
        return *expr_to_polynomial_in_variables(core::core_context(), core::core_parse(text), {"x"});
    };
    for (const int n : {12, 105, 210}) {
        SCOPED_TRACE(n);
        Poly<Rational> product(Rational(1), {"x"});
        for (int d = 1; d <= n; ++d) {
            if (n % d != 0) continue;
            const std::string phi = core::cyclotomic_polynomial(std::to_string(d));
            EXPECT_EQ(core::expand(phi), phi);
            product = product * poly_of(phi);
        }
        EXPECT_EQ(product, poly_of("x^" + std::to_string(n) + " - 1"));
    }
}

}  // namespace
}  // namespace tovalix
