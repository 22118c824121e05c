// Test support: a reader of the JSON the engine writes, and the expression an expression JSON describes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix::test_support {

// A JSON value: objects, arrays, strings (with the escapes json_escape
// writes), integers and the literals.
struct Json {
    enum class Type { null, boolean, number, string, array, object } type = Type::null;
    bool flag = false;
    std::string text;  // a string's content or a number's text
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    // The member's value; a missing key fails the test and gives null.
    const Json& at(const std::string& key) const;
    bool has(const std::string& key) const;
};

// The whole text as one value; malformed text fails the test (and throws
// std::runtime_error to end the reading).
Json read_json(const std::string& text);

// The expression an expression JSON (serialize_expr_json) describes, built
// node by node in ctx.
Expr expr_from_json(Context& ctx, const Json& j);

}  // namespace tovalix::test_support
