// The named constants: which symbols and calls without operands stand for one, and which do not.
#include <gtest/gtest.h>

#include <optional>

#include "expr/builders.h"
#include "expr/context.h"
#include "expr/named_constants.h"

namespace tovalix {
namespace {

// Each row pairs an expression with what constant_of must return, nullopt meaning no constant. pi
// is known as the symbol pi or PI and as the call Pi(). eulergamma is known only as a call.
TEST(NamedConstants, SymbolsAndCallsWithoutOperands) {
    Context ctx;
    const Expr x = make_symbol(ctx, "x");
    struct Row {
        Expr e;
        std::optional<NamedConstant> constant;
    };
    const Row rows[] = {
        {make_symbol(ctx, "pi"), NamedConstant::pi},
        {make_symbol(ctx, "PI"), NamedConstant::pi},
        {make_function_call(ctx, "Pi", {}), NamedConstant::pi},
        {make_symbol(ctx, "e"), NamedConstant::e},
        {make_symbol(ctx, "E"), NamedConstant::e},
        {make_function_call(ctx, "eulergamma", {}), NamedConstant::euler_gamma},
        {make_symbol(ctx, "Catalan"), NamedConstant::catalan},
        // a symbol spelled like the call-only name is no constant
        {make_symbol(ctx, "eulergamma"), std::nullopt},
        {make_function_call(ctx, "sin", {x}), std::nullopt},
        {x, std::nullopt},
        {make_small_integer(ctx, 3), std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.e.is_symbol() || r.e.is_function() ? r.e.name() : "number");
        EXPECT_EQ(constant_of(r.e), r.constant);
        // is_named_constant sees only a name, so it is checked on symbol rows. There it must agree
        // with constant_of, which is false for the symbol eulergamma.
        if (r.e.is_symbol()) {
            EXPECT_EQ(is_named_constant(r.e.name()), r.constant.has_value());
        }
    }
}

TEST(NamedConstants, NamesOfInfinity) {
    // Matching is case-sensitive: "inf" and "Inf" are accepted, "INF" is not. Empty, signed and
    // near-miss spellings are all rejected.
    for (const char* name : {"inf", "Inf", "infinity", "Infinity", "infty"}) EXPECT_TRUE(is_infinity_name(name)) << name;
    for (const char* name : {"INF", "oo", "in", "", "-inf", "nan"}) EXPECT_FALSE(is_infinity_name(name)) << name;
}

}  // namespace
}  // namespace tovalix
