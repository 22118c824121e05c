// Reading the text of a Number token as an exact value (integer and decimal literals).
#pragma once

#include <string_view>

#include "base/rational.h"
#include "base/source_span.h"

namespace tovalix {

// True when the token text holds none of '.', 'e' and 'E' (an integer literal).
bool is_integer_literal(std::string_view text) noexcept;

// The exact value of a Number token's text: integer literals of any length;
// decimal literals with at most 10000 digits before the exponent and an
// exponent of magnitude at most 100000 (Error 300 otherwise). A token with
// characters after the part a literal can hold ("1e5.5", "1e5e3") is refused
// with Error 101 "invalid numeric literal: " + text, spanning `span`.
Rational read_numeric_literal(std::string_view text, SourceSpan span = SourceSpan{});

}  // namespace tovalix
