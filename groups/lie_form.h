// The invariant form of a simple Lie algebra in the basis of its simple
// roots, exact: weights as rational coordinates over the simple roots.
#pragma once

#include <vector>

#include "base/rational.h"
#include "groups/root_systems.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

using WeightCoordinates = std::vector<Rational>;

// (a_i, a_i) normalised so that the long roots have length 2: B_n 2,...,2,1;
// C_n 1,...,1,2; F4 2,2,1,1; G2 2, 2/3; 2 for every root of A, D and E.
std::vector<Rational> squared_root_lengths(const LieType& type);

// M(i, j) = A[i][j] (a_j, a_j) / 2 = (a_i, a_j): symmetric and invertible.
RationalMatrix lie_form_matrix(const LieType& type);

// The fundamental weights: row j holds the coordinates of w_j over the simple
// roots, W[j][i] = M^-1(i, j) (a_j, a_j) / 2, so that <w_j, a_i^vee> = [i = j].
std::vector<WeightCoordinates> fundamental_weights(const LieType& type);

// (x, y) = sum_j sum_i x_j M(j, i) y_i.
Rational weight_inner_product(const RationalMatrix& form, const WeightCoordinates& x, const WeightCoordinates& y);

// <x, a^vee> = 2 (x, a) / (a, a), for a root a with its squared length.
Rational coroot_pairing(const RationalMatrix& form, const WeightCoordinates& root, const Rational& root_length,
                        const WeightCoordinates& x);

// The Dynkin labels <x, a_i^vee> = 2 (sum_k x_k M(k, i)) / (a_i, a_i) of a
// weight given by its coordinates; a label that is no integer (x is then no
// integral weight) is given as 1000000.
std::vector<long long> weight_dynkin_labels(const RationalMatrix& form, const std::vector<Rational>& lengths,
                                            const WeightCoordinates& x);

}  // namespace tovalix
