// The host shell's own arithmetic on double and char values: operators, concatenation and indexing.
#pragma once

#include <vector>

#include "qve/shell/value.h"

namespace tovalix::qve {

// Binary operator op (enum qvOperatorId) on two numeric values; throws
// ShellError for other kinds or sizes that do not agree.
Value builtin_binary(int op, const Value& a, const Value& b);

// Unary minus, plus, not and the transposes.
Value builtin_unary(int op, const Value& a);

// [a, b, ...] and [a; b; ...] of doubles, chars (the result is char when any
// part is) or cells; empty parts are skipped.
Value builtin_horzcat(const std::vector<Value>& parts);
Value builtin_vertcat(const std::vector<Value>& parts);

// a(i), a(i, j), c{i}: indices are positive integers (or null for ':').
Value builtin_index(const Value& base, const std::vector<Value>& indices, bool brace);

// "Operator '+' is not supported for operands of type 'sym' and 'cell'".
[[noreturn]] void unsupported_operator(int op, const std::vector<Value>& operands);
[[noreturn]] void unsupported_unary(int op, const Value& operand);

}  // namespace tovalix::qve
