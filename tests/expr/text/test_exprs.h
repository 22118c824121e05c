// Small helpers that build expressions for the parser and printer tests.
#pragma once

#include <string>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix::test {

// Builds nodes in one Context with short names: N(3), Q(1, 2), S("x"),
// add({...}), mul({...}), pow(a, b), fn("sin", {...}).
struct Build {
    Context& ctx;

    Expr N(long v) const { return make_small_integer(ctx, v); }
    Expr Z(const char* digits) const { return make_integer_node(ctx, mpz_class(digits)); }
    Expr Q(long n, long d) const { return make_number_node(ctx, Rational(n, d)); }
    Expr S(const char* name) const { return make_symbol(ctx, name); }
    Expr add(std::vector<Expr> ops) const { return make_add(ctx, std::move(ops)); }
    Expr mul(std::vector<Expr> ops) const { return make_mul(ctx, std::move(ops)); }
    Expr pow(Expr b, Expr e) const { return make_pow(ctx, std::move(b), std::move(e)); }
    Expr fn(const char* name, std::vector<Expr> args) const { return make_function_call(ctx, name, std::move(args)); }
};

// The stored structure of an expression: Add(1,Mul(2,x)), sin(x), 1/2.
inline std::string tree(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer: return e.integer_value().get_str();
        case ExprKind::Rational: return expr_numeric_value(e).to_string();
        case ExprKind::Symbol: return e.name();
        default: break;
    }
    std::string head = e.kind() == ExprKind::Function ? e.name() : expr_kind_name(e.kind());
    head += '(';
    for (std::size_t i = 0; i < e.operands().size(); ++i) {
        if (i > 0) head += ',';
        head += tree(e.operands()[i]);
    }
    return head + ')';
}

}  // namespace tovalix::test
