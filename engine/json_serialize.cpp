// JSON serialisation: envelope, expression trees, matrices, diagnostics, solver results and migrations.
#include "engine/json_serialize.h"

#include <utility>

#include "engine/json_escape.h"

namespace tovalix {

// Places data_json under fixed version, format and schema fields without changing it. Only type is
// escaped, so data_json must already be valid JSON.
std::string serialize_envelope(const std::string& type, const std::string& data_json) {
    std::string out = "{\"tovalix_version\":\"1.0.0\",\"serialization_format\":1,\"schema_version\":\"1.0\",\"type\":\"";
    out += json_escape(type);
    out += "\",\"data\":";
    out += data_json;
    out += '}';
    return out;
}

namespace {

// Writes one node recursively: its kind name, then a per-kind field, then its operands in order
// under args, then its source span. Integers give base-10 digits and rationals their to_string
// form, both quoted. Symbols and functions give an escaped name, while Add, Mul and Pow give only
// args.
void write_expr(std::string& out, const Expr& e) {
    const ExprKind kind = e.kind();
    out += "{\"kind\":\"";
    out += expr_kind_name(kind);
    out += '"';
    switch (kind) {
        case ExprKind::Integer:
            out += ",\"value\":\"";
            out += e.integer_value().get_str(10);
            out += '"';
            break;
        case ExprKind::Rational:
            out += ",\"value\":\"";
            out += expr_numeric_value(e).to_string();
            out += '"';
            break;
        case ExprKind::Symbol:
        case ExprKind::Function:
            out += ",\"name\":\"";
            out += json_escape(e.name());
            out += '"';
            break;
        case ExprKind::Add:
        case ExprKind::Mul:
        case ExprKind::Pow:
            break;
    }
    // Every node gets an args array, empty when it has no operands; x+1 yields an Add object
    // holding two child objects.
    out += ",\"args\":[";
    bool first = true;
    for (const Expr& arg : e.operands()) {
        if (!first) out += ',';
        first = false;
        write_expr(out, arg);
    }
    const ExprNode& node = e.node();
    // The span comes from the node itself, so every subexpression carries its own begin and end.
    out += "],\"source_span\":{\"begin\":";
    out += std::to_string(node.span_begin);
    out += ",\"end\":";
    out += std::to_string(node.span_end);
    out += "}}";
}

}  // namespace

std::string serialize_expr_json(const Expr& e) {
    std::string out;
    write_expr(out, e);
    return out;
}

// Writes rows and cols, then data as rows of quoted rationals; a 1x2 matrix [1/2, 3] gives data
// [["1/2","3"]].
std::string serialize_matrix_json(const RationalMatrix& m) {
    std::string out = "{\"rows\":" + std::to_string(m.rows()) + ",\"cols\":" + std::to_string(m.cols()) + ",\"data\":[";
    for (std::size_t i = 0; i < m.rows(); ++i) {
        if (i) out += ',';
        out += '[';
        for (std::size_t j = 0; j < m.cols(); ++j) {
            if (j) out += ',';
            out += '"';
            out += m.at(i, j).to_string();
            out += '"';
        }
        out += ']';
    }
    out += "]}";
    return out;
}

std::string serialize_diagnostic_json(const Diagnostic& d) {
    // Writes the suggestion only when it is non-empty; code, message and source span are always
    // written.
    std::string out = "{\"code\":" + std::to_string(d.code) + ",\"message\":\"" + json_escape(d.message) + '"';
    if (!d.suggestion.empty()) out += ",\"suggestion\":\"" + json_escape(d.suggestion) + '"';
    out += ",\"source_span\":{\"begin\":" + std::to_string(d.span.begin) + ",\"end\":" + std::to_string(d.span.end) +
           "}}";
    return out;
}

// Writes indices as bare JSON numbers; an empty vector gives [].
std::string json_index_array(const std::vector<std::size_t>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
    return out;
}

// Writes rationals as quoted strings, so each value keeps its exact to_string form.
std::string json_rational_array(const std::vector<Rational>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += '"';
        out += values[i].to_string();
        out += '"';
    }
    out += ']';
    return out;
}

