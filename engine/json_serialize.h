// JSON serialisation of expressions, matrices, diagnostics and linear-solve results, with the versioned envelope.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "base/source_span.h"
#include "expr/expr.h"
#include "matrix/linear_solve.h"
#include "matrix/rational_matrix.h"
#include "matrix/sparse_solve.h"

namespace tovalix {

struct Diagnostic {
    int code = 0;
    std::string message;
    SourceSpan span;
    std::string suggestion;  // empty when there is none
};

// {"tovalix_version":"1.0.0","serialization_format":1,"schema_version":"1.0","type":"...","data":<data_json>}
std::string serialize_envelope(const std::string& type, const std::string& data_json);
// {"kind":"Add","args":[...],"source_span":{"begin":0,"end":0}}, numbers with
// "value", symbols and functions with "name"; a shared node is written per use.
// Error 100 for an empty Expr.
std::string serialize_expr_json(const Expr& e);
// {"rows":2,"cols":2,"data":[["1","2"],["3","4"]]}
std::string serialize_matrix_json(const RationalMatrix& m);
std::string serialize_diagnostic_json(const Diagnostic& d);
std::string serialize_linear_solve_json(const LinearSolveResult& r);
// {"kind":"unique","consistent":true,"unique":true,"rank":r,"ordering":"Natural",
// "pivot_columns_original":[...],"free_columns_original":[...],"particular":[...],
// "nullspace":[[...],...],"stats":{"initial_nonzeros":n,"final_nonzeros":n,
// "peak_nonzeros":n,"fill_in_created":n},"diagnostic":"..."}
std::string serialize_sparse_solve_json(const SparseSolveResult& r);

std::string json_index_array(const std::vector<std::size_t>& values);
std::string json_rational_array(const std::vector<Rational>& values);
// 0 "unique", 1 "none", 2 "infinite", else "unknown".
std::string solution_kind_name(int status);

using MigrationFn = std::function<std::string(std::string)>;
// Entry v migrates from format version v; entries may be empty.
std::vector<MigrationFn>& migration_registry();
void register_migration(unsigned from_version, MigrationFn fn);
// Errors are returned as text beginning "ERROR: ".
std::string migrate_serialized(unsigned from_version, const std::string& json);

}  // namespace tovalix
