// Workspace JSON: the one-line text of the variable table and its reader.
#include <cctype>

#include "base/deadline.h"
#include "base/error.h"
#include "engine/json_escape.h"
#include "engine/workspace.h"
#include "matrix/matrix_expression.h"

namespace tovalix {

std::string Workspace::to_json() const {
    std::string out = "{\"version\":1,\"variables\":{";
    bool first = true;
    for (const std::string& name : variable_names()) {
        if (!first) out += ',';
        first = false;
        out += '"';
        out += json_escape(name);
        out += "\":\"";
        out += json_escape(matrix_value_to_string(vars_.at(name)));
        out += '"';
    }
    out += "}}";
    return out;
}

WorkspaceJsonLoad Workspace::load_json(const std::string& text) {
    static const std::string kMarker = "\"variables\":{";
    const std::size_t marker = text.find(kMarker);
    if (marker == std::string::npos) throw Error(ErrorCode::kParseError, "invalid workspace JSON");
    MatrixVariables loaded;
    WorkspaceJsonLoad report;
    // The writer always closes the entries with a brace; a text that ends
    // before it was cut (a short write, a copy stopped part-way), however
    // well its last entry reads.
    report.complete = false;
    std::size_t pos = marker + kMarker.size();
    const std::size_t n = text.size();
    while (pos < n) {
        while (pos < n && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == ',')) ++pos;
        if (pos >= n) break;
        if (text[pos] == '}') {
            report.complete = true;
            break;
        }
        if (text[pos] != '"') throw Error(ErrorCode::kParseError, "invalid workspace key");
        const std::size_t key_end = text.find('"', pos + 1);
        if (key_end == std::string::npos) throw Error(ErrorCode::kParseError, "unterminated workspace key");
        std::string name = text.substr(pos + 1, key_end - pos - 1);
        const std::size_t value_begin = text.find('"', key_end + 1);
        if (value_begin == std::string::npos) throw Error(ErrorCode::kParseError, "missing workspace value");
        const std::size_t value_end = text.find('"', value_begin + 1);
        if (value_end == std::string::npos) throw Error(ErrorCode::kParseError, "unterminated workspace value");
        // Only identifiers can be written back and read again unchanged.
        if (!is_workspace_identifier(name))
            throw Error(ErrorCode::kParseError, "invalid workspace variable name: " + json_escape(name));
        check_wall_clock_limit(value_end - value_begin);
        MatrixValue value = parse_matrix_expression(
            std::string_view(text).substr(value_begin + 1, value_end - value_begin - 1), loaded);
        report.names.push_back(name);
        loaded[std::move(name)] = std::move(value);
        pos = value_end + 1;
    }
    push_undo_snapshot();
    vars_ = std::move(loaded);
    return report;
}

}  // namespace tovalix
