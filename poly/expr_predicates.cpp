// is_free_of_variable by an explicit-stack walk (deep expressions cannot overflow the call stack).
#include "poly/expr_predicates.h"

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

}  // namespace tovalix
