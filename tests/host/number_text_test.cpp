// Numbers given by the host enter expressions as the exact number they stand
// for: integers, small-denominator fractions, multiples of pi, or the
// shortest decimal that reads back to the same double.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gmpxx.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include "host/entry_frame.h"
#include "host/number_text.h"

namespace tovalix {
namespace {

// The double nearest to the number a text of number_to_text stands for,
// computed independently: p*Pi/q and p/q at 256 bits, decimals by strtod.
double nearest_double(const std::string& text) {
    const std::size_t pi = text.find("Pi");
    const std::size_t slash = text.find('/');
    if (pi == std::string::npos && slash == std::string::npos) return std::strtod(text.c_str(), nullptr);
    mpz_class p = 1, q = 1;
    if (pi != std::string::npos) {
        const std::string head = text.substr(0, pi);
        if (head == "-") p = -1;
        else if (!head.empty()) p = mpz_class(head.substr(0, head.size() - 1));  // drop the '*'
    } else {
        p = mpz_class(text.substr(0, slash));
    }
    if (slash != std::string::npos) q = mpz_class(text.substr(slash + 1));
    mpfr_t v;
    mpfr_init2(v, 256);
    if (pi != std::string::npos) {
        mpfr_const_pi(v, MPFR_RNDN);
    } else {
        mpfr_set_ui(v, 1, MPFR_RNDN);
    }
    mpfr_mul_z(v, v, p.get_mpz_t(), MPFR_RNDN);
    mpfr_div_z(v, v, q.get_mpz_t(), MPFR_RNDN);
    const double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return d;
}

TEST(NumberText, KnownValues) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1000003, "1000003"},  // "%g" made this 1e+06
        {123456789, "123456789"},
        {-42, "-42"},
        {0, "0"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {9007199254740993.0, "9007199254740992"},  // the double nearest to 2^53 + 1
        {2.5, "2.5"},
        {0.5, "0.5"},
        {0.1, "0.1"},  // 17 digits made this 0.10000000000000001
        {-1.25, "-1.25"},
        {1.0 / 3, "1/3"},  // was 0.33333333333333331
        {-2.0 / 7, "-2/7"},
        {1.0 / 9999, "1/9999"},
        {M_PI, "Pi"},
        {-M_PI / 2, "-Pi/2"},
        {3 * M_PI / 4, "3*Pi/4"},
        {2 * M_PI, "2*Pi"},
        // pi/6, pi/3, pi/12 in double arithmetic are one unit in the last
        // place from the doubles nearest to the true values
        {M_PI / 6, "Pi/6"},
        {M_PI / 3, "Pi/3"},
        {M_PI / 12, "Pi/12"},
        {2 * M_PI / 3, "2*Pi/3"},
        {0.123456789, "0.123456789"},
        {1e-7, "1e-07"},
        {std::sqrt(2.0), "1.4142135623730951"},
        {std::numeric_limits<double>::infinity(), "infinity"},
        {-std::numeric_limits<double>::infinity(), "-infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(number_to_text(c.value), c.text);
    }
}

TEST(NumberText, InfAndNaNHaveNoExactValue) {
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::nan("")}) {
        try {
            finite_number_to_text(v);
            ADD_FAILURE() << v << " was given a value";
        } catch (const host::HostMessage& m) {
            EXPECT_EQ(m.text, "sym: Inf and NaN have no exact value");
        }
    }
}

TEST(NumberText, LargestDoubleIsPrintedWithAllDigits) {
    const std::string text = number_to_text(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.substr(0, 6), "179769");
}

// Every finite double's text stands for a number whose nearest double is the
// double itself (seed printed on failure).
TEST(NumberText, EveryFiniteDoubleReadsBack) {
    const unsigned seed = 12345;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<unsigned long long> bits;
    int checked = 0;
    while (checked < 20000) {
        const unsigned long long b = bits(rng);
        double x;
        static_assert(sizeof x == sizeof b);
        std::memcpy(&x, &b, sizeof x);
        if (!std::isfinite(x)) continue;
        ++checked;
        const std::string text = number_to_text(x);
        ASSERT_EQ(nearest_double(text), x) << text;
    }
    for (double x : {1.0 / 3, 2.0 / 3, 1e-7, 123456.789, 6.02214076e23, 5e-324, 1e10 + 0.5}) {
        EXPECT_EQ(nearest_double(number_to_text(x)), x) << number_to_text(x);
    }
}

// The double of p/q comes back as p/q in lowest terms, and that of p*pi/q as
// that multiple of Pi (seed printed on failure).
TEST(NumberText, FractionsAndMultiplesOfPiAreRecognised) {
    const unsigned seed = 2024;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> num(-100000, 100000);
    std::uniform_int_distribution<long> den(2, kMaxRecognisedDenominator);
    for (int i = 0; i < 3000; ++i) {
        mpq_class r(num(rng), den(rng));
        r.canonicalize();
        if (r.get_den() == 1) continue;
        const double v = r.get_d();
        const double nearest = nearest_double(r.get_num().get_str() + "/" + r.get_den().get_str());
        const std::string text = number_to_text(nearest);
        SCOPED_TRACE(r.get_str());
        EXPECT_EQ(nearest_double(text), nearest) << text;
        if (text.find('.') == std::string::npos) {
            EXPECT_EQ(text, r.get_str()) << v;
        }
    }
    std::uniform_int_distribution<long> small(-50, 50);
    std::uniform_int_distribution<long> small_den(1, 60);
    for (int i = 0; i < 500; ++i) {
        mpq_class r(small(rng), small_den(rng));
        r.canonicalize();
        if (r == 0) continue;
        std::string written = r.get_num() == 1 ? "Pi" : r.get_num() == -1 ? "-Pi" : r.get_num().get_str() + "*Pi";
        if (r.get_den() != 1) written += "/" + r.get_den().get_str();
        const double v = nearest_double(written);
        EXPECT_EQ(number_to_text(v), written);
    }
}

}  // namespace
}  // namespace tovalix
