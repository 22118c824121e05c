// The linear algebra of a class-group run: from the relations, h', the
// group (Smith form) and a basis of the units they reach with its
// regulator.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "base/bigfloat.h"
#include "numberfield/class_group_embeddings.h"
#include "numberfield/class_group_relations.h"

namespace tovalix::class_group_detail {

// What one look at the relations gives: h', the group, and a basis of the
// units they reach (exponent vectors over the relations) with its regulator.
struct RelationLattice {
    bool full_rank = false;
    mpz_class h;
    std::vector<mpz_class> invariants;
    std::vector<std::vector<mpz_class>> unit_exponents;
    std::vector<std::vector<BigFloat>> unit_logs;
    BigFloat regulator;
    // The pivot rows of the elimination and the Hermite rows of its
    // remainder as products of the relations (exponents over them): with the
    // units, a basis of the S-units that the relations reach.
    std::vector<std::vector<mpz_class>> hnf_rows;
    // For each of those rows a column where it has a non-zero entry and
    // every later row has 0: its +-1 pivot, or its diagonal entry in the
    // Hermite form. Reducing a vector of valuations row by row there gives
    // the representative with entries in [0, |entry|) modulo the relations.
    std::vector<std::size_t> hnf_columns;
};

RelationLattice solve_relations(const std::vector<Relation>& rels, std::size_t k, const FieldEmbeddings& E);

}  // namespace tovalix::class_group_detail
