// Column orderings of sparse matrices: the column graph, five orderings, fill simulation and plans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/rational.h"
#include "matrix/sparse_matrix.h"

namespace tovalix {

using ColumnOrdering = uint8_t;
inline constexpr ColumnOrdering kNaturalOrdering = 0;
inline constexpr ColumnOrdering kIncreasingDegree = 1;
inline constexpr ColumnOrdering kDecreasingDegree = 2;
inline constexpr ColumnOrdering kFillGraphGreedy = 3;
inline constexpr ColumnOrdering kReverseCuthillMcKee = 4;

// "Natural", "IncreasingDegree", "DecreasingDegree", "FillGraphGreedy",
// "ReverseCuthillMcKee", "Unknown" for any other code.
const char* column_ordering_name(ColumnOrdering ordering);

// Columns c != d are adjacent when some row holds entries in both. Each
// neighbour list is an ordered set: ascending, without repeats.
using ColumnGraph = std::vector<std::vector<std::size_t>>;

struct ColumnPlan {
    ColumnOrdering ordering = kNaturalOrdering;
    std::vector<std::size_t> permutation;          // original column placed at position j
    std::vector<std::size_t> inverse_permutation;  // position of original column c
    bool is_identity = true;
    uint64_t graph_edges = 0;
    uint64_t filled_edges = 0;  // edges after simulated elimination in the plan's order
};

struct ColumnOrderingReport {
    ColumnOrdering ordering = kNaturalOrdering;
    std::vector<std::size_t> permutation;
    std::vector<std::size_t> inverse_permutation;
    bool is_identity = true;
    uint64_t graph_edges = 0;
    uint64_t filled_edges = 0;
    std::vector<std::size_t> column_degrees;
    std::vector<std::size_t> elimination_degrees;  // live neighbours of permutation[j] when eliminated
    uint64_t recounted_filled_edges = 0;           // filled_edges again, by explicit simulation
};

// The column graph. A row of k entries adds k(k-1)/2 edges: the total is
// checked against the limit (16 * TOVALIX_MAX_NODES neighbour entries) before
// anything is built, Error 300 "column graph too large"; honours the deadline.
ColumnGraph column_graph(const SparseMatrix& a);
std::vector<std::size_t> graph_degrees(const ColumnGraph& g);
std::size_t graph_edge_count(const ColumnGraph& g);

// Eliminates the vertices in order, joining the live neighbours of each
// (edges of dead vertices stay); returns the edge count afterwards. With
// degrees_out, the live-neighbour count of each eliminated vertex. The graph
// grows in place: the fill is bounded like the column graph (Error 300).
std::size_t simulate_fill(ColumnGraph& g, const std::vector<std::size_t>& order,
                          std::vector<std::size_t>* degrees_out = nullptr);

// The same count without building the filled graph: the structure of each
// column of the symbolic Cholesky factor is merged from its children in the
// elimination tree, so the cost is that of the filled graph's edge count and
// the memory that of the structures still waiting for their parent.
std::size_t count_filled_edges(const ColumnGraph& g, const std::vector<std::size_t>& order,
                               std::vector<std::size_t>* degrees_out = nullptr);

// The plan of an ordering; every plan is a permutation of all columns
// (reverse Cuthill-McKee restarts at the least-degree unvisited column of
// each further component).
ColumnPlan plan_column_ordering(const SparseMatrix& a, ColumnOrdering ordering);
// Column j of the result is column permutation[j] of A (batch mode).
// Error 100 "invalid column plan" when the plan is for another width.
SparseMatrix apply_column_plan(const SparseMatrix& a, const ColumnPlan& plan);
// y[permutation[i]] = x[i]; Error 100 "ordered vector mismatch".
std::vector<Rational> unpermute_vector(const std::vector<Rational>& x, const ColumnPlan& plan);
ColumnOrderingReport analyze_column_ordering(const SparseMatrix& a, ColumnOrdering ordering);

}  // namespace tovalix
