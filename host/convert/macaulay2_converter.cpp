// Converter of Macaulay2 scripts into the host's script language.
#include <string>
#include <string_view>

#include "host/convert/rule_shapes.h"
#include "host/convert/script_converters.h"
#include "host/convert/text_replace.h"
#include "host/convert/text_scan.h"

namespace tovalix {
namespace {

using scan::Match;
using std::string_view;
using scan::npos;

// "^\s*--\s?" -> "%": only a comment at the very start of the script, with the
// white space before it and at most one blank after it. A line break after
// the hyphens is kept: taking it would pull the next line into the comment
// and silently disable the code on it.
void leading_comment(std::string& text) {
  const string_view t = text;
  const std::size_t p = scan::skip_spaces(t, 0);
  if (!scan::has_at(t, p, "--")) return;
  std::size_t end = p + 2;
  if (end < t.size() && scan::is_space(t[end]) && t[end] != '\n' && t[end] != '\r') ++end;
  text.replace(0, end, "%");
}

// The coefficient ring of a ring definition "R = <ring>[vars];".
enum class RingKind {
  AnyWord,     // "\w+": any single word (QQ, ZZ, a previously defined ring)
  Integers,    // "ZZ"
  PrimeField,  // "ZZ/(\d+)": the quotient ring ZZ/p
};

// "\b(\w+)\s*=\s*<ring>\[([^\]]*)\]\s*;" -> "syms $N" with N the group of
// the variable list.
void ring_definition(std::string& text, RingKind kind) {
  const string_view t = text;
  scan::NextChar close(']');
  scan::SpaceRun after_close;
  const std::size_t vars_group = kind == RingKind::PrimeField ? 3 : 2;
  const std::string format = "syms $" + std::to_string(vars_group);
  scan::rewrite_matches(text, format, [&](std::size_t from, Match& m) {
    for (std::size_t s = scan::find_word_start(t, from); s != npos;
         s = scan::find_word_start(t, s + 1)) {
      const std::size_t e = scan::skip_word(t, s);
      const std::size_t q = scan::char_after_spaces(t, e, '=');
      if (q == npos) continue;
      std::size_t r = scan::skip_spaces(t, q + 1);
      string_view modulus;
      if (kind == RingKind::AnyWord) {
        const std::size_t w = scan::skip_word(t, r);
        if (w == r) continue;
        r = w;
      } else if (kind == RingKind::Integers) {
        if (!scan::has_at(t, r, "ZZ")) continue;
        r += 2;
      } else {
        if (!scan::has_at(t, r, "ZZ/")) continue;
        const std::size_t d = scan::skip_digits(t, r + 3);
        if (d == r + 3) continue;
        modulus = t.substr(r + 3, d - r - 3);
        r = d;
      }
      if (r == t.size() || t[r] != '[') continue;
      const std::size_t c = close(t, r + 1);
      if (c == npos) continue;
      const std::size_t semi = after_close(t, c + 1);
      if (semi == t.size() || t[semi] != ';') continue;
      m.begin = s;
      m.end = semi + 1;
      m.groups[0] = t.substr(s, e - s);
      m.groups[vars_group - 1] = t.substr(r + 1, c - r - 1);
      if (kind == RingKind::PrimeField) m.groups[1] = modulus;
      return true;
    }
    return false;
  });
}

// From position p: "\s*ideal\s*\(([^)]*)\)\s*;". On success sets the
// generators and the end of the match.
bool ideal_call(string_view t, std::size_t p, scan::NextChar& close, scan::SpaceRun& after_close,
                string_view& generators, std::size_t& end) {
  p = scan::skip_spaces(t, p);
  if (!scan::has_at(t, p, "ideal")) return false;
  p = scan::char_after_spaces(t, p + 5, '(');
  if (p == npos) return false;
  const std::size_t c = close(t, p + 1);
  if (c == npos) return false;
  const std::size_t semi = after_close(t, c + 1);
  if (semi == t.size() || t[semi] != ';') return false;
  generators = t.substr(p + 1, c - p - 1);
  end = semi + 1;
  return true;
}

// "\bideal\s+(\w+)\s*=\s*ideal\s*\(([^)]*)\)\s*;" -> "$1 = {$2};" when
// typed, "\b(\w+)\s*=\s*ideal\s*\(([^)]*)\)\s*;" -> "$1 = {$2};" when not.
void ideal_definition(std::string& text, bool typed) {
  const string_view t = text;
  scan::NextChar close(')');
  scan::SpaceRun after_close;
  scan::rewrite_matches(text, "$1 = {$2};", [&](std::size_t from, Match& m) {
    std::size_t s = typed ? scan::find_keyword(t, "ideal", from) : scan::find_word_start(t, from);
    for (; s != npos;
         s = typed ? scan::find_keyword(t, "ideal", s + 1) : scan::find_word_start(t, s + 1)) {
      std::size_t b = s;
      if (typed) {
        b = scan::skip_spaces(t, s + 5);
        if (b == s + 5) continue;
      }
      const std::size_t e = scan::skip_word(t, b);
      if (e == b) continue;
      const std::size_t q = scan::char_after_spaces(t, e, '=');
      if (q == npos) continue;
      string_view generators;
      std::size_t end = 0;
      if (!ideal_call(t, q + 1, close, after_close, generators, end)) continue;
      m.begin = s;
      m.end = end;
      m.groups[0] = t.substr(b, e - b);
      m.groups[1] = generators;
      return true;
    }
    return false;
  });
}

// "^(\s*):\s*([^;]+);" -> "disp($2)": a script that begins with ":" and a
// statement displays that statement.
void leading_display_statement(std::string& text) {
  const string_view t = text;
  const std::size_t k = scan::skip_spaces(t, 0);
  if (k == t.size() || t[k] != ':') return;
  const std::size_t m = scan::skip_spaces(t, k + 1);
  scan::NextChar semicolon(';');
  string_view statement;
  std::size_t end = 0;
  if (!scan::take_to_semicolon(t, k + 1, m, 0, semicolon, statement, end)) return;
  std::string out = "disp(";
  out += statement;
  out += ')';
  out.append(text, end, std::string::npos);
  text.swap(out);
}

// "^(\s*)([A-Za-z_]\w*)\s*$" -> "disp($2)": a script that is one identifier
// with white space around it displays it.
void lone_identifier(std::string& text) {
  const string_view t = text;
  const std::size_t b = scan::skip_spaces(t, 0);
  if (b == t.size() || !scan::is_ident_start(t[b])) return;
  const std::size_t e = scan::skip_word(t, b);
  if (scan::skip_spaces(t, e) != t.size()) return;
  text = "disp(" + text.substr(b, e - b) + ")";
}

// Commands written "name I" in Macaulay2 and called "call({I})" in the host,
// in the order they are rewritten.
struct CommandRule {
  const char* keyword;
  const char* format;
};
constexpr CommandRule kCommandsBeforeCotangent[] = {
    {"gb", "gb({$1})"},
    {"dim", "dim({$1})"},
    {"degree", "degree({$1})"},
    {"codim", "codim({$1})"},
    {"depth", "depth({$1})"},
    {"pdim", "pdim({$1})"},
    {"regularity", "regularity({$1})"},
    {"betti", "betti({$1})"},
    {"radical", "radical({$1})"},
    {"associatedPrimes", "associatedPrimes({$1})"},
    {"minimalPrimes", "minimalPrimes({$1})"},
    {"primaryDecomposition", "primaryDecomposition({$1})"},
};
constexpr CommandRule kCommandsAfterCotangent[] = {
    {"tangentCone", "tangentCone({$1})"},
    {"singularLocus", "singularLocus({$1})"},
    {"hilbertSeries", "hilbertSeries({$1})"},
    {"koszul", "koszul({$1})"},
    {"resolution", "res({$1})"},
    {"res", "res({$1})"},
};

}  // namespace
}  // namespace tovalix

std::string macaulay2_to_nuvalo_text(const std::string& script) {
  using namespace tovalix;
  std::string t = script;
  leading_comment(t);
  replace_all_in_place(t, "\n--", "\n%");
  ring_definition(t, RingKind::AnyWord);
  ring_definition(t, RingKind::Integers);
  ring_definition(t, RingKind::PrimeField);
  ideal_definition(t, true);
  ideal_definition(t, false);
  for (const CommandRule& rule : kCommandsBeforeCotangent)
    scan::replace_keyword_operand(t, rule.keyword, rule.format);
  replace_word_in_place(t, "exactCotangentSequence", "% exactCotangentSequence");
  for (const CommandRule& rule : kCommandsAfterCotangent)
    scan::replace_keyword_operand(t, rule.keyword, rule.format);
  leading_display_statement(t);
  lone_identifier(t);
  return t;
}
