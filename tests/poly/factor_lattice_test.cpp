// Tests of the lattice recombination of lifted modular factors: products of
// Swinnerton-Dyer polynomials (irreducible, with many factors modulo every
// prime) split into exactly their known factors, whether the precision
// suffices at once or rises in steps with the reduced lattice carried along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bench/poly/swinnerton_dyer.h"
#include "numbertheory/primes.h"
#include "poly/factor_gfp.h"
#include "poly/factor_lattice.h"
#include "poly/factor_zassenhaus.h"

namespace tovalix {
namespace {

IntCoeffs lattice_test_product(const IntCoeffs& a, const IntCoeffs& b) {
    IntCoeffs c(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
    }
    return c;
}

// g(x + s) by Horner's scheme.
IntCoeffs lattice_test_shift(const IntCoeffs& g, long s) {
    IntCoeffs out{g.back()};
    for (std::size_t i = g.size() - 1; i-- > 0;) {
        out = lattice_test_product(out, IntCoeffs{mpz_class(s), mpz_class(1)});
        out[0] += g[i];
    }
    return out;
}

IntCoeffs sd(int k, long s) {
    const auto c = bench_support::swinnerton_dyer(k);
    return lattice_test_shift(IntCoeffs(c.begin(), c.end()), s);
}

struct KnownProduct {
    std::string name;
    std::vector<IntCoeffs> factors;
};

std::vector<KnownProduct> known_products() {
    const IntCoeffs q{1, 1, 1}, c{1, 0, -1, 1};  // x^5 + x + 1 = (x^2 + x + 1)(x^3 - x^2 + 1)
    return {
        {"S4(x) S4(x+1) S3(x-2) (x^5+x+1)", {sd(4, 0), sd(4, 1), sd(3, -2), q, c}},
        {"S5(x) S3(x+3)", {sd(5, 0), sd(3, 3)}},
        {"S3(x) S3(x+1) S3(x+2) S3(x+3)", {sd(3, 0), sd(3, 1), sd(3, 2), sd(3, 3)}},
    };
}

void expect_same_factors(std::vector<IntCoeffs> got, std::vector<IntCoeffs> want) {
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST(LatticeRecombination, ProductsOfSwinnertonDyerPolynomialsSplitIntoTheirFactors) {
    for (const KnownProduct& k : known_products()) {
        SCOPED_TRACE(k.name);
        IntCoeffs f{1};
        for (const IntCoeffs& g : k.factors) f = lattice_test_product(f, g);
        expect_same_factors(factor_square_free_integer(f), k.factors);
    }
}

// The state carries the reduced lattice from one precision to the next: the
// answer is the one a fresh lattice gives at the final precision.
TEST(LatticeRecombination, RisingPrecisionKeepsTheLattice) {
    for (const KnownProduct& k : known_products()) {
        SCOPED_TRACE(k.name);
        IntCoeffs f{1};
        for (const IntCoeffs& g : k.factors) f = lattice_test_product(f, g);
        uint64_t p = 11;
        std::vector<gfp::Coeffs> modular;
        for (;; ++p) {
            if (!is_prime_u64_deterministic(p)) continue;
            const ModularRing F = ModularRing::of_known_prime(p);
            const gfp::Coeffs image = gfp::monic(F, gfp::image(F, f));
            if (gfp::gcd(F, image, gfp::derivative(F, image)).size() != 1) continue;
            modular = gfp::factor_square_free(F, image);
            break;
        }
        const ModularRing F = ModularRing::of_known_prime(p);
        ASSERT_GT(modular.size(), k.factors.size());
        LatticeRecombination state;
        std::vector<IntCoeffs> found;
        unsigned a = static_cast<unsigned>(std::ceil(power_sum_bound_bits(f, 1) / std::log2(double(p)))) + 6;
        int calls = 0;
        for (; calls < 20; ++calls, a *= 2) {
            if (lattice_recombine(f, hensel_lift(f, modular, F, a), p, a, state, found)) break;
        }
        ASSERT_LT(calls, 20);
        EXPECT_GT(calls, 0) << "the first precision was meant to fall short";
        expect_same_factors(found, k.factors);
        LatticeRecombination fresh;
        std::vector<IntCoeffs> again;
        ASSERT_TRUE(lattice_recombine(f, hensel_lift(f, modular, F, a), p, a, fresh, again));
        expect_same_factors(again, k.factors);
    }
}

}  // namespace
}  // namespace tovalix
