// Converter of Magma scripts into the host's script language.
#include <string>
#include <string_view>

#include "host/convert/rule_shapes.h"
#include "host/convert/script_converters.h"
#include "host/convert/text_replace.h"
#include "host/convert/text_scan.h"

namespace tovalix {
namespace {

using scan::Match;
using scan::WordRule;
using std::string_view;
using scan::npos;

// "\[(\w+)\.\.(\w+)\s+by\s+(\w+)\]" -> "$1:$3:$2" when stepped,
// "\[(\w+)\.\.(\w+)\]" -> "$1:$2" when not: ranges written with "..".
void ranges(std::string& text, bool stepped) {
  const string_view t = text;
  scan::rewrite_matches(text, stepped ? "$1:$3:$2" : "$1:$2", [&](std::size_t from, Match& m) {
    for (std::size_t s = t.find('[', from); s != npos; s = t.find('[', s + 1)) {
      const std::size_t a = scan::skip_word(t, s + 1);
      if (a == s + 1 || !scan::has_at(t, a, "..")) continue;
      const std::size_t b = scan::skip_word(t, a + 2);
      if (b == a + 2) continue;
      std::size_t close = b;
      if (stepped) {
        const std::size_t by = scan::skip_spaces(t, b);
        if (by == b || !scan::has_at(t, by, "by")) continue;
        const std::size_t c = scan::skip_spaces(t, by + 2);
        if (c == by + 2) continue;
        close = scan::skip_word(t, c);
        if (close == c) continue;
        m.groups[2] = t.substr(c, close - c);
      }
      if (close == t.size() || t[close] != ']') continue;
      m.begin = s;
      m.end = close + 1;
      m.groups[0] = t.substr(s + 1, a - s - 1);
      m.groups[1] = t.substr(a + 2, b - a - 2);
      return true;
    }
    return false;
  });
}

// "\bfor\s+([A-Za-z_]\w*)\s+in\b" -> "for $1 =": the loop header
// "for i in" becomes "for i =".
void for_in(std::string& text) {
  const string_view t = text;
  scan::rewrite_matches(text, "for $1 =", [&](std::size_t from, Match& m) {
    for (std::size_t s = scan::find_keyword(t, "for", from); s != npos;
         s = scan::find_keyword(t, "for", s + 1)) {
      const std::size_t b = scan::skip_spaces(t, s + 3);
      if (b == s + 3 || b == t.size() || !scan::is_ident_start(t[b])) continue;
      const std::size_t e = scan::skip_word(t, b);
      const std::size_t i = scan::skip_spaces(t, e);
      if (i == e || !scan::has_at(t, i, "in") || !scan::at_word_boundary(t, i + 2)) continue;
      m.begin = s;
      m.end = i + 2;
      m.groups[0] = t.substr(b, e - b);
      return true;
    }
    return false;
  });
}

// "\buntil\s+([^;]+);" -> "if $1, break, end, end": the end of a repeat loop
// becomes a conditional break that also closes the loop.
void until_clause(std::string& text) {
  const string_view t = text;
  scan::NextChar semicolon(';');
  scan::rewrite_matches(text, "if $1, break, end, end", [&](std::size_t from, Match& m) {
    for (std::size_t s = scan::find_keyword(t, "until", from); s != npos;
         s = scan::find_keyword(t, "until", s + 1)) {
      const std::size_t a = s + 5;
      const std::size_t b = scan::skip_spaces(t, a);
      if (b == a) continue;
      string_view condition;
      std::size_t end = 0;
      if (!scan::take_to_semicolon(t, a, b, 1, semicolon, condition, end)) continue;
      m.begin = s;
      m.end = end;
      m.groups[0] = condition;
      return true;
    }
    return false;
  });
}

// "(\w+)\s+OP\s+(\w+)" -> format: the infix operators div and mod between two
// words. A match may begin anywhere in a run of word characters; when it fails
// at some position of a run it fails at every later one of the same run,
// because the rest of the pattern sees the same text after the run.
void infix_operator(std::string& text, string_view op, string_view format) {
  const string_view t = text;
  scan::rewrite_matches(text, format, [&](std::size_t from, Match& m) {
    std::size_t s = from;
    while (s < t.size()) {
      if (!scan::is_word(t[s])) {
        ++s;
        continue;
      }
      const std::size_t e = scan::skip_word(t, s);
      const std::size_t o = scan::skip_spaces(t, e);
      const std::size_t b = scan::skip_spaces(t, o + op.size());
      if (o > e && scan::has_at(t, o, op) && b > o + op.size()) {
        const std::size_t r = scan::skip_word(t, b);
        if (r > b) {
          m.begin = s;
          m.end = r;
          m.groups[0] = t.substr(s, e - s);
          m.groups[1] = t.substr(b, r - b);
          return true;
        }
      }
      s = e;
    }
    return false;
  });
}

constexpr WordRule kOperatorWords[] = {
    {"eq", "=="},  {"ne", "~="}, {"le", "<="}, {"ge", ">="},       {"lt", "<"},  {"gt", ">"},
    {"and", "&&"}, {"or", "||"}, {"not", "~"}, {"elif", "elseif"}, {"then", ""},
};
constexpr const char* kBlockEnds[] = {
    "end for", "end while", "end if", "end function", "end procedure", "end try", "end catch",
};

}  // namespace
}  // namespace tovalix

std::string magma_to_nuvalo_text(const std::string& script) {
  using namespace tovalix;
  std::string t = script;
  replace_all_in_place(t, ":=", "=");
  replace_all_in_place(t, "//", "%");
  ranges(t, true);
  ranges(t, false);
  for_in(t);
  for (const WordRule& rule : kOperatorWords) replace_word_in_place(t, rule.word, rule.replacement);
  for (const char* block_end : kBlockEnds) replace_all_in_place(t, block_end, "end");
  replace_word_in_place(t, "do", "");
  scan::replace_keyword_operand(t, "function", "function result = $1");
  replace_word_in_place(t, "procedure", "function");
  replace_word_in_place(t, "repeat", "while true");
  until_clause(t);
  infix_operator(t, "div", "floor($1 / $2)");
  infix_operator(t, "mod", "mod($1, $2)");
  replace_word_in_place(t, "print", "disp");
  replace_word_in_place(t, "printf", "fprintf");
  return t;
}
