// Numeric polynomial roots: Vieta's formulas, sign changes across every printed real root, multiplicities, realness.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/text_entry_points.h"
#include "poly/polynomial_roots.h"

namespace tovalix {
namespace {

// c[i] is the coefficient of x^i.
Poly<Rational> poly_of(const std::vector<mpz_class>& c) {
    Poly<Rational> p(Rational(0), {"x"});
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] != 0) p.terms.push_back({Monomial{static_cast<uint32_t>(i)}, Rational(c[i])});
    }
    return p;
}

Rational value_at(const std::vector<mpz_class>& c, const Rational& x) {
    Rational v(0);
    for (std::size_t i = c.size(); i-- > 0;) v = v * x + Rational(c[i]);
    return v;
}

// The exact value of a printed decimal ("1.25", "-3e-05") and half a unit in its last digit.
std::pair<Rational, Rational> printed_interval(const std::string& s) {
    std::string mant = s, expo = "0";
    if (auto e = s.find('e'); e != std::string::npos) {
        mant = s.substr(0, e);
        expo = s.substr(e + 1);
    }
    const bool neg = mant[0] == '-';
    if (neg) mant = mant.substr(1);
    std::size_t frac = 0;
    if (auto dot = mant.find('.'); dot != std::string::npos) {
        frac = mant.size() - dot - 1;
        mant.erase(dot, 1);
    }
    const long e10 = std::stol(expo) - static_cast<long>(frac);
    mpz_class m(mant, 10), p10;
    mpz_ui_pow_ui(p10.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(e10)));
    Rational v = e10 >= 0 ? Rational(m * p10) : Rational(m, p10);
    Rational half = e10 >= 0 ? Rational(p10, mpz_class(2)) : Rational(mpz_class(1), p10 * 2);
    if (neg) v = -v;
    return {v, half};
}

std::vector<std::string> split_roots(const std::string& text) {
    std::vector<std::string> out;
    std::string body = text.substr(1, text.size() - 2);
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find("; ", start);
        if (end == std::string::npos) end = body.size();
        out.push_back(body.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

std::string poly_text(const std::vector<mpz_class>& c) {
    std::string s;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c[i] == 0) continue;
        if (!s.empty()) s += " + ";
        s += "(" + c[i].get_str() + ")*x^" + std::to_string(i);
    }
    return s;
}

// Vieta: the sum of the roots is -a_(n-1)/a_n and their product (-1)^n a_0/a_n,
// to within what the discs allow.
void check_vieta(const std::vector<mpz_class>& c) {
    const std::vector<CertifiedRoot> roots = certified_polynomial_roots(poly_of(c), 30);
    const std::size_t n = c.size() - 1;
    std::complex<long double> sum = 0, prod = 1;
    std::size_t count = 0;
    for (const CertifiedRoot& r : roots) {
        const std::complex<long double> z(mpfr_get_ld(r.re.get(), MPFR_RNDN), mpfr_get_ld(r.im.get(), MPFR_RNDN));
        for (int k = 0; k < r.multiplicity; ++k) {
            sum += z;
            prod *= z;
            ++count;
        }
    }
    ASSERT_EQ(count, n);
    const long double an = c[n].get_d();
    const long double s = -c[n - 1].get_d() / an;
    const long double p = (n % 2 ? -1.0L : 1.0L) * c[0].get_d() / an;
    EXPECT_NEAR(static_cast<double>(sum.real()), static_cast<double>(s), 1e-9 * (1 + std::fabs(static_cast<double>(s))));
    EXPECT_NEAR(static_cast<double>(sum.imag()), 0.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(prod.real()), static_cast<double>(p), 1e-8 * (1 + std::fabs(static_cast<double>(p))));
}

// Every printed real root of odd multiplicity has a sign change of p across
// the interval its last printed digit stands for, checked exactly.
void check_printed_real_roots(const std::vector<mpz_class>& c) {
    const std::string text = sym_roots_text(poly_text(c), "x");
    ASSERT_EQ(text.front(), '[') << text;
    std::size_t count = 0;
    for (const std::string& root : split_roots(text)) {
        ++count;
        if (root.find('i') != std::string::npos) continue;
        auto [v, half] = printed_interval(root);
        const int a = value_at(c, v - half).sign(), b = value_at(c, v + half).sign();
        EXPECT_LE(a * b, 0) << root << " in " << text;
    }
    EXPECT_EQ(count, c.size() - 1) << text;
}

