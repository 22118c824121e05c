// Match helpers and rule shapes shared by the script converters.
#include "host/convert/rule_shapes.h"

namespace tovalix::scan {

// Only run starts are compared, and only the start of kw is bounded, so "format" is found for
// "for"; callers reject it by requiring the blanks that must follow.
std::size_t find_keyword(std::string_view t, std::string_view kw, std::size_t from) {
  // The keyword begins with a word character, so with a boundary before it it
  // begins a run of word characters: only run starts are compared.
  for (std::size_t p = find_word_start(t, from); p != std::string_view::npos;
       p = find_word_start(t, skip_word(t, p))) {
    if (has_at(t, p, kw)) return p;
  }
  return std::string_view::npos;
}

bool take_to_semicolon(std::string_view t, std::size_t space_begin, std::size_t space_end,
                       std::size_t min_space, NextChar& semicolon, std::string_view& group,
                       std::size_t& end) {
  // The semicolon is looked for from the end of the blanks; if there is none, no match can succeed
  // from here.
  const std::size_t c = semicolon(t, space_end);
  if (c == std::string_view::npos) return false;
  if (c > space_end) {
    group = t.substr(space_end, c - space_end);
  } else if (space_end - space_begin > min_space) {
    group = t.substr(space_end - 1, 1);
  } else {
    return false;
  }
  end = c + 1;
  return true;
}

void replace_keyword_operand(std::string& text, std::string_view keyword, std::string_view format) {
  const std::string_view t(text);
  rewrite_matches(text, format, [&](std::size_t from, Match& m) {
    for (std::size_t s = find_keyword(t, keyword, from); s != std::string_view::npos;
         s = find_keyword(t, keyword, s + 1)) {
      const std::size_t a = s + keyword.size();
      const std::size_t b = skip_spaces(t, a);
      // At least one blank, then an identifier start; otherwise the search moves on to the next
      // occurrence of the keyword.
      if (b == a || b == t.size() || !is_ident_start(t[b])) continue;
      // skip_word takes the whole run, so the closing boundary always holds and the identifier is
      // never cut short.
      const std::size_t e = skip_word(t, b);
      m.begin = s;
      m.end = e;
      m.groups[0] = t.substr(b, e - b);
      return true;
    }
    return false;
  });
}

void replace_declaration(std::string& text, std::string_view keyword, std::string_view format) {
  const std::string_view t(text);
  NextChar semicolon(';');
  rewrite_matches(text, format, [&](std::size_t from, Match& m) {
    for (std::size_t s = find_keyword(t, keyword, from); s != std::string_view::npos;
         s = find_keyword(t, keyword, s + 1)) {
      const std::size_t a = s + keyword.size();
      const std::size_t b = skip_spaces(t, a);
      if (b == a) continue;
      const std::size_t e = skip_word(t, b);
      if (e == b) continue;
      const std::size_t q = char_after_spaces(t, e, '=');
      if (q == std::string_view::npos) continue;
      const std::size_t r = skip_spaces(t, q + 1);
      std::string_view value;
      std::size_t end = 0;
      // min_space is 0 because the blanks after '=' may be empty: "x = ;" still matches with group
      // " ", but "x =;" does not.
      if (!take_to_semicolon(t, q + 1, r, 0, semicolon, value, end)) continue;
      m.begin = s;
      m.end = end;
      m.groups[0] = t.substr(b, e - b);
      m.groups[1] = value;
      return true;
    }
    return false;
  });
}

}  // namespace tovalix::scan
