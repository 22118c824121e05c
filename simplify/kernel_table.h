// Non-polynomial subexpressions named by fresh symbols, so that an expression
// in calls, roots and negative powers can be treated as a polynomial in the
// symbols and those names, and turned back afterwards.
#pragma once

#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Stands in a fresh symbol for every subexpression that is no polynomial in
// the symbols (a call, a root, a negative power), equal ones alike and across
// calls; the names hold a character the parser never gives a symbol, so they
// meet no user's.
class KernelTable {
public:
    explicit KernelTable(Context& ctx) : ctx_(ctx) {}

    // e with each non-polynomial part replaced by its symbol.
    Expr rewrite(const Expr& e);

    bool empty() const noexcept { return kernels_.empty(); }

    // The original subexpressions put back, then simplified.
    Expr restore(const Expr& e);

private:
    Expr kernel(const Expr& e);

    Context& ctx_;
    std::vector<Expr> kernels_;
};

}  // namespace tovalix
