// Match helpers and rule shapes shared by the script converters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/convert/text_scan.h"

namespace tovalix::scan {

// "Not found", as std::string_view says it.
inline constexpr std::size_t npos = std::string_view::npos;

// A whole word and the text that replaces it (empty: the word goes).
struct WordRule {
  const char* word;
  const char* replacement;
};

// First position at or after from where kw stands with a word boundary before
// it (kw begins with a word character), or npos.
std::size_t find_keyword(std::string_view t, std::string_view kw, std::size_t from);

// The tail "([^;]+);" after a greedy white-space run [space_begin, space_end)
// that needs at least min_space characters: the group runs from the end of
// the blanks to the next semicolon; when the semicolon follows the blanks at
// once, the run gives back its last blank to the group if it can spare one.
// On success sets group and end (just past the semicolon).
bool take_to_semicolon(std::string_view t, std::size_t space_begin, std::size_t space_end,
                       std::size_t min_space, NextChar& semicolon, std::string_view& group,
                       std::size_t& end);

// The rule shapes rewrite the text in place.

// "\bKW\s+([A-Za-z_]\w*)\b" replaced by format: a keyword, blanks and an
// identifier, the whole identifier being group 1.
void replace_keyword_operand(std::string& text, std::string_view keyword, std::string_view format);

// "\bKW\s+(\w+)\s*=\s*([^;]+);" replaced by format: a typed declaration with
// its name as group 1 and everything up to the next semicolon as group 2.
void replace_declaration(std::string& text, std::string_view keyword, std::string_view format);

}  // namespace tovalix::scan
