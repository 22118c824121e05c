// The classical groups over F_p as sets of matrices: the members found by the
// exhaustive search are as many as the order formula counts, closed under
// products, and preserve their forms; composite moduli and word-sized primes.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/matrix_group.h"

namespace tovalix {
namespace {

TEST(MatrixGroup, MembersAreCountedByTheOrderAndClosed) {
    const std::vector<std::pair<std::string, MatrixGroup>> groups = {
        {"GL(2,2)", MatrixGroup::general_linear(2, 2)}, {"GL(2,3)", MatrixGroup::general_linear(2, 3)},
        {"SL(2,3)", MatrixGroup::special_linear(2, 3)}, {"SL(2,5)", MatrixGroup::special_linear(2, 5)},
        {"GL(1,7)", MatrixGroup::general_linear(1, 7)}, {"Sp(2,3)", MatrixGroup::symplectic(1, 3)},
        {"Sp(2,5)", MatrixGroup::symplectic(1, 5)},     {"O(1,5)", MatrixGroup::orthogonal(1, 5)},
        {"O(3,3)", MatrixGroup::orthogonal(3, 3)},
    };
    for (const auto& [name, G] : groups) {
        SCOPED_TRACE(name);
        const std::vector<ModMatrix> all = G.elements();
        EXPECT_EQ(mpz_class(static_cast<unsigned long>(all.size())), G.order());
        const std::set<ModMatrix> members(all.begin(), all.end());
        EXPECT_TRUE(members.contains(G.identity()));
        for (std::size_t i = 0; i < all.size(); i += 7) {
            for (std::size_t j = 0; j < all.size(); j += 5) {
                const ModMatrix product = G.multiply(all[i], all[j]);
                EXPECT_TRUE(members.contains(product));
                EXPECT_EQ(G.determinant(product), G.determinant(all[i]) * G.determinant(all[j]) % G.q());
            }
        }
    }
}

// Over F_3 exactly |GL(2, 3)| = 48 of the 81 matrices are invertible, and of
// the groups only SL is special linear (its members all have determinant 1).
TEST(MatrixGroup, InvertibleMatricesAreTheGeneralLinearGroup) {
    const MatrixGroup GL = MatrixGroup::general_linear(2, 3), SL = MatrixGroup::special_linear(2, 3);
    int invertible = 0;
    for (std::uint64_t e = 0; e < 81; ++e) {
        const ModMatrix X = {{e % 3, e / 3 % 3}, {e / 9 % 3, e / 27}};
        EXPECT_EQ(GL.is_invertible(X), GL.contains(X));
        invertible += GL.is_invertible(X);
    }
    EXPECT_EQ(invertible, 48);
    EXPECT_EQ(mpz_class(invertible), GL.order());
    EXPECT_TRUE(SL.is_special_linear());
    EXPECT_FALSE(GL.is_special_linear() || MatrixGroup::symplectic(1, 3).is_special_linear());
    for (const ModMatrix& X : SL.elements()) EXPECT_EQ(SL.determinant(X), 1u);
}

TEST(MatrixGroup, FormsAndWordSizedPrimes) {
    // Sp(4, 3): the form [[0, I], [-I, 0]]
    const MatrixGroup Sp = MatrixGroup::symplectic(2, 3);
    const ModMatrix J = {{0, 0, 1, 0}, {0, 0, 0, 1}, {2, 0, 0, 0}, {0, 2, 0, 0}};
    const ModMatrix shear = {{1, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const ModMatrix scale = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_TRUE(Sp.contains(shear) && preserves_form(shear, J, 3));
    EXPECT_FALSE(Sp.contains(scale) || preserves_form(scale, J, 3));
    EXPECT_EQ(Sp.order(), mpz_class(51840));

    // products near 2^62 are reduced in 128 bits: det [[a, b], [c, d]] = ad - bc mod p
    const std::uint64_t p = (std::uint64_t{1} << 61) - 1;
    const MatrixGroup G = MatrixGroup::general_linear(2, p);
    const std::uint64_t a = p - 2, b = p - 3, c = p - 5, d = p - 7;
    auto z = [](std::uint64_t v) { return mpz_class(static_cast<unsigned long>(v)); };
    mpz_class expected = (z(a) * z(d) - z(b) * z(c)) % z(p);
    if (expected < 0) expected += z(p);
    EXPECT_EQ(z(G.determinant({{a, b}, {c, d}})), expected);
    const ModMatrix M = {{a, b}, {c, d}};
    EXPECT_EQ(G.multiply(M, G.identity()), M);
    EXPECT_THROW(G.elements(), Error);  // p^4 matrices to try

    // Z/4 is no field: |GL(2, 4)| = 180 counts matrices over F_4, not over Z/4
    EXPECT_THROW(MatrixGroup::general_linear(2, 4), Error);
    EXPECT_THROW(MatrixGroup::special_linear(0, 5), Error);
    EXPECT_THROW(MatrixGroup::symplectic(1, 2), Error);
    EXPECT_THROW(MatrixGroup::orthogonal(2, 5), Error);
    EXPECT_THROW(MatrixGroup::general_linear(2, 3).determinant({{1, 0}}), Error);
}

}  // namespace
}  // namespace tovalix
