// Weights of the irreducible modules of the simple Lie algebras: Weyl's
// dimension formula and Freudenthal's multiplicity formula.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tovalix {

// The most weights lie_weight_multiplicities lists (the sum of the Weyl
// orbits of the dominant weights): its answer is a list, and a list of more
// than this many weights is no answer anyone reads.
inline constexpr std::size_t kMaxLieWeightsListed = 200000;

// Why a type text and Dynkin labels (one per simple root, in the order of the
// rows of cartan_matrix) name no module: "unknown Lie type", "dynkin label
// count mismatch", "dynkin labels must be non-negative"; the empty text when
// they name one.  A rank above kMaxLieRank throws Error 300 (read_lie_type).
std::string lie_labels_problem(const std::string& type, const std::vector<long long>& labels);

// dim V(lambda) in decimal, of any size, by Weyl's formula
//   prod over the positive roots a of <lambda + rho, a^vee> / <rho, a^vee>,
// in integers: with a = sum c_i a_i, <nu, a^vee> is proportional to
// sum_i c_i nu_i (a_i, a_i), and the common factor cancels in each quotient.
// Otherwise the text of lie_labels_problem.  A rank above kMaxLieRootRank
// throws Error 300.
std::string lie_representation_dimension(const std::string& type, const std::vector<long long>& labels);

struct LieWeightMultiplicitiesResult {
    std::vector<std::vector<long long>> weights;  // Dynkin labels, lexicographically increasing
    std::vector<long long> multiplicities;        // parallel to weights, each positive
    long long dimension = 0;                      // the sum of the multiplicities
    std::string text;                             // "weight decomposition of V(<type text>)"
};

// Every weight of V(lambda) with its multiplicity.  The dominant weights are
// those mu <= lambda reached from lambda by subtracting positive roots while
// staying dominant (a dominant weight covered by another differs from it by
// a positive root: Stembridge, "The partial order of dominant weights", 1998);
// their multiplicities come from Freudenthal's formula
//   ((lambda+rho)^2 - (mu+rho)^2) m(mu) = 2 sum_(a>0) sum_(k>=1) m(mu+ka) (mu+ka, a)
// in order of depth, m(mu+ka) read at the dominant conjugate of mu+ka
// (Humphreys, Introduction to Lie Algebras, 22.3); every other weight is in
// the Weyl orbit of a dominant one, with its multiplicity.  V(0) is the
// trivial module: dimension 1, the zero weight once.  For the refusals of
// lie_labels_problem the empty record (no weights, dimension 0, no text).
// More than kMaxLieWeightsListed weights, or a multiplicity or dimension
// beyond 64 bits, throw Error 300; a rank above kMaxLieRootRank too.
LieWeightMultiplicitiesResult lie_weight_multiplicities(const std::string& type, const std::vector<long long>& labels);

}  // namespace tovalix
