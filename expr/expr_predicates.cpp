// is_free_of_variable and free_symbol_names by explicit-stack walks (deep expressions cannot overflow the call stack).
#include "expr/expr_predicates.h"

#include <unordered_set>
#include <vector>

namespace tovalix {

bool is_free_of_variable(const Expr& e, const std::string& var) {
    if (!e) return true;
    if (e.is_symbol()) return e.name() != var;
    std::vector<const Expr*> stack;
    for (const Expr& op : e.operands()) stack.push_back(&op);
    while (!stack.empty()) {
        const Expr* x = stack.back();
        stack.pop_back();
        if (!*x) continue;
        if (x->is_symbol()) {
            if (x->name() == var) return false;
            continue;
        }
        for (const Expr& op : x->operands()) stack.push_back(&op);
    }
    return true;
}

std::set<std::string> free_symbol_names(const Expr& e) {
    std::set<std::string> names;
    if (!e) return names;
    std::unordered_set<const ExprNode*> seen;
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* x = stack.back();
        stack.pop_back();
        if (!*x) continue;
        if (x->is_symbol()) {
            names.insert(x->name());
            continue;
        }
        if (x->operands().empty() || !seen.insert(x->get()).second) continue;
        for (const Expr& op : x->operands()) stack.push_back(&op);
    }
    return names;
}

}  // namespace tovalix
