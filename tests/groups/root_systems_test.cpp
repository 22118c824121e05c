// Lie types, Cartan matrices, Weyl group orders and root systems.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/root_systems.h"
#include "tests/groups/group_fixtures.h"

namespace tovalix {
namespace {

using test::factorial;

TEST(RootSystems, TypeTexts) {
    const struct {
        const char* text;
        const char* type;  // "" for unknown
    } cases[] = {
        {"E8", "E8"}, {"e8", "E8"},  {"G", "G2"},  {"g", "G2"},  {"G7", "G2"}, {"Gx", "G2"}, {"F", "F4"},
        {"F9", "F4"}, {"B3x", "B3"}, {"D4", "D4"}, {"A1", "A1"}, {"D3", ""},   {"A0", ""},   {"A", ""},
        {"B1", ""},   {"C1", ""},    {"E5", ""},   {"E9", ""},   {"H2", ""},   {"", ""},     {"B 3", ""},
        {" A2", ""},  {"E99999999999999999999", ""},
    };
    // The cases show that the letter is read case-insensitively and characters after a valid type
    // are ignored ("G7" and "Gx" give G2, "B3x" gives B3). Leading or inner spaces, ranks too
    // small for their letter, and unknown letters all give no type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = read_lie_type(c.text);
        EXPECT_EQ(t ? lie_type_name(*t) : std::string(), c.type);
        // cartan_matrix is empty exactly when the text names no type.
        EXPECT_EQ(cartan_matrix(c.text).empty(), !t);
    }
    // A rank past the bound is refused, not wrapped into a small one (the
    // digits of 2^32 + 4 once read as D4).
    for (const char* text : {"A1001", "D4294967300", "B99999999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(read_lie_type(text), Error);
        EXPECT_EQ(weyl_group_order(text), -1);
        EXPECT_EQ(lie_root_count(text), 0u);
    }
}

TEST(RootSystems, TheFormIsSymmetric) {
    // A[i][j] (a_j, a_j) = 2 (a_i, a_j) must be symmetric: this ties the
    // lengths table to the matrices.
    for (const char* text : {"A5", "B4", "C4", "D6", "E6", "E7", "E8", "F4", "G2"}) {
        SCOPED_TRACE(text);
        const LieType t = *read_lie_type(text);
        const CartanMatrix a = cartan_matrix(t);
        // d holds the squared length of each simple root; the product check fails if one entry is
        // scaled wrongly for its letter.
        const std::vector<std::int64_t> d = simple_root_lengths(t);
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < a.size(); ++j) EXPECT_EQ(a[i][j] * d[j], a[j][i] * d[i]);
    }
}

// Orders are held as mpz_class. B_n and C_n have order n!·2^n, hence the shift by 17, and D_n has
// order n!·2^(n-1).
TEST(RootSystems, WeylGroupOrders) {
    const struct {
        const char* type;
        mpz_class order;
    } cases[] = {
        // GAP: Size(WeylGroup(RootSystem(SimpleLieAlgebra(...))))
        {"A4", 120}, {"B3", 48}, {"D4", 192}, {"E6", 51840}, {"E7", 2903040}, {"E8", 696729600}, {"F4", 1152},
        {"G2", 12},  {"C2", 8},  {"A19", mpz_class("2432902008176640000")},
        {"A20", factorial(21)},   // 51090942171709440000: past 64 bits, still exact
        {"A100", factorial(101)}, {"B17", factorial(17) << 17}, {"C17", factorial(17) << 17},
        {"D17", factorial(17) << 16}, {"A1000", factorial(1001)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(weyl_group_order(c.type), c.order);
    }
    // A20 is compared as decimal text so that exactness past 64 bits is shown directly.
    EXPECT_EQ(weyl_group_order("A20").get_str(), "51090942171709440000");
    // An unknown type answers -1 rather than throwing.
    EXPECT_EQ(weyl_group_order("H3"), -1);
}

TEST(RootSystems, TheClosureFindsTheFormulasRootCount) {
    for (const char* text : {"A1", "A7", "B2", "B6", "C3", "C7", "D4", "D7", "E6", "E7", "E8", "F4", "G2", "D100"}) {
        SCOPED_TRACE(text);
        // lie_root_system finds roots by closure, and its count must match the formula behind
        // lie_root_count.
        const LieRootSystemResult r = lie_root_system(text);
        EXPECT_EQ(r.roots.size(), lie_root_count(text));
        EXPECT_EQ(r.text, "root system " + std::string(text) + ": " + std::to_string(r.roots.size()) + " roots");
        // Roots come in pairs +-a, and the positive ones are half.
        EXPECT_EQ(positive_roots(*read_lie_type(text)).size() * 2, r.roots.size());
    }
    const struct {
        const char* type;
        std::size_t count;
    } counts[] = {{"A9", 90}, {"B5", 50}, {"C6", 72}, {"D8", 112}, {"E6", 72}, {"E7", 126}, {"E8", 240},
                  {"F4", 48}, {"G2", 12}, {"A1000", 1001000}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(lie_root_count(c.type), c.count);
    }
    // Above some size the count is still known but the roots are not listed.
    EXPECT_EQ(lie_root_system("A1000").text, "root system A1000: too large to list");
    EXPECT_EQ(lie_root_system("D3").text, "unknown Lie type");
}

// Roots are coefficient vectors over the simple roots; the exact order is pinned, so any change to
// how the closure visits roots shows here.
TEST(RootSystems, OrderOfDiscovery) {
    const struct {
        const char* type;
        std::vector<Root> roots;
    } cases[] = {
        {"A2", {{1, 0}, {0, 1}, {-1, 0}, {1, 1}, {0, -1}, {-1, -1}}},
        {"B2", {{1, 0}, {0, 1}, {-1, 0}, {1, 2}, {1, 1}, {0, -1}, {-1, -2}, {-1, -1}}},
        {"C2", {{1, 0}, {0, 1}, {-1, 0}, {1, 1}, {2, 1}, {0, -1}, {-1, -1}, {-2, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(lie_root_system(c.type).roots, c.roots);
    }
    // "G" reads as G2; its six positive roots are pinned in order too.
    EXPECT_EQ(positive_roots(*read_lie_type("G")),
              (std::vector<Root>{{1, 0}, {0, 1}, {1, 3}, {1, 1}, {2, 3}, {1, 2}}));
}

}  // namespace
}  // namespace tovalix
