// Workspace: the named exact values of one engine, with undo, redo, checkpoints, statements and its JSON form.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "matrix/matrix_value.h"

namespace tovalix {

// Result of one statement.
struct StatementResult {
    bool ok = false;
    std::string text;  // reply text, or the error message when !ok
    MatrixValue value = Rational(0);
    bool has_value = false;
};

// Result of a script.
struct ScriptResult {
    bool ok = false;
    std::vector<StatementResult> statements;  // the statements that ran, the failing one included
    std::string text;                         // "script completed" or the failure text
};

// The text without leading and trailing white space (isspace).
std::string trim(std::string text);

// True for a letter or '_' followed by letters, digits and '_' (ASCII).
bool is_workspace_identifier(const std::string& name);

// What a load of workspace JSON took in: the names of the entries read, in
// the order of the text, and whether the text ended as written (the closing
// brace after the entries). A text cut between two entries or after the last
// value loads the entries before the cut and says so here: it is never taken
// for the whole table.
struct WorkspaceJsonLoad {
    std::vector<std::string> names;
    bool complete = true;
};

class Workspace {
public:
    bool has_variable(const std::string& name) const { return vars_.count(name) != 0; }
    const MatrixVariables& variables() const noexcept { return vars_; }
    // Sorted bytewise.
    std::vector<std::string> variable_names() const;
    // "name = value" per variable in name order; matrices on the following
    // lines in the aligned form; lines joined by '\n', none at the end.
    std::string list_variables() const;

    // Records the current table before a change (bounded by max_undo_depth),
    // and empties the redo stack.
    void push_undo_snapshot();
    bool undo();
    bool redo();

    // Error 100 "empty checkpoint name".
    void checkpoint(const std::string& name);
    bool restore_checkpoint(const std::string& name);
    bool drop_checkpoint(const std::string& name);
    std::vector<std::string> checkpoint_names() const;

    std::vector<std::string> history() const { return statement_history_; }

    // {"version":1,"variables":{"name":"value",...}} with names in sorted order.
    std::string to_json() const;
    // Replaces the variables by those of the text, all or nothing; Error 101
    // on malformed text or a name that is no identifier, and the errors of the
    // matrix-expression language for the values. A text that ends before the
    // closing brace of its entries loads the complete entries before the end
    // and answers complete = false.
    WorkspaceJsonLoad load_json(const std::string& text);

    // let NAME = EXPR, clear NAME, or an expression; never throws for a bad statement.
    StatementResult execute_statement(const std::string& statement);
    // One statement per line ('#' lines and blank lines skipped), stopping at
    // the first failure; a transactional run then restores the variables.
    ScriptResult run_script(const std::string& script, bool transactional);

    std::size_t undo_depth() const noexcept { return undo_stack_.size(); }
    std::size_t redo_depth() const noexcept { return redo_stack_.size(); }

private:
    MatrixVariables vars_;
    std::vector<MatrixVariables> undo_stack_;
    std::vector<MatrixVariables> redo_stack_;
    std::vector<std::string> statement_history_;
    std::unordered_map<std::string, MatrixVariables> checkpoints_;
};

}  // namespace tovalix
