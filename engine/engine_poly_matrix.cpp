// Engine::poly_matrix_json: determinant, LU factorisation and echelon form of a
// polynomial-matrix literal, answered as JSON.
#include <exception>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "engine/json_escape.h"
#include "engine/poly_matrix_json.h"
#include "matrix/expr_matrix.h"
#include "matrix/poly_determinant.h"
#include "matrix/poly_echelon.h"

namespace tovalix {

// Writes the matrix as a JSON array of rows, each entry the escaped string of its polynomial; a
// 2x1 matrix of x and 1 gives [["x"],["1"]]. It returns the stream so callers can chain more
// output after it.
std::ostream& poly_matrix_to_json(std::ostream& out, const PolyMatrix& m) {
    out << '[';
    for (std::size_t i = 0; i < m.rows(); ++i) {
        if (i) out << ',';
        out << '[';
        for (std::size_t j = 0; j < m.cols(); ++j) {
            if (j) out << ',';
            out << '"' << json_escape(m.at(i, j).to_string()) << '"';
        }
        out << ']';
    }
    return out << ']';
}

// The text before the first '[' names the operation, with trailing spaces trimmed, and the rest
// from '[' on is the matrix literal. So "det [[x,1],[1,x]]" runs det on that matrix.
std::string Engine::poly_matrix_json(const std::string& command) {
    const std::size_t bracket = command.find('[');
    if (bracket == std::string::npos) return R"({"ok":false,"error":"poly matrix: expected '[' in command"})";
    std::string name = command.substr(0, bracket);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::ostringstream out;
    try {
        // The literal is parsed before the name is checked, so an unknown name with a malformed
        // matrix reports the parse error instead.
        const PolyMatrix m = parse_poly_matrix(context_, std::string_view(command).substr(bracket));
        if (name == "det") {
            out << R"({"ok":true,"result":")" << json_escape(poly_determinant(m).to_string()) << "\"}";
        } else if (name == "lu") {
            const PolyLUResult f = poly_lu(m);
            // The LU reply gives the rank, then L and U, then the row permutation as a list of
            // indices.
            out << R"({"ok":true,"rank":)" << f.rank << R"(,"L":)";
            poly_matrix_to_json(out, f.L) << R"(,"U":)";
            poly_matrix_to_json(out, f.U) << R"(,"row_perm":[)";
            for (std::size_t i = 0; i < f.row_perm.size(); ++i) out << (i ? "," : "") << f.row_perm[i];
            out << "]}";
        } else if (name == "rref") {
            out << R"({"ok":true,"result":)";
            poly_matrix_to_json(out, poly_rref(m)) << '}';
        } else {
            out << R"({"ok":false,"error":")" << json_escape("unknown poly matrix command: " + name) << "\"}";
        }
    } catch (const std::exception& e) {
        // Any std::exception from parsing or computing drops the partial output and returns an
        // ok:false reply holding its message.
        return R"({"ok":false,"error":")" + json_escape(e.what()) + "\"}";
    }
    return out.str();
}

}  // namespace tovalix
