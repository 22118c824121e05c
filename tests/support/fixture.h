// Test support: a canonicalising Context with parse and print shorthands, or with
// the symbols x, y, z and short builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"

namespace tovalix::test_support {

class ParseFixture : public ::testing::Test {
protected:
    Expr P(const std::string& text) { return parse_expression(ctx, text); }
    static std::string S(const Expr& e) { return expr_to_string(e); }
    Context ctx;
};

class SymbolFixture : public ::testing::Test {
protected:
    Context ctx;
    Expr x = make_symbol(ctx, "x");
    Expr y = make_symbol(ctx, "y");
    Expr z = make_symbol(ctx, "z");
    Expr n(long v) { return make_small_integer(ctx, v); }
    Expr add(std::vector<Expr> v) { return make_add(ctx, std::move(v)); }
    Expr mul(std::vector<Expr> v) { return make_mul(ctx, std::move(v)); }
    Expr pow(Expr a, Expr b) { return make_pow(ctx, std::move(a), std::move(b)); }
};

}  // namespace tovalix::test_support
