// The units of a class-group run written out exactly from their compact
// form over the relations.
#pragma once

#include <cstddef>
#include <vector>

#include "base/bigfloat.h"
#include "numberfield/class_group_embeddings.h"
#include "numberfield/class_group_relations.h"
#include "numberfield/number_field.h"
#include "numberfield/order_ideals.h"

namespace tovalix::class_group_detail {

// x with A x = b, A square and invertible, by elimination with partial pivoting.
std::vector<BigFloat> solve_real_system(std::vector<std::vector<BigFloat>> a, std::vector<BigFloat> b);

// Whether a unit with these logarithms has coordinates that P bits fix:
// those are about as large as its largest conjugate. A unit beyond that
// (thousands of digits where the regulator is huge) stays in the compact
// form of its exponents over the relations, which is all R needs.
bool unit_fits_precision(const std::vector<BigFloat>& logs, std::size_t P);

// The unit prod x_j^(e_j) written out exactly: its embeddings in MPFR give
// its coordinates on the integral basis, which are integers; rounded, the
// element is checked to have norm +-1 exactly. False when the precision does
// not pin the coordinates down (a unit too large to write out here).
bool write_out_unit(const NumberField& K, const FieldEmbeddings& E, const BasisList& basis,
                    const std::vector<Relation>& rels, const std::vector<mpz_class>& e, FieldCoordinates& out);

}  // namespace tovalix::class_group_detail
