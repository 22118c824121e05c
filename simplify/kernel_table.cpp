// Non-polynomial subexpressions named by fresh symbols.
#include "simplify/kernel_table.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "expr/builders.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// A kernel's name comes from its index in kernels_, so restore can rebuild the
// name-to-subexpression map from positions alone.
std::string kernel_name(std::size_t i) { return "k#" + std::to_string(i); }

}  // namespace

// Numbers and symbols stay, sums and products are rebuilt from rewritten operands, and anything
// else becomes a kernel; e.g. x^2 * f(y) keeps x^2 but f(y) turns into a symbol.
Expr KernelTable::rewrite(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
            return e;
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> ops;
            ops.reserve(e.operand_count());
            for (const Expr& o : e.operands()) ops.push_back(rewrite(o));
            return e.is_add() ? make_add(ctx_, std::move(ops)) : make_mul(ctx_, std::move(ops));
        }
        case ExprKind::Pow: {
            const Expr& exponent = e.operand(1);
            // Only a non-negative integer exponent keeps the power polynomial; x^(-1) or x^(1/2)
            // becomes one kernel as a whole.
            if (exponent.is_integer() && sgn(exponent.integer_value()) >= 0)
                return make_pow(ctx_, rewrite(e.operand(0)), exponent);
            return kernel(e);
        }
        case ExprKind::Function:
            return kernel(e);
    }
    return kernel(e);
}

Expr KernelTable::restore(const Expr& e) {
    // Even without kernels the result is simplified, so both paths return the same form.
    if (kernels_.empty()) return canonical_simplify(ctx_, e);
    std::unordered_map<std::string, Expr> back;
    for (std::size_t i = 0; i < kernels_.size(); ++i) back.emplace(kernel_name(i), kernels_[i]);
    return canonical_simplify(ctx_, substitute_symbols(ctx_, e, back));
}

Expr KernelTable::kernel(const Expr& e) {
    // A linear search: an equal subexpression, also from an earlier rewrite call, reuses its
    // symbol.
    for (std::size_t i = 0; i < kernels_.size(); ++i)
        if (kernels_[i] == e) return make_symbol(ctx_, kernel_name(i));
    kernels_.push_back(e);
    return make_symbol(ctx_, kernel_name(kernels_.size() - 1));
}

}  // namespace tovalix
