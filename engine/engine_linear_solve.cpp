// Engine::solve_distributed_json and Engine::sparse_solve_json: exact linear solves answered as JSON.
#include <string>

#include "engine/engine.h"
#include "engine/json_serialize.h"
#include "matrix/distributed_solve.h"
#include "matrix/matrix_expression.h"
#include "matrix/sparse_solve.h"

namespace tovalix {

// Parses the dense matrix and right-hand side and solves them with solve_distributed_detailed.
// Each solution entry is written as a quoted rational, followed by the MPI availability and size
// that mpi_available and mpi_size report.
std::string Engine::solve_distributed_json(const std::string& matrix, const std::string& vector) {
    const RationalMatrix a = parse_matrix_literal(matrix);
    const std::vector<Rational> b = parse_rational_vector(vector);
    const DistributedSolution s = solve_distributed_detailed(a, b);
    std::string out = "{\"solution\":[";
    for (std::size_t i = 0; i < s.solution.size(); ++i) {
        if (i) out += ',';
        out += '"' + s.solution[i].to_string() + '"';
    }
    out += "],\"mpi_available\":";
    out += mpi_available() ? "true" : "false";
    out += ",\"mpi_size\":" + std::to_string(mpi_size());
    // The solution alone does not say whether it is the only one.
    out += ",\"consistent\":";
    // Status 1 reads as no solution and only status 0 as unique, matching solution_kind_name. So
    // status 2 gives consistent true and unique false.
    out += s.status != 1 ? "true" : "false";
    out += ",\"unique\":";
    out += s.status == 0 ? "true" : "false";
    return out + "}";
}

std::string Engine::sparse_solve_json(const std::string& matrix, const std::string& vector, ColumnOrdering ordering,
                                      PivotRule pivot) {
    const RationalMatrix a = parse_matrix_literal(matrix);
    const std::vector<Rational> b = parse_rational_vector(vector);
    // Converts the dense literal to sparse form. The options carry the pivot rule and a second
    // flag set to true, and the result is written by serialize_sparse_solve_json.
    const SparseMatrix s = SparseMatrix::from_dense(a);
    return serialize_sparse_solve_json(sparse_solve_ordered(s, b, ordering, SparseEliminationOptions{pivot, true}));
}

}  // namespace tovalix
