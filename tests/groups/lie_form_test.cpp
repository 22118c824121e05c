// The invariant form in the basis of the simple roots: symmetric, dual to
// the coroots on the fundamental weights, and giving the Cartan matrix back.
#include <gtest/gtest.h>

#include "groups/lie_form.h"

namespace tovalix {
namespace {

TEST(LieForm, FundamentalWeightsAndCorootsAreDual) {
    for (const char* text : {"A3", "B4", "C3", "D5", "E6", "E7", "E8", "F4", "G2"}) {
        SCOPED_TRACE(text);
        const LieType t = *read_lie_type(text);
        const RationalMatrix m = lie_form_matrix(t);
        const std::vector<Rational> d = squared_root_lengths(t);
        const CartanMatrix a = cartan_matrix(t);
        const std::size_t n = a.size();
        const std::vector<WeightCoordinates> w = fundamental_weights(t);
        for (std::size_t i = 0; i < n; ++i) {
            WeightCoordinates root_i(n);
            root_i[i] = Rational(1L);
            // The labels of w_j are e_j; those of a_i are the row i of A.
            std::vector<long long> unit(n, 0);
            unit[i] = 1;
            EXPECT_EQ(weight_dynkin_labels(m, d, w[i]), unit);
            std::vector<long long> row(a[i].begin(), a[i].end());
            EXPECT_EQ(weight_dynkin_labels(m, d, root_i), row);
            EXPECT_EQ(weight_inner_product(m, root_i, root_i), d[i]);
            for (std::size_t j = 0; j < n; ++j) {
                EXPECT_EQ(m.at(i, j), m.at(j, i));
                WeightCoordinates root_j(n);
                root_j[j] = Rational(1L);
                EXPECT_EQ(coroot_pairing(m, root_j, d[j], root_i), Rational(static_cast<long>(a[i][j])));
            }
        }
    }
    // Half a simple root of A1 is no integral weight.
    const LieType a1 = *read_lie_type("A1");
    EXPECT_EQ(weight_dynkin_labels(lie_form_matrix(a1), squared_root_lengths(a1), {Rational(1L, 2L)}),
              std::vector<long long>{1});
    EXPECT_EQ(weight_dynkin_labels(lie_form_matrix(a1), squared_root_lengths(a1), {Rational(1L, 4L)}),
              std::vector<long long>{1000000});
}

}  // namespace
}  // namespace tovalix
