// Test support: a canonicalising Context with parse and print shorthands.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

}  // namespace tovalix::test_support