// Maps 0, 1 and 2 to unique, none and infinite, and any other status to "unknown". Both the dense
// and the sparse replies use it.
std::string solution_kind_name(int status) {
    switch (status) {
        case 0: return "unique";
        case 1: return "none";
        case 2: return "infinite";
        default: return "unknown";
    }
}

// Writes the dense result as kind and rank, pivot and free columns, the particular solution, and
// each nullspace vector as a rational array.
std::string serialize_linear_solve_json(const LinearSolveResult& r) {
    std::string out = "{\"kind\":\"" + solution_kind_name(r.status) + "\",\"rank\":" + std::to_string(r.rank);
    out += ",\"pivot_columns\":" + json_index_array(r.pivot_columns);
    out += ",\"free_columns\":" + json_index_array(r.free_columns);
    out += ",\"particular\":" + json_rational_array(r.particular);
    out += ",\"nullspace\":[";
    for (std::size_t i = 0; i < r.nullspace.size(); ++i) {
        if (i) out += ',';
        out += json_rational_array(r.nullspace[i]);
    }
    out += "]}";
    return out;
}

// Writes the same fields as the dense reply, plus the consistent and unique flags and the ordering
// name from the plan. Column indices are in the original numbering, and the fill-in statistics
// close the reply with the escaped diagnostic.
std::string serialize_sparse_solve_json(const SparseSolveResult& r) {
    std::string out = "{\"kind\":\"" + solution_kind_name(r.kind) + "\",\"consistent\":";
    out += r.consistent ? "true" : "false";
    out += ",\"unique\":";
    out += r.unique ? "true" : "false";
    out += ",\"rank\":" + std::to_string(r.rank);
    out += ",\"ordering\":\"" + std::string(column_ordering_name(r.plan.ordering)) + "\"";
    out += ",\"pivot_columns_original\":" + json_index_array(r.pivot_columns_original);
    out += ",\"free_columns_original\":" + json_index_array(r.free_columns_original);
    out += ",\"particular\":" + json_rational_array(r.particular);
    out += ",\"nullspace\":[";
    for (std::size_t i = 0; i < r.nullspace.size(); ++i) {
        if (i) out += ',';
        out += json_rational_array(r.nullspace[i]);
    }
    out += "],\"stats\":{\"initial_nonzeros\":" + std::to_string(r.initial_nonzeros);
    out += ",\"final_nonzeros\":" + std::to_string(r.final_nonzeros);
    out += ",\"peak_nonzeros\":" + std::to_string(r.peak_nonzeros);
    out += ",\"fill_in_created\":" + std::to_string(r.fill_in_created);
    out += "},\"diagnostic\":\"" + json_escape(r.diagnostic) + "\"}";
    return out;
}

std::vector<MigrationFn>& migration_registry() {
    // This function-local static is built on first use, so registrations made during other static
    // initialisation find it ready. The index is the source version.
    static std::vector<MigrationFn> registry;
    return registry;
}

void register_migration(unsigned from_version, MigrationFn fn) {
    auto& reg = migration_registry();
    // Grows the table to hold from_version and leaves any gaps as empty entries. Registering a
    // version again replaces its function.
    if (reg.size() <= from_version) reg.resize(static_cast<std::size_t>(from_version) + 1);
    reg[from_version] = std::move(fn);
}

std::string migrate_serialized(unsigned from_version, const std::string& json) {
    // Only version 0 is migrated; any other version returns an ERROR-prefixed string rather than
    // throwing.
    if (from_version != 0) return "ERROR: cannot migrate from version " + std::to_string(from_version);
    auto& reg = migration_registry();
    // A missing or empty entry for version 0 falls through to the no-migration error.
    if (!reg.empty() && reg[0]) return reg[0](json);
    return "ERROR: no migration registered for version 0";
}

}  // namespace tovalix
