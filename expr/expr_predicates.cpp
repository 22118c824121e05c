// is_free_of_variable and free_symbol_names by explicit-stack walks (deep expressions cannot overflow the call stack).
#include "expr/expr_predicates.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "expr/named_constants.h"

namespace tovalix {

namespace {

// inf (in any of its spellings) or a power of it with a positive number exponent.
bool is_infinite_factor(const Expr& f) {
    if (names_infinity(f)) return true;
    const ExprNode* n = f.get();
    if (n == nullptr || n->kind != ExprKind::Pow || n->operands.size() != 2) return false;
    if (!names_infinity(n->operands[0])) return false;
    const Expr& e = n->operands[1];
    return e.is_number() && expr_numeric_value(e).is_positive();
}

// 0 for a finite term, +1 or -1 for an infinite one of that sign, 2 for an
// infinite one whose sign depends on a factor that is no number.
int infinite_term_sign(const Expr& t) {
    if (is_infinite_factor(t)) return 1;
    if (!t.is_mul()) return 0;
    // Finite terms (nearly all) are told apart before any number is read.
    const SmallOperands& ops = t.operands();
    if (std::none_of(ops.begin(), ops.end(), is_infinite_factor)) return 0;
    bool known = true;
    int sign = 1;
    for (const Expr& f : ops) {
        if (is_infinite_factor(f)) continue;
        if (f.is_number())
            sign *= expr_numeric_value(f).sign();
        else
            known = false;
    }
    return known ? sign : 2;
}

}  // namespace

bool is_infinity_symbol(const Expr& e) { return e && e.is_symbol() && e.name() == kInfinitySymbolName; }

// Read from the node: every term of every sum asks this of each of its factors.
bool names_infinity(const Expr& e) {
    const ExprNode* n = e.get();
    return n != nullptr && n->kind == ExprKind::Symbol && is_infinity_name(n->payload.name());
}

void check_sum_of_infinities(const Expr* terms, std::size_t n) {
    int seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int s = infinite_term_sign(terms[i]);
        if (s == 0) continue;
        if (seen != 0 && (s != seen || s == 2)) throw Error(ErrorCode::kIndeterminateForm, "undefined: inf - inf");
        seen = s;
    }
}

void check_zero_times_infinity(const Expr* factors, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (is_infinite_factor(factors[i])) throw Error(ErrorCode::kIndeterminateForm, "undefined: 0*inf");
    }
}

bool is_the_variable(const Expr& e, const std::string& var) { return e.is_symbol() && e.name() == var; }

bool is_named_function_of_var(const Expr& e, const std::string& name, const std::string& var) {
    return is_call(e, name) && is_the_variable(e.operand(0), var);
}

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
