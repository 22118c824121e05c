// Statements and scripts of the workspace: let, clear and expressions, run line by line.
#include <cctype>
#include <exception>

#include "base/error.h"
#include "engine/workspace.h"
#include "matrix/matrix_expression.h"

namespace tovalix {

// Works on its own copy. Example: "  x = 1\t" gives "x = 1"; an all-space text gives "", since b
// reaches e.
std::string trim(std::string text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

StatementResult Workspace::execute_statement(const std::string& statement) {
    StatementResult result;
    const std::string s = trim(statement);
    // A blank statement succeeds with no value and leaves no history entry.
    if (s.empty()) {
        result.ok = true;
        return result;
    }
    // Recorded before parsing, so statements that then fail are kept in the history too.
    statement_history_.push_back(s);
    try {
        // Only "let" followed by a space takes this path; "letx = 1" is evaluated as an
        // expression. The name lies between position 4 and the first '=', so "let a = b" gives
        // name "a" and expression " b".
        if (s.rfind("let ", 0) == 0) {
            const std::size_t eq = s.find('=');
            if (eq == std::string::npos) throw Error(ErrorCode::kParseError, "let requires '='");
            std::string name = trim(s.substr(4, eq - 4));
            if (name.empty()) throw Error(ErrorCode::kParseError, "empty variable name");
            if (!is_workspace_identifier(name))
                throw Error(ErrorCode::kParseError, "invalid variable name: " + name +
                                                        " (a letter or '_' followed by letters, digits and '_')");
            MatrixValue value = parse_matrix_expression(std::string_view(s).substr(eq + 1), vars_);
            // Pushed only after the expression parsed, so a failing let leaves the undo and redo
            // stacks untouched.
            push_undo_snapshot();
            vars_[name] = value;
            result.ok = true;
            result.text = name + " = " + matrix_value_to_string(value);
            result.value = std::move(value);
            result.has_value = true;
            return result;
        }
        if (s.rfind("clear ", 0) == 0) {
            const std::string name = trim(s.substr(6));
            // A snapshot is pushed and redo emptied even when the name is absent.
            push_undo_snapshot();
            if (vars_.erase(name) != 0)
                result.text = "cleared " + name;
            else
                result.text = "not found: " + name;
            result.ok = true;
            return result;
        }
        // A plain expression changes no variable and pushes no snapshot.
        MatrixValue value = parse_matrix_expression(s, vars_);
        result.ok = true;
        result.text = matrix_value_to_string(value);
        result.value = std::move(value);
        result.has_value = true;
        return result;
    } catch (const std::exception& e) {
        StatementResult failed;
        failed.ok = false;
        failed.text = e.what();
        return failed;
    }
}

// Snapshot taken once, before any line runs. A transactional rollback restores only the variables:
// undo entries pushed by the script's let and clear lines, and the history, stay as they were.
ScriptResult Workspace::run_script(const std::string& script, bool transactional) {
    const MatrixVariables snapshot = vars_;
    ScriptResult result;
    std::size_t pos = 0;
    while (pos < script.size()) {
        std::size_t nl = script.find('\n', pos);
        if (nl == std::string::npos) nl = script.size();
        const std::string line = trim(script.substr(pos, nl - pos));
        // Past the last newline, pos exceeds the size and ends the loop; a trailing '\r' is
        // removed by trim.
        pos = nl + 1;
        // A '#' counts only as the first character after trimming.
        if (line.empty() || line[0] == '#') continue;
        result.statements.push_back(execute_statement(line));
        const StatementResult& last = result.statements.back();
        if (!last.ok) {
            if (transactional) {
                vars_ = snapshot;
                result.text = "script failed; transaction rolled back: " + last.text;
            } else {
                result.text = "script failed: " + last.text;
            }
            return result;
        }
    }
    result.ok = true;
    result.text = "script completed";
    return result;
}

}  // namespace tovalix
