// The host shell's interpreter: variables, statement execution, dispatch to the plug-in and display.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "qve/shell/ast.h"
#include "qve/shell/display.h"
#include "qve/shell/functions.h"
#include "qve/shell/plugin.h"
#include "qve/shell/value.h"

namespace tovalix::qve {

class Interpreter {
public:
    // plugin may be null (no plug-in loaded). Results go to out, errors to err.
    Interpreter(const Plugin* plugin, std::FILE* out, std::FILE* err);

    // Runs the statements of source in order, stopping at the first error,
    // which is shown as "Error: " + message. Returns false when one occurred.
    bool run(const std::string& source);

    // True when source ends inside brackets or after "..." (more lines needed).
    static bool incomplete(const std::string& source);

    // Set once `exit` or `quit` ran.
    bool exit_requested() const { return exit_requested_; }

    // Drops every variable (their plug-in values are released now).
    void clear_variables() { vars_.clear(); }

private:
    enum class CallStatus { Ok, Declined };
    struct CallResult {
        CallStatus status = CallStatus::Ok;
        std::vector<Value> outputs;
    };

    void execute(const Statement& s);
    void command(const Statement& s);
    void show(const std::string& name, const Value& v);

    Value eval(const Node& n);
    std::vector<Value> eval_multi(const Node& n, int nlhs);
    std::vector<Value> eval_args(const std::vector<NodePtr>& nodes, std::size_t from, bool allow_colon);
    Value matrix(const Node& n);
    Value cell_literal(const Node& n);

    std::vector<Value> call_function(const std::string& name, const std::vector<Value>& args, int nlhs);
    CallResult call_plugin(qvFunction fn, int nlhs, const std::vector<Value>& args);
    Value operate(int op, const std::vector<Value>& operands);

    const Plugin* plugin_;
    std::FILE* out_;
    std::FILE* err_;
    std::map<std::string, Value> vars_;
    BuiltinEnv env_;
    bool exit_requested_ = false;
};

}  // namespace tovalix::qve
