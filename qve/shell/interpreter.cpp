// Statement execution of the host shell: assignment, display, commands and dispatch of calls and operators.
#include "qve/shell/interpreter.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "qve/shell/operators.h"
#include "qve/shell/parser.h"
#include "qve/shell/token.h"

namespace tovalix::qve {
namespace {

// A valid name starts with a letter, continues with letters, digits or underscores, and has at
// most 63 characters. So "x_1" is accepted while "_x" and "1x" are not.
bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > 63 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Produces the label used in "returned no value" errors. Concatenation and the unary signs have
// fixed text. Every other operator uses the symbol from qvHostOperatorSymbol, or "?" when that
// gives null.
std::string operator_label(int op) {
    switch (op) {
        case QV_OP_HORZCAT: return "Horizontal concatenation";
        case QV_OP_VERTCAT: return "Vertical concatenation";
        case QV_OP_UMINUS: return "Operator '-'";
        case QV_OP_UPLUS: return "Operator '+'";
        default: {
            const char* s = qvHostOperatorSymbol(op);
            return std::string("Operator '") + (s ? s : "?") + "'";
        }
    }
}

}  // namespace

Interpreter::Interpreter(const Plugin* plugin, std::FILE* out, std::FILE* err)
    : plugin_(plugin), out_(out), err_(err) {
    // The lambda captures this, so built-ins that print write to this object's out_ stream.
    env_.print = [this](const std::string& text) { std::fputs(text.c_str(), out_); };
}

// Only lexes the source. Text the lexer rejects counts as complete, so it is run and its error is
// reported there.
bool Interpreter::incomplete(const std::string& source) {
    try {
        return lex(source).incomplete;
    } catch (const std::exception&) {
        return false;  // malformed: running it reports the error
    }
}

bool Interpreter::run(const std::string& source) {
    std::string failure;
    try {
        // The whole source is parsed first, so a syntax error anywhere stops the input before any
        // statement runs.
        ParseResult parsed = parse_program(source);
        if (parsed.incomplete) throw ShellError("parse error: unexpected end of input (an unclosed bracket or '...')");
        for (const Statement& s : parsed.statements) {
            execute(s);
            // Flushing after each statement makes earlier output appear before a later error
            // written to err.
            std::fflush(out_);
            // exit or quit skips the remaining statements and still counts as success.
            if (exit_requested_) return true;
        }
        return true;
    } catch (const ShellError& e) {
        failure = e.what();
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (const std::length_error&) {
        failure = "out of memory";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Flushes out_ before writing to err_, so ordinary output comes first when both reach the same
    // terminal.
    std::fflush(out_);
    std::fprintf(err_, "Error: %s\n", failure.c_str());
    std::fflush(err_);
    return false;
}

void Interpreter::show(const std::string& name, const Value& v) {
    std::fputs(display_value(name, v, env_.format).c_str(), out_);
}

void Interpreter::execute(const Statement& s) {
    switch (s.kind) {
        case StmtKind::Command:
            command(s);
            return;
        case StmtKind::Assign: {
            // The right side is evaluated before the store. Thus x = x + 1 reads the old x, and a
            // failed evaluation leaves x unchanged.
            Value v = eval(*s.expr);
            vars_[s.targets[0]] = v;
            if (s.print) show(s.targets[0], v);
            return;
        }
        case StmtKind::MultiAssign: {
            // Every target, including "~", counts toward the number of outputs requested.
            int wanted = static_cast<int>(s.targets.size());
            std::vector<Value> outs = eval_multi(*s.expr, wanted);
            // Too few outputs is an error raised before any target is assigned. Outputs beyond the
            // targets are ignored.
            if (static_cast<int>(outs.size()) < wanted) {
                std::string what = s.expr->kind == NodeKind::Call || s.expr->kind == NodeKind::Name
                                       ? "'" + s.expr->text + "'"
                                       : "the expression";
                throw ShellError(what + " gave " + std::to_string(outs.size()) + " of the " + std::to_string(wanted) +
                                 " requested outputs");
            }
            for (int i = 0; i < wanted; ++i) {
                if (s.targets[i] == "~") continue;
                vars_[s.targets[i]] = outs[i];
            }
            // Display happens only after every target has been assigned, skipping the "~" slots.
            if (s.print) {
                for (int i = 0; i < wanted; ++i) {
                    if (s.targets[i] != "~") show(s.targets[i], outs[i]);
                }
            }
            return;
        }
        case StmtKind::Expression: {
            const Node& e = *s.expr;
            // A bare variable name is shown under its own name and does not set ans.
            if (e.kind == NodeKind::Name) {
                auto it = vars_.find(e.text);
                if (it != vars_.end()) {
                    if (s.print) show(e.text, it->second);
                    return;
                }
            }
            // A bare expression asks for 0 outputs; its first result becomes ans.
            std::vector<Value> outs = eval_multi(e, 0);
            if (outs.empty()) return;  // a call with no result (disp, a command that returns nothing)
            vars_["ans"] = outs[0];
            if (s.print) show("ans", outs[0]);
            return;
        }
    }
}

void Interpreter::command(const Statement& s) {
    const std::string& word = s.command;
    if (word == "exit" || word == "quit") {
        exit_requested_ = true;
        return;
    }
    if (word == "format") {
        // format alone resets to short. More than one word is an error.
        if (s.words.size() > 1) throw ShellError("format: expected one of short, long");
        std::string f = s.words.empty() ? "short" : s.words[0];
        if (f == "short") env_.format = NumberFormat::Short;
        else if (f == "long") env_.format = NumberFormat::Long;
        else throw ShellError("format: unknown format '" + f + "' (short or long)");
        return;
    }
    if (word == "who") {
        std::string line;
        // Names are joined by two spaces in the map's sorted key order. Nothing is printed when
        // there are no variables.
        for (const auto& [name, value] : vars_) line += (line.empty() ? "" : "  ") + name;
        if (!line.empty()) std::fprintf(out_, "%s\n", line.c_str());
        return;
    }
    if (word == "clear") {
        // clear and clear all drop everything. Otherwise each listed name is erased, and names
        // that are not variables are ignored by std::map::erase. For example, clear all x erases
        // the variables "all" and "x".
        if (s.words.empty() || (s.words.size() == 1 && s.words[0] == "all")) {
            vars_.clear();
        } else {
            for (const auto& w : s.words) vars_.erase(w);
        }
        return;
    }
    if (word == "help") {
        // With no words, each plug-in command prints its help text, or its name when it has none.
        if (s.words.empty()) {
            if (plugin_ != nullptr) {
                for (const auto& r : plugin_->commands()) {
                    std::fprintf(out_, "%s\n", r.has_help ? r.help.c_str() : r.name.c_str());
                }
            }
            return;
        }
        for (const auto& w : s.words) {
            const CommandRow* row = plugin_ != nullptr ? plugin_->find(w) : nullptr;
            if (row != nullptr) {
                std::fprintf(out_, "%s\n", row->has_help ? row->help.c_str() : (row->name + ": no help text").c_str());
            } else if (find_builtin(w) != nullptr || is_command_word(w)) {
                std::fprintf(out_, "%s is a built-in function of the host\n", w.c_str());
            } else {
                throw ShellError("help: nothing is known about '" + w + "'");
            }
        }
        return;
    }
    if (word == "syms") {
        // Bare syms lists only the variables whose values are plug-in structures (is_cstruct).
        if (s.words.empty()) {
            std::string line;
            for (const auto& [name, value] : vars_) {
                if (is_cstruct(value)) line += (line.empty() ? "" : "  ") + name;
            }
            if (!line.empty()) std::fprintf(out_, "%s\n", line.c_str());
            return;
        }
        // Every name is validated before any call, so one bad name creates no variables.
        for (const auto& w : s.words) {
            if (!valid_name(w)) throw ShellError("syms: '" + w + "' is not a valid variable name");
        }
        const CommandRow* row = plugin_ != nullptr ? plugin_->find("sym") : nullptr;
        if (row == nullptr) throw ShellError("syms: no 'sym' command is available");
        for (const auto& w : s.words) {
            // Each name goes to the plug-in's sym command as a string with one output requested,
            // and the first output is stored under that name.
            CallResult r = call_plugin(row->function, 1, {make_string(w)});
            if (r.status == CallStatus::Declined) throw ShellError("syms: '" + row->name + "' declined '" + w + "'");
            if (r.outputs.empty()) throw ShellError("syms: '" + row->name + "' returned no value");
            vars_[w] = r.outputs[0];
        }
        return;
    }
    throw ShellError("unknown command '" + word + "'");
}

Value Interpreter::eval(const Node& n) {
    // Asks for exactly one output; a call that produces none is reported with its name when there
    // is one.
    std::vector<Value> outs = eval_multi(n, 1);
    if (outs.empty()) {
        std::string what = n.kind == NodeKind::Call || n.kind == NodeKind::Name ? "'" + n.text + "'" : "the expression";
        throw ShellError(what + " returned no value");
    }
    return outs[0];
}

// from skips leading children, e.g. the base of an Index node. A colon is accepted only when
// allow_colon is set, that is, for indexing.
std::vector<Value> Interpreter::eval_args(const std::vector<NodePtr>& nodes, std::size_t from, bool allow_colon) {
    std::vector<Value> args;
    for (std::size_t i = from; i < nodes.size(); ++i) {
        if (nodes[i]->kind == NodeKind::Colon) {
            if (!allow_colon) throw ShellError("':' is only allowed as an index");
            // A colon is passed on as a null Value in its position for builtin_index.
            args.push_back(nullptr);
        } else {
            args.push_back(eval(*nodes[i]));
        }
    }
    return args;
}

std::vector<Value> Interpreter::eval_multi(const Node& n, int nlhs) {
    switch (n.kind) {
        case NodeKind::Number:
            return {make_scalar(n.number)};
        case NodeKind::String:
            return {make_string(n.text)};
        case NodeKind::Colon:
            throw ShellError("':' is only allowed as an index");
        case NodeKind::Name: {
            auto it = vars_.find(n.text);
            // A variable shadows any function of the same name; otherwise the name is called with
            // no arguments.
            if (it != vars_.end()) return {it->second};
            return call_function(n.text, {}, nlhs);
        }
        case NodeKind::Call: {
            auto it = vars_.find(n.text);
            if (it != vars_.end()) {
                Value base = it->second;  // keep it alive while the indices are evaluated
                // Parentheses after a variable index into it rather than calling a function.
                return {builtin_index(base, eval_args(n.children, 0, true), false)};
            }
            return call_function(n.text, eval_args(n.children, 0, false), nlhs);
        }
        case NodeKind::Index: {
            // Child 0 is the indexed expression and the rest are indices; brace selects brace
            // indexing.
            Value base = eval(*n.children[0]);
            return {builtin_index(base, eval_args(n.children, 1, true), n.brace)};
        }
        case NodeKind::Unary:
            return {operate(n.op, {eval(*n.children[0])})};
        case NodeKind::Binary: {
            // Walk down the left spine (1+2+3+... is left-deep) and fold
            // upwards, so long chains do not recurse.
            std::vector<const Node*> spine;
            const Node* left = &n;
            while (left->kind == NodeKind::Binary) {
                spine.push_back(left);
                left = left->children[0].get();
            }
            Value acc = eval(*left);
            // For 1-2-3 the spine is [(1-2)-3, 1-2] and left is 1. Folding from the bottom gives
            // -1 and then -4, keeping left-to-right order. Right operands are still evaluated
            // recursively.
            for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
                Value b = eval(*(*it)->children[1]);
                acc = operate((*it)->op, {acc, b});
            }
            return {acc};
        }
        case NodeKind::Matrix:
            return {matrix(n)};
        case NodeKind::CellLit:
            return {cell_literal(n)};
    }
    throw ShellError("cannot evaluate this expression");
}

Value Interpreter::matrix(const Node& n) {
    std::vector<Value> row_values;
    for (const auto& row : n.rows) {
        std::vector<Value> parts;
        for (const auto& e : row) {
            Value v = eval(*e);
            // For example, [1, [], 2] concatenates only 1 and 2. A row left empty is dropped
            // entirely.
            if (is_double(v) && rows(v) == 0 && cols(v) == 0) continue;  // [] vanishes
            parts.push_back(v);
        }
        if (parts.empty()) continue;
        // A single part is used as it is, with no concatenation, so [x] returns x's value
        // unchanged even when it is a cell or a plug-in value.
        row_values.push_back(parts.size() == 1 ? parts[0] : operate(QV_OP_HORZCAT, parts));
    }
    if (row_values.empty()) return make_empty();
    if (row_values.size() == 1) return row_values[0];
    return operate(QV_OP_VERTCAT, row_values);
}

// Unlike matrix, an empty element is kept. Every row must have as many elements as the first.
Value Interpreter::cell_literal(const Node& n) {
    std::vector<std::vector<Value>> grid;
    for (const auto& row : n.rows) {
        std::vector<Value> values;
        for (const auto& e : row) values.push_back(eval(*e));
        grid.push_back(std::move(values));
    }
    if (grid.empty()) return make_cell(0, 0, {});
    std::size_t m = grid.size(), cols_count = grid[0].size();
    for (const auto& r : grid) {
        if (r.size() != cols_count) throw ShellError("Dimensions of arrays being concatenated are not consistent");
    }
    std::vector<Value> elements(m * cols_count);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < cols_count; ++j) elements[i + j * m] = grid[i][j];
    return make_cell(m, cols_count, elements);
}

Interpreter::CallResult Interpreter::call_plugin(qvFunction fn, int nlhs, const std::vector<Value>& args) {
    // prhs has one more slot than there are arguments, and that last slot stays null. It also lets
    // the find below treat a null output as not owned, so null outputs are never destroyed there.
    std::vector<const qvArray*> prhs(args.size() + 1, nullptr);
    for (std::size_t i = 0; i < args.size(); ++i) prhs[i] = args[i].get();
    // At least one output slot even for nlhs 0, so a bare call can still return a value that
    // becomes ans.
    std::vector<qvArray*> plhs(static_cast<std::size_t>(std::max(nlhs, 1)), nullptr);
    int status = qvHostCall(fn, nlhs, plhs.data(), static_cast<int>(args.size()), prhs.data());
    // The message thrown is whatever qvHostLastError returns.
    if (status == QV_CALL_ERROR) throw ShellError(qvHostLastError());
    CallResult result;
    if (status == QV_CALL_DECLINED) {
        result.status = CallStatus::Declined;
        return result;
    }
    // Take over the outputs, up to the first empty slot. An output that is
    // one of the arguments (or another output) would be freed twice: refuse it.
    bool aliased = false;
    // An output is flagged when it equals any argument or an earlier output.
    for (std::size_t i = 0; i < plhs.size(); ++i) {
        if (plhs[i] == nullptr) continue;
        for (const qvArray* a : prhs) aliased = aliased || a == plhs[i];
        for (std::size_t j = 0; j < i; ++j) aliased = aliased || plhs[j] == plhs[i];
    }
    if (aliased) {
        for (std::size_t i = 0; i < plhs.size(); ++i) {
            // Only outputs appearing in neither the arguments nor an earlier slot are destroyed,
            // so each distinct array is freed once and the arguments are left alone.
            bool owned = std::find(prhs.begin(), prhs.end(), plhs[i]) == prhs.end() &&
                         std::find(plhs.begin(), plhs.begin() + static_cast<std::ptrdiff_t>(i), plhs[i]) ==
                             plhs.begin() + static_cast<std::ptrdiff_t>(i);
            if (owned) qvDestroyArray(plhs[i]);
        }
        throw ShellError("the plug-in returned one of its arguments as a result");
    }
    std::size_t i = 0;
    // Outputs are kept in order up to the first null slot. For {A, null, C}, only A is kept and C
    // is destroyed.
    for (; i < plhs.size() && plhs[i] != nullptr; ++i) result.outputs.push_back(own(plhs[i]));
    for (; i < plhs.size(); ++i) qvDestroyArray(plhs[i]);  // outputs after a gap are dropped
    return result;
}

// Lookup order: a plug-in overload chosen by argument types (unqualified names only), then the
// plug-in command table, then the built-ins, then the function form of syms. A name containing
// "::" is looked up only in the command table.
std::vector<Value> Interpreter::call_function(const std::string& name, const std::vector<Value>& args, int nlhs) {
    bool qualified = name.find("::") != std::string::npos;
    bool declined = false;
    if (!qualified) {
        std::vector<const qvArray*> raw;
        for (const auto& a : args) raw.push_back(a.get());
        if (qvFunction fn = qvHostFindOverload(name.c_str(), static_cast<int>(raw.size()), raw.data())) {
            CallResult r = call_plugin(fn, nlhs, args);
            if (r.status == CallStatus::Ok) return std::move(r.outputs);
            declined = true;  // the overload leaves the call to the host's own function
        }
    }
    // A declined overload also skips the command table and goes straight to the built-ins.
    if (!declined && plugin_ != nullptr) {
        if (const CommandRow* row = plugin_->find(name)) {
            CallResult r = call_plugin(row->function, nlhs, args);
            if (r.status == CallStatus::Ok) return std::move(r.outputs);
            declined = true;
        }
    }
    if (!qualified) {
        if (const BuiltinFn* fn = find_builtin(name)) {
            std::vector<Value> outs = (*fn)(args, nlhs, env_);
            return outs;
        }
        // The function form syms('a','b') turns each argument into text and runs the command,
        // giving no outputs.
        if (name == "syms") {
            Statement s;
            s.kind = StmtKind::Command;
            s.command = "syms";
            for (const auto& a : args) s.words.push_back(text_argument(a, "syms: a name"));
            command(s);
            return {};
        }
    }
    // With no arguments, the wording depends on whether some plug-in function declined the call.
    // With arguments, the message names the class of the first argument.
    if (args.empty()) {
        if (declined) throw ShellError("Undefined function '" + name + "' for no input arguments");
        throw ShellError("Undefined function or variable '" + name + "'");
    }
    throw ShellError("Undefined function '" + name + "' for input arguments of type '" + class_name(args[0]) + "'");
}

Value Interpreter::operate(int op, const std::vector<Value>& operands) {
    // Operands are checked in order, and the first one whose plug-in type defines this operator
    // handles it. For 2 + s with s a plug-in structure, the double is skipped and s's operator
    // receives both operands.
    for (const auto& v : operands) {
        int type = qvHostCStructType(v.get());
        if (type < 0) continue;
        qvFunction fn = qvHostFindOperator(type, op);
        if (fn == nullptr) continue;
        CallResult r = call_plugin(fn, 1, operands);
        // A decline stops the search, so operators of later operands are not tried.
        if (r.status == CallStatus::Declined) break;  // the host's own operator decides
        if (r.outputs.empty()) throw ShellError(operator_label(op) + " returned no value");
        return r.outputs[0];
    }
    switch (op) {
        case QV_OP_HORZCAT: return builtin_horzcat(operands);
        case QV_OP_VERTCAT: return builtin_vertcat(operands);
        default: break;
    }
    // A single operand goes to the unary built-in; otherwise the first two operands go to the
    // binary one.
    if (operands.size() == 1) return builtin_unary(op, operands[0]);
    return builtin_binary(op, operands[0], operands[1]);
}

}  // namespace tovalix::qve
