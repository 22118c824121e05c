// The engine's text and JSON replies for workspace statements and scripts, and
// the expression JSON of parsing, differentiation and simplification.
#include <string>
#include <variant>

#include "engine/engine.h"
#include "engine/json_escape.h"
#include "engine/json_serialize.h"
#include "matrix/matrix_expression.h"

namespace tovalix {

namespace {

// Turns text into a complete JSON string value: escaped and quoted.
std::string json_string(const std::string& text) { return "\"" + json_escape(text) + "\""; }

const char* json_bool(bool b) { return b ? "true" : "false"; }

}  // namespace

// Runs one workspace statement. A failure gets an "error: " prefix, and a matrix value is shown
// through format_matrix_pretty instead of the result text. Any other result shows its text.
std::string Engine::execute_statement_text(const std::string& statement) {
    const StatementResult r = workspace_.execute_statement(statement);
    if (!r.ok) return "error: " + r.text;
    if (r.has_value) {
        if (const RationalMatrix* m = std::get_if<RationalMatrix>(&r.value)) return format_matrix_pretty(*m);
    }
    return r.text;
}

// The JSON form of a statement run. The value field appears only when the result has one: a matrix
// as the serialize_matrix_json object, otherwise the Rational as a quoted string.
std::string Engine::execute_statement_json(const std::string& statement) {
    const StatementResult r = workspace_.execute_statement(statement);
    if (!r.ok) return "{\"ok\":false,\"error\":" + json_string(r.text) + "}";
    std::string out = "{\"ok\":true,\"text\":" + json_string(r.text);
    if (r.has_value) {
        out += ",\"value\":";
        if (const RationalMatrix* m = std::get_if<RationalMatrix>(&r.value))
            out += serialize_matrix_json(*m);
        else
            out += "\"" + std::get<Rational>(r.value).to_string() + "\"";
    }
    return out + "}";
}

// The script's overall ok and text come first, then one object per statement with its own ok and
// text. The transactional flag goes straight to the workspace.
std::string Engine::run_script_json(const std::string& script, bool transactional) {
    const ScriptResult r = workspace_.run_script(script, transactional);
    std::string out = std::string("{\"ok\":") + json_bool(r.ok) + ",\"text\":" + json_string(r.text) + ",\"statements\":[";
    for (std::size_t i = 0; i < r.statements.size(); ++i) {
        if (i > 0) out += ',';
        out += std::string("{\"ok\":") + json_bool(r.statements[i].ok) + ",\"text\":" +
               json_string(r.statements[i].text) + "}";
    }
    return out + "]}";
}

// This reply and the next two are bare expression trees, with no ok field around them.
std::string Engine::parse_json(const std::string& text) { return serialize_expr_json(parse(text)); }

std::string Engine::differentiate_json(const std::string& text, const std::string& var) {
    return serialize_expr_json(differentiate(text, var));
}

std::string Engine::simplify_json(const std::string& text) { return serialize_expr_json(simplify(text)); }

}  // namespace tovalix
