// Matrix literals as text: the rows of entry texts of [a, b; c, d], [[a, b], [c, d]] or a lone entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text_trim.h"

namespace tovalix {

// The pieces of text between the separators that stand outside every pair of
// parentheses and brackets; the last piece is kept even when empty, so an
// empty text gives one empty piece.
std::vector<std::string> split_top_level(std::string_view text, char sep);

// The rows of entry texts (trimmed, never empty) of a matrix literal:
//   [a, b; c, d]        rows cut at the top-level semicolons, entries at commas;
//   [[a, b], [c, d]]    rows the bracketed pieces between top-level commas;
//   a                   a text without outer brackets is the 1 x 1 matrix [a]
//                       (the host hands a 1 x 1 concatenation over as its entry).
// Empty entries and rows are dropped ([1,,2] is one row of two entries, [1, 2;]
// one row). Error 101 "empty matrix" when no entry remains, and Error 101
// "rows of unequal length (r entries in row 1, s in row k)" when the rows differ.
std::vector<std::vector<std::string>> parse_matrix_text(std::string_view text);

}  // namespace tovalix
