// Tor and Ext: the known modules of small cases, Tor against a regular
// sequence on R/I vanishing, and Ext^i(R/I, R) vanishing below the codimension.
#include <gtest/gtest.h>

#include "algebra/resolutions/tor_ext.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_gb::show;
using testing_ideals::ideal_of;

struct Counts {
    uint64_t rank;
    std::size_t generators, relations;
    bool operator==(const Counts&) const = default;
};

template <typename T>
Counts counts(const ModulePresentation<T>& m) {
    return {m.rank, m.generators.size(), m.relations.size()};
}

TEST(TorExt, SmallCasesAndVanishing) {
    const std::vector<std::string> x = {"x"};
    // Tor_1(R/(x), R/(x)) = R/(x): one generator, the relation x
    EXPECT_EQ(counts(tor_module(ideal_of({"x"}, x), ideal_of({"x"}, x), 1)), (Counts{1, 1, 1}));
    EXPECT_EQ(counts(tor_module(ideal_of({"x"}, x), ideal_of({"x"}, x), 0)), (Counts{1, 1, 1}));
    EXPECT_EQ(counts(tor_module(ideal_of({"x"}, x), ideal_of({"x"}, x), 2)), (Counts{0, 0, 0}));
    // Ext^2(R/(x, y), R) = K: the unit vector modulo (y, -x)
    EXPECT_EQ(counts(ext_module(ideal_of({"x", "y"}, {"x", "y"}), 2)), (Counts{1, 1, 2}));

    const std::vector<std::string> v = {"w", "x", "y", "z"};
    const Ideal cubic = ideal_of({"x*z - y^2", "w*z - x*y", "w*y - x^2"}, v);
    // R/I is a domain: w is regular on it, so Tor_i(R/I, R/(w)) = 0 for i > 0
    for (uint64_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tor_module(cubic, ideal_of({"w"}, v), i).generators.empty());
    }
    // Ext^i(R/I, R) = 0 below the codimension 2, not at it
    EXPECT_TRUE(ext_module(cubic, 0).generators.empty());
    EXPECT_TRUE(ext_module(cubic, 1).generators.empty());
    EXPECT_FALSE(ext_module(cubic, 2).generators.empty());
    // Tor_i(K, R/I) counts the Betti numbers: generators of F_i survive mod m
    const Ideal m = ideal_of({"w", "x", "y", "z"}, v);
    EXPECT_EQ(tor_module(cubic, m, 1).generators.size(), 3u);
    EXPECT_EQ(tor_module(cubic, m, 2).generators.size(), 2u);
}

}  // namespace
}  // namespace tovalix
