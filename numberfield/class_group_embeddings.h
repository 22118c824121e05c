// The field of a class-group run in MPFR: the embeddings of its power
// basis, logarithms of elements, its roots of unity and an LLL-reduced
// integral basis, for the relation method of numberfield/class_group.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/bigfloat.h"
#include "numberfield/number_field.h"
#include "numberfield/order_ideals.h"
#include "poly/poly.h"

namespace tovalix::class_group_detail {

// The complex embeddings of K: the powers theta^i of each real root and of
// one root of each complex pair, in MPFR.
struct FieldEmbeddings {
    uint32_t r1 = 0;
    uint32_t r2 = 0;
    std::size_t precision = 0;
    std::vector<std::vector<BigFloat>> re;  // re[j][i] = Re theta_j^i
    std::vector<std::vector<BigFloat>> im;
};

FieldEmbeddings field_embeddings(const Poly<Rational>& f, std::size_t n, std::size_t precision);

// (Re, Im) of sigma_j(x).
std::pair<BigFloat, BigFloat> embed_element(const FieldEmbeddings& E, std::size_t j, const FieldCoordinates& x);

// log|sigma_j(x)| at the real places, 2 log|sigma_j(x)| at the complex ones:
// the entries of a unit's vector then add up to log|N(u)| = 0.
std::vector<BigFloat> log_embedding(const FieldEmbeddings& E, const FieldCoordinates& x);

// The roots of unity of K: their number w, the largest even k with a
// primitive k-th root of unity in K, and one primitive w-th root. phi(k)
// divides n, so k <= 2 n^2, and zeta_k lies in K exactly when Phi_k has a
// linear factor over K. A real place allows only +-1.
struct RootsOfUnity {
    uint64_t w = 2;
    FieldCoordinates generator;  // a primitive w-th root of unity
};

RootsOfUnity roots_of_unity(const Poly<Rational>& f, uint32_t r1);

// An LLL-reduced basis of O_K for the quadratic form sum |sigma_j(x)|^2,
// so that small coefficient vectors give elements of small norm.
BasisList reduced_integral_basis(const FieldEmbeddings& E, const BasisList& basis);

// sqrt(sum_j |sigma_j(b_i)|^2) for each basis element b_i: the sizes that
// order the small-vector walk over it.
std::vector<double> embedding_sizes(const FieldEmbeddings& E, const BasisList& basis);

}  // namespace tovalix::class_group_detail
