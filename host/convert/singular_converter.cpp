// Converter of Singular scripts into the host's script language.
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

// The part of a ring definition after its variable list:
// "\s*,\s*\w+\s*;" from p (the ordering and the semicolon). Returns the end of
// the match or npos. Every attempt that reaches the same closing parenthesis
// checks the same tail, so the last answer is remembered.
class OrderingTail {
 public:
  std::size_t operator()(string_view t, std::size_t p) {
    if (valid_ && p == from_) return answer_;
    valid_ = true;
    from_ = p;
    answer_ = npos;
    const std::size_t comma = scan::char_after_spaces(t, p, ',');
    if (comma == npos) return answer_;
    const std::size_t w = scan::skip_spaces(t, comma + 1);
    const std::size_t e = scan::skip_word(t, w);
    if (e == w) return answer_;
    const std::size_t semi = scan::char_after_spaces(t, e, ';');
    if (semi != npos) answer_ = semi + 1;
    return answer_;
  }

 private:
  bool valid_ = false;
  std::size_t from_ = 0;
  std::size_t answer_ = npos;
};

// "\bring\s+\w+\s*=\s*\d+\s*,\s*\(([^)]*)\)\s*,\s*\w+\s*;" -> "syms $1": a
// ring over a prime field or the rationals declares its variables.
void ring_definition(std::string& text) {
  const string_view t = text;
  scan::NextChar close(')');
  OrderingTail tail;
  scan::rewrite_matches(text, "syms $1", [&](std::size_t from, Match& m) {
    for (std::size_t s = scan::find_keyword(t, "ring", from); s != npos;
         s = scan::find_keyword(t, "ring", s + 1)) {
      const std::size_t a = scan::skip_spaces(t, s + 4);
      if (a == s + 4) continue;
      const std::size_t e = scan::skip_word(t, a);
      if (e == a) continue;
      const std::size_t eq = scan::char_after_spaces(t, e, '=');
      if (eq == npos) continue;
      const std::size_t d = scan::skip_spaces(t, eq + 1);
      const std::size_t de = scan::skip_digits(t, d);
      if (de == d) continue;
      const std::size_t comma = scan::char_after_spaces(t, de, ',');
      if (comma == npos) continue;
      const std::size_t open = scan::char_after_spaces(t, comma + 1, '(');
      if (open == npos) continue;
      const std::size_t c = close(t, open + 1);
      if (c == npos) continue;
      const std::size_t end = tail(t, c + 1);
      if (end == npos) continue;
      m.begin = s;
      m.end = end;
      m.groups[0] = t.substr(open + 1, c - open - 1);
      return true;
    }
    return false;
  });
}

constexpr WordRule kCommandWords[] = {
    {"std", "gb"},
    {"groebner", "gb"},
    {"primdecGTZ", "primaryDecomposition"},
    {"primdecSY", "primaryDecomposition"},
    {"assPrimes", "associatedPrimes"},
    {"minAssPrimes", "minimalPrimes"},
    {"equidim", "equidimensionalDecomposition"},
    {"slocus", "singularLocus"},
    {"jacob", "singularLocus"},
    {"tangentcone", "tangentCone"},
    {"hilb", "hilbertSeries"},
    {"mres", "res"},
    {"factorize", "factor"},
    {"mult", "degree"},
    {"vdim", "degree"},
    {"qring", "quotient"},
    {"ncols", "size"},
    {"print", "disp"},
    {"option", "% option"},
};

}  // namespace
}  // namespace tovalix

std::string singular_to_nuvalo_text(const std::string& script) {
  using namespace tovalix;
  std::string t = script;
  replace_all_in_place(t, "//", "%");
  ring_definition(t);
  replace_all_in_place(t, ":=", "=");
  scan::replace_declaration(t, "ideal", "$1 = {$2};");
  scan::replace_declaration(t, "module", "$1 = {$2};");
  scan::replace_declaration(t, "poly", "$1 = $2;");
  for (const WordRule& rule : kCommandWords) replace_word_in_place(t, rule.word, rule.replacement);
  return t;
}
