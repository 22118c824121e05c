// subs as a throwing text function: substitution on the parsed expression,
// pair by pair and simultaneously, then simplification.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/substitute.h"
#include "expr/text/infix_printer.h"
#include "simplify/substitute.h"

namespace tovalix::core {

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\n\r");
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\n\r") - begin + 1);
}

// Whether the text is a cell's list ("{1, 2}"): never one expression.
bool is_cell(const std::string& text) {
    const std::string t = trimmed(text);
    return t.size() >= 2 && t.front() == '{' && t.back() == '}';
}

// The parts of an old or new argument: a list ("[x, y]", "{x, y}", "x, y")
// gives its components, anything else itself.
std::vector<std::string> parts_of(const std::string& text) {
    std::vector<std::string> parts;
    for (const std::string& piece : split_component_list(text)) parts.push_back(trimmed(piece));
    return parts;
}

// Whether the text is one bracketed or braced list ("[x]", "{x, y}").
bool is_enclosed(const std::string& text) {
    const std::string t = trimmed(text);
    return t.size() >= 2 && ((t.front() == '[' && t.back() == ']') || is_cell(t));
}

// A name free in the expression and in every value, to stand for a replaced
// subexpression until all pairs are substituted at once.
std::string fresh_name(const Expr& e, const std::vector<Expr>& values, std::size_t& counter) {
    for (;;) {
        std::string name = "_subs" + std::to_string(counter++);
        bool free = is_free_of_variable(e, name);
        for (const Expr& v : values) free = free && is_free_of_variable(v, name);
        if (free) return name;
    }
}

}  // namespace

// Each old part that is a name is a symbol to replace; any other is an
// expression replaced where it occurs structurally (subs(3*x^2, x^2, y) is
// 3*y).  All pairs act at once: subs(x + y, [x, y], [y, x]) is y + x.  An old
// part that does not occur changes nothing.
std::string subs(const std::string& e, const std::string& old_text, const std::string& new_text) {
    Context& ctx = core_context();
    Expr expr = core_parse(e);
    check_depth(ctx, expr);

    std::vector<std::string> olds = parts_of(old_text);
    if (olds.empty()) throw Error(ErrorCode::kInvalidArgument, "nothing to substitute for");
    // One old part written alone takes the new text whole (a vector may
    // replace a name); a list of old parts, or a cell of new ones, pairs the
    // parts one by one.
    const bool pairwise = olds.size() > 1 || is_enclosed(old_text) || is_cell(new_text);
    std::vector<std::string> news = pairwise ? parts_of(new_text) : std::vector<std::string>{new_text};
    if (news.size() != olds.size())
        throw Error(ErrorCode::kInvalidArgument,
                    std::to_string(olds.size()) + " old parts but " + std::to_string(news.size()) + " new ones");

    std::vector<Expr> values;
    values.reserve(news.size());
    for (const std::string& n : news) {
        if (trimmed(n).empty()) throw Error(ErrorCode::kInvalidArgument, "nothing to substitute");
        values.push_back(core_parse(n));
    }

    std::unordered_map<std::string, Expr> by_name;
    std::size_t counter = 0;
    for (std::size_t i = 0; i < olds.size(); ++i) {
        if (is_variable_name(olds[i])) {
            by_name.emplace(olds[i], values[i]);
            continue;
        }
        Expr target;
        try {
            target = core_parse(olds[i]);
        } catch (const Error& err) {
            throw Error(ErrorCode::kInvalidArgument,
                        "'" + olds[i] + "' is no expression to substitute for (" + err.what() + ")");
        }
        const std::string name = fresh_name(expr, values, counter);
        expr = substitute_occurrences(ctx, expr, target, make_symbol(ctx, name));
        by_name.emplace(name, values[i]);
    }
    expr = substitute_symbols(ctx, expr, by_name);
    return expr_to_string(core_simplify(expr_to_string(expr)));
}

}  // namespace tovalix::core