TEST(PolynomialRoots, RandomPolynomialsSatisfyVietaAndChangeSign) {
    const unsigned seed = 20261214;
    std::printf("seed %u\n", seed);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> coef(-100, 100), deg(2, 40);
    for (int round = 0; round < 12; ++round) {
        std::vector<mpz_class> c(static_cast<std::size_t>(deg(gen)) + 1);
        for (auto& v : c) v = coef(gen);
        while (c.back() == 0 || c.front() == 0) {
            c.back() = coef(gen);
            c.front() = coef(gen);
        }
        SCOPED_TRACE(poly_text(c));
        check_vieta(c);
        check_printed_real_roots(c);
    }
}

TEST(PolynomialRoots, HardCases) {
    // Wilkinson's polynomial: ill-conditioned but exactly 1..20
    std::vector<mpz_class> w{1};
    for (int k = 1; k <= 20; ++k) {
        std::vector<mpz_class> d(w.size() + 1, 0);
        for (std::size_t i = 0; i < w.size(); ++i) {
            d[i + 1] += w[i];
            d[i] -= w[i] * k;
        }
        w = d;
    }
    std::string expected = "[";
    for (int k = 1; k <= 20; ++k) expected += (k > 1 ? "; " : "") + std::to_string(k);
    EXPECT_EQ(sym_roots_text(poly_text(w), "x"), expected + "]");
    // two roots 2e-15 apart still count separately, each printed as 1
    EXPECT_EQ(sym_roots_text("x^2 - 2*x + 1 - 10^-30", "x"), "[1; 1]");
    check_printed_real_roots({mpz_class("-1"), mpz_class("0"), mpz_class("1000000000000000000000000000000")});
    // huge coefficients are used exactly
    const mpz_class big("1" + std::string(400, '0'));
    check_printed_real_roots({mpz_class(1), -(big + 1), big});  // (x - 1)(10^400 x - 1)
    EXPECT_EQ(sym_roots_text("(x - 1)*(10^400*x - 1)", "x"), "[1e-400; 1]");
}

TEST(PolynomialRoots, TextsOfKnownRoots) {
    struct Row {
        const char* p;
        const char* expected;
    };
    const Row rows[] = {
        // multiple roots come from the square-free decomposition, not noise
        {"x^5 - 2*x^4 + x^3 - x^2 + 2*x - 1", "[1; 1; 1; -0.5 + 0.866025403784i; -0.5 - 0.866025403784i]"},
        {"2*x^2 - 6*x + 4", "[1; 2]"},
        {"x^2 + 1", "[0 + 1i; 0 - 1i]"},
        {"x^3 - x", "[-1; 0; 1]"},
        {"x^2*(x - 1/3)", "[0; 0; 0.333333333333]"},
        {"x^5 - x - 1", "[1.16730397826; -0.764884433601 + 0.352471546032i; -0.764884433601 - 0.352471546032i; "
                        "0.18123244447 + 1.08395410132i; 0.18123244447 - 1.08395410132i]"},
        {"7", "[]"},
        {"0", "[]"},        // every number is a root: the text function's fallback
        {"x + y", "[]"},    // not a polynomial in x
    };
    for (const Row& r : rows) EXPECT_EQ(sym_roots_text(r.p, "x"), r.expected) << r.p;
}

TEST(PolynomialRoots, AberthInDoubles) {
    auto near = [](std::complex<double> a, std::complex<double> b) { return std::abs(a - b) < 1e-12; };
    std::vector<std::complex<double>> r = aberth_roots({1, 0, 1});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE((near(r[0], {0, 1}) && near(r[1], {0, -1})) || (near(r[0], {0, -1}) && near(r[1], {0, 1})));
    EXPECT_EQ(aberth_roots({1, 0, 1}), r);  // the same every call
    EXPECT_TRUE(aberth_roots({5}).empty());
    EXPECT_TRUE(aberth_roots({}).empty());
    // a leading zero lowers the degree instead of dividing by zero
    r = aberth_roots({0, 2, -6, 4});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(std::min(r[0].real(), r[1].real()), 1.0, 1e-12);
    EXPECT_NEAR(std::max(r[0].real(), r[1].real()), 2.0, 1e-12);
    EXPECT_THROW(aberth_roots({0, 0, 0}), Error);
    EXPECT_THROW(aberth_roots({1, std::nan(""), 1}), Error);
    // poly_roots_numeric repeats multiple roots and certifies them
    std::vector<std::complex<double>> m = poly_roots_numeric(poly_of({-1, 3, -3, 1}));
    ASSERT_EQ(m.size(), 3u);
    for (const auto& z : m) EXPECT_EQ(z, std::complex<double>(1, 0));
}

}  // namespace
}  // namespace tovalix
