// Operators and elementary functions on sym values: they build the text of the
// operation from the operands' texts; nothing is parsed here.
#pragma once

#include <optional>
#include <string>

#include "qve/qve.h"

namespace tovalix::host {

// The text of an operand of a two-operand operator or of a concatenation: a
// sym value gives its text, a numeric array its numbers; any other kind gives
// nothing, and the operator declines the call.
std::optional<std::string> operand_to_text(const qvArray* a);

// "(a)op(b)", or, when an operand is a p-adic text, the p-adic result of
// + - * / (an Error when the other operand is no p-adic number with the same
// p and N, or for another operator).
std::string arithmetic_text(const std::string& a, const std::string& b, const std::string& op);

// One piece of a concatenation: blanks and tabs trimmed, and one enclosing
// pair of brackets removed so that a matrix contributes its rows.
std::string concat_piece(const std::string& text);

}  // namespace tovalix::host
