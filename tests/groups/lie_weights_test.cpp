// Weights of the simple Lie algebras' irreducible modules: Weyl dimensions
// and Freudenthal multiplicities against GAP (SimpleLieAlgebra,
// DimensionOfHighestWeightModule, DominantCharacter), and the identities every
// character satisfies.
#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/lie_weights.h"
#include "groups/root_systems.h"

namespace tovalix {
namespace {

using Labels = std::vector<long long>;

// GAP numbers the simple roots its own way.  The node map sigma, with our
// A[sigma(i)][sigma(j)] = GAP's C[i][j], is found once from the matrices.
std::vector<std::size_t> node_map(const CartanMatrix& ours, const CartanMatrix& gap) {
    // sigma starts as the identity, and std::next_permutation walks every ordering
    // lexicographically. The first ordering that carries GAP's matrix onto ours is returned, so E8
    // may take up to 8! = 40320 tries.
    std::vector<std::size_t> sigma(ours.size());
    std::iota(sigma.begin(), sigma.end(), std::size_t{0});
    do {
        bool same = true;
        // The `same &&` in both loop conditions stops the comparison at the first mismatched
        // entry.
        for (std::size_t i = 0; same && i < sigma.size(); ++i)
            for (std::size_t j = 0; same && j < sigma.size(); ++j) same = ours[sigma[i]][sigma[j]] == gap[i][j];
        if (same) return sigma;
    } while (std::next_permutation(sigma.begin(), sigma.end()));
    // If no ordering matches, next_permutation has already wrapped sigma back to the sorted
    // identity, which is returned after the failure is recorded.
    ADD_FAILURE() << "no node map";
    return sigma;
}

// GAP's node i becomes our node sigma[i]; for example, sigma = {1, 0} turns GAP labels {5, 7} into
// ours {7, 5}. gap_labels must have sigma.size() entries.
Labels to_ours(const Labels& gap_labels, const std::vector<std::size_t>& sigma) {
    Labels ours(gap_labels.size());
    for (std::size_t i = 0; i < sigma.size(); ++i) ours[sigma[i]] = gap_labels[i];
    return ours;
}

struct GapType {
    const char* type;
    CartanMatrix cartan;  // GAP's CartanMatrix(RootSystem(L))
};

// GAP's numbering for E8. kE7 and kE6 below are exactly its leading 7 x 7 and 6 x 6 blocks.
const GapType kE8{"E8",
                  {{2, 0, -1, 0, 0, 0, 0, 0},
                   {0, 2, 0, -1, 0, 0, 0, 0},
                   {-1, 0, 2, -1, 0, 0, 0, 0},
                   {0, -1, -1, 2, -1, 0, 0, 0},
                   {0, 0, 0, -1, 2, -1, 0, 0},
                   {0, 0, 0, 0, -1, 2, -1, 0},
                   {0, 0, 0, 0, 0, -1, 2, -1},
                   {0, 0, 0, 0, 0, 0, -1, 2}}};
const GapType kE7{"E7",
                  {{2, 0, -1, 0, 0, 0, 0},
                   {0, 2, 0, -1, 0, 0, 0},
                   {-1, 0, 2, -1, 0, 0, 0},
                   {0, -1, -1, 2, -1, 0, 0},
                   {0, 0, 0, -1, 2, -1, 0},
                   {0, 0, 0, 0, -1, 2, -1},
                   {0, 0, 0, 0, 0, -1, 2}}};
const GapType kE6{"E6",
                  {{2, 0, -1, 0, 0, 0},
                   {0, 2, 0, -1, 0, 0},
                   {-1, 0, 2, -1, 0, 0},
                   {0, -1, -1, 2, -1, 0},
                   {0, 0, 0, -1, 2, -1},
                   {0, 0, 0, 0, -1, 2}}};
// The -2 in F4 and the -3 in G2 make these matrices asymmetric, which pins down which nodes sigma
// may exchange.
const GapType kF4{"F4", {{2, 0, -1, 0}, {0, 2, 0, -1}, {-1, 0, 2, -1}, {0, -1, -2, 2}}};
const GapType kG2{"G2", {{2, -1}, {-3, 2}}};
const GapType kB3{"B3", {{2, -1, 0}, {-1, 2, -2}, {0, -1, 2}}};
const GapType kC4{"C4", {{2, -1, 0, 0}, {-1, 2, -1, 0}, {0, -1, 2, -1}, {0, 0, -2, 2}}};
const GapType kD5{"D5", {{2, -1, 0, 0, 0}, {-1, 2, -1, 0, 0}, {0, -1, 2, -1, -1}, {0, 0, -1, 2, 0}, {0, 0, -1, 0, 2}}};
const GapType kA3{"A3", {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}};

// Compares our cartan_matrix for the type name with GAP's matrix, so every test sees the same
// sigma.
std::vector<std::size_t> node_map(const GapType& t) { return node_map(cartan_matrix(t.type), t.cartan); }

TEST(LieWeights, FundamentalDimensionsEqualGaps) {
    const struct {
        const GapType* type;
        std::vector<const char*> dims;  // DimensionOfHighestWeightModule of GAP's fundamental weights
    } cases[] = {
        {&kE8, {"3875", "147250", "6696000", "6899079264", "146325270", "2450240", "30380", "248"}},
        {&kE7, {"133", "912", "8645", "365750", "27664", "1539", "56"}},
        {&kE6, {"27", "78", "351", "2925", "351", "27"}},
        {&kF4, {"26", "52", "273", "1274"}},
        {&kG2, {"7", "14"}},
    };
    // Each rank-sized vector with a single 1 at GAP node i is a fundamental weight in GAP's
    // numbering. It is moved into ours before the dimension is computed. Dimensions come back as
    // decimal strings, and E8's 6899079264 needs more than 32 bits.
    for (const auto& c : cases) {
        const std::vector<std::size_t> sigma = node_map(*c.type);
        for (std::size_t i = 0; i < c.dims.size(); ++i) {
            SCOPED_TRACE(std::string(c.type->type) + " GAP node " + std::to_string(i + 1));
            Labels gap(c.dims.size(), 0);
            gap[i] = 1;
            EXPECT_EQ(lie_representation_dimension(c.type->type, to_ours(gap, sigma)), c.dims[i]);
        }
    }
    // The node maps of A to D are the identity.
    for (const GapType* t : {&kA3, &kB3, &kC4}) {
        const std::vector<std::size_t> sigma = node_map(*t);
        EXPECT_TRUE(std::is_sorted(sigma.begin(), sigma.end())) << t->type;
    }
}

TEST(LieWeights, DimensionsAndRefusals) {
    const struct {
        const char* type;
        Labels labels;
        const char* answer;
    } cases[] = {
        {"A1", {1}, "2"},
        {"A2", {1, 1}, "8"},
        {"B3", {0, 0, 1}, "8"},
        {"C3", {0, 0, 1}, "14"},
        {"D4", {0, 1, 0, 0}, "28"},
        {"A2", {0, 0}, "1"},
        {"A1", {1000000000000}, "1000000000001"},
        {"A2", {1}, "dynkin label count mismatch"},
        {"A1", {-1}, "dynkin labels must be non-negative"},
        {"H2", {1, 1}, "unknown Lie type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(lie_representation_dimension(c.type, c.labels), c.answer);
    }
}

// Multiplicities by weight, for the identities below.
std::map<Labels, long long> character(const LieWeightMultiplicitiesResult& r) {
    // Keyed by labels in std::map's lexicographic order, this lets the reflection check look up
    // any weight directly.
    std::map<Labels, long long> m;
    for (std::size_t k = 0; k < r.weights.size(); ++k) m[r.weights[k]] = r.multiplicities[k];
    return m;
}

TEST(LieWeights, DominantMultiplicitiesEqualGapsAndTheCharacterIsWeylInvariant) {
    const struct {
        const GapType* type;
        Labels highest;                      // in GAP's numbering
        std::vector<std::pair<Labels, long long>> dominant;  // GAP's DominantCharacter
    } cases[] = {
        {&kE8, {0, 0, 0, 0, 0, 0, 0, 1}, {{{0, 0, 0, 0, 0, 0, 0, 1}, 1}, {{0, 0, 0, 0, 0, 0, 0, 0}, 8}}},
        {&kE8, {1, 0, 0, 0, 0, 0, 0, 0},
         {{{1, 0, 0, 0, 0, 0, 0, 0}, 1}, {{0, 0, 0, 0, 0, 0, 0, 1}, 7}, {{0, 0, 0, 0, 0, 0, 0, 0}, 35}}},
        {&kE7, {1, 0, 0, 0, 0, 0, 0}, {{{1, 0, 0, 0, 0, 0, 0}, 1}, {{0, 0, 0, 0, 0, 0, 0}, 7}}},
        {&kE6, {1, 0, 0, 0, 0, 1}, {{{1, 0, 0, 0, 0, 1}, 1}, {{0, 1, 0, 0, 0, 0}, 5}, {{0, 0, 0, 0, 0, 0}, 20}}},
        {&kB3, {1, 1, 1},
         {{{1, 1, 1}, 1}, {{0, 0, 3}, 2}, {{2, 0, 1}, 2}, {{0, 1, 1}, 4}, {{1, 0, 1}, 8}, {{0, 0, 1}, 14}}},
        {&kG2, {2, 1},
         {{{2, 1}, 1}, {{0, 2}, 1}, {{3, 0}, 2}, {{1, 1}, 3}, {{2, 0}, 5}, {{0, 1}, 6}, {{1, 0}, 8}, {{0, 0}, 9}}},
        {&kF4, {1, 0, 0, 1},
         {{{1, 0, 0, 1}, 1}, {{2, 1, 0, 0}, 1}, {{0, 1, 1, 0}, 3}, {{3, 0, 0, 0}, 3}, {{1, 0, 1, 0}, 9},
          {{0, 2, 0, 0}, 4}, {{0, 0, 0, 1}, 13}, {{1, 1, 0, 0}, 24}, {{2, 0, 0, 0}, 33}, {{0, 0, 1, 0}, 57},
          {{0, 1, 0, 0}, 80}, {{1, 0, 0, 0}, 126}, {{0, 0, 0, 0}, 174}}},
        {&kC4, {0, 1, 0, 1},
         {{{0, 1, 0, 1}, 1}, {{0, 2, 0, 0}, 1}, {{1, 0, 1, 0}, 3}, {{0, 0, 0, 1}, 6}, {{2, 0, 0, 0}, 4},
          {{0, 1, 0, 0}, 10}, {{0, 0, 0, 0}, 16}}},
        {&kD5, {1, 0, 1, 0, 1},
         {{{1, 0, 1, 0, 1}, 1}, {{1, 1, 0, 1, 0}, 2}, {{0, 0, 0, 1, 2}, 3}, {{0, 0, 1, 1, 0}, 6},
          {{2, 0, 0, 0, 1}, 6}, {{0, 1, 0, 0, 1}, 15}, {{1, 0, 0, 1, 0}, 32}, {{0, 0, 0, 0, 1}, 65}}},
        {&kA3, {2, 1, 0}, {{{2, 1, 0}, 1}, {{0, 2, 0}, 1}, {{1, 0, 1}, 2}, {{0, 0, 0}, 3}}},
    };
    for (const auto& c : cases) {
        const std::vector<std::size_t> sigma = node_map(*c.type);
        // The highest weight is given in GAP's numbering, so it is translated before the call. The
        // trace name keeps GAP's labels.
        const Labels highest = to_ours(c.highest, sigma);
        std::string name = c.type->type;
        for (long long l : c.highest) name += " " + std::to_string(l);
        SCOPED_TRACE(name);
        const LieWeightMultiplicitiesResult r = lie_weight_multiplicities(c.type->type, highest);
        const std::map<Labels, long long> chi = character(r);
        // chi.at throws if GAP's dominant weight is missing, and gtest reports that as a failure.
        for (const auto& [gap_weight, m] : c.dominant) EXPECT_EQ(chi.at(to_ours(gap_weight, sigma)), m);
        long long dominant_count = 0;
        // A weight is dominant when all its labels are >= 0. Each bool adds 0 or 1, and a matching
        // count means no dominant weight appears beyond GAP's list.
        for (const auto& [w, m] : chi) dominant_count += std::all_of(w.begin(), w.end(), [](long long l) { return l >= 0; });
        EXPECT_EQ(dominant_count, static_cast<long long>(c.dominant.size()));
        // The multiplicities sum to Weyl's dimension ...
        EXPECT_EQ(std::to_string(r.dimension), lie_representation_dimension(c.type->type, highest));
        // Starting from 0LL keeps the sum in long long.
        EXPECT_EQ(std::accumulate(r.multiplicities.begin(), r.multiplicities.end(), 0LL), r.dimension);
        EXPECT_TRUE(std::is_sorted(r.weights.begin(), r.weights.end()));
        // ... and every simple reflection keeps them.
        const CartanMatrix a = cartan_matrix(c.type->type);
        // The simple reflection s_i sends w to w - w[i] * (row i of A), because row i holds the
        // labels of the simple root a_i. For A2 with w = (1, 1) and i = 0, this gives (1, 1) - (2,
        // -1) = (-1, 2), a weight that must carry the same multiplicity.
        for (const auto& [w, m] : chi) {
            for (std::size_t i = 0; i < a.size(); ++i) {
                Labels s = w;
                for (std::size_t j = 0; j < a.size(); ++j) s[j] -= w[i] * a[i][j];
                const auto found = chi.find(s);
                // ASSERT stops this test on the first missing image, before found is dereferenced.
                ASSERT_NE(found, chi.end());
                EXPECT_EQ(found->second, m);
            }
        }
    }
}

TEST(LieWeights, Records) {
    const LieWeightMultiplicitiesResult a2 = lie_weight_multiplicities("A2", {1, 1});
    // The adjoint module of A2 has six roots of multiplicity 1 and the zero weight with
    // multiplicity 2 (the rank), 8 in all. Weights are listed in lexicographic label order.
    EXPECT_EQ(a2.weights, (std::vector<Labels>{{-2, 1}, {-1, -1}, {-1, 2}, {0, 0}, {1, -2}, {1, 1}, {2, -1}}));
    EXPECT_EQ(a2.multiplicities, (std::vector<long long>{1, 1, 1, 2, 1, 1, 1}));
    EXPECT_EQ(a2.dimension, 8);
    EXPECT_EQ(a2.text, "weight decomposition of V(A2)");

    // V(0) is the trivial module, not an empty record reading as dimension 0.
    const LieWeightMultiplicitiesResult trivial = lie_weight_multiplicities("E8", Labels(8, 0));
    EXPECT_EQ(trivial.weights, (std::vector<Labels>{Labels(8, 0)}));
    EXPECT_EQ(trivial.dimension, 1);

    // Depth 62 once gave the empty record beside the dimension text 32.
    const LieWeightMultiplicitiesResult a1 = lie_weight_multiplicities("A1", {31});
    // The weights of V(31) run from -31 to 31 in steps of 2, giving 32 weights. Sorting puts the
    // extremes first and last.
    EXPECT_EQ(a1.dimension, 32);
    EXPECT_EQ(a1.weights.front(), Labels{-31});
    EXPECT_EQ(a1.weights.back(), Labels{31});

    for (const auto& [type, labels] : std::vector<std::pair<const char*, Labels>>{
             {"A2", {1}}, {"A1", {-1}}, {"H2", {1, 1}}}) {
        SCOPED_TRACE(type);
        // A wrong label count, a negative label or an unknown type returns an empty record with
        // dimension 0 and no text, and does not throw.
        const LieWeightMultiplicitiesResult r = lie_weight_multiplicities(type, labels);
        EXPECT_TRUE(r.weights.empty());
        EXPECT_EQ(r.dimension, 0);
        EXPECT_TRUE(r.text.empty());
    }
    // Too many weights to list: refused, never a short or empty list.
    for (const auto& [type, labels] :
         std::vector<std::pair<const char*, Labels>>{{"A1", {1000000}}, {"A1", {9223372036854775807LL}}, {"E8", {0, 0, 0, 0, 0, 3, 0, 0}}}) {
        SCOPED_TRACE(type);
        // Only Error with code 300 passes. Returning normally reaches ADD_FAILURE, and any other
        // exception type escapes the catch and fails the test.
        try {
            lie_weight_multiplicities(type, labels);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 300);
        }
    }
}

}  // namespace
}  // namespace tovalix
