// Compares the converters with a straightforward regular-expression rendering of their rules on
// short random scripts.
//
// The converters' rules are defined as ECMAScript regular-expression
// replacements. The library implements each with a scanner of its own (the
// standard library's engine recurses once per character and overflows the
// stack on long scripts); here the same rules are run through std::regex on
// inputs short enough for it, and both must agree byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "host/convert/script_converters.h"
#include "host/convert/text_replace.h"

namespace {

// Text replaces a literal string, and Word does the same only where \b holds on both sides. Regex
// runs an ECMAScript pattern whose replacement may use $1, $2 and so on.
enum class Kind { Text, Word, Regex };

// The pointers must stay valid until compile has copied them. This matters for macaulay2_rules,
// whose generated strings live in a static vector.
struct Rule {
  Kind kind;
  const char* from;
  const char* to;
};

// A rule ready to run: regular expressions are compiled once.
struct CompiledRule {
  Kind kind;
  std::string from;
  std::string to;
  // Left empty for Text and Word rules, which never read it.
  std::regex pattern;
};

// Copies each rule's strings into owned std::string and builds each std::regex once, so every
// random script below reuses them. An invalid pattern throws std::regex_error and fails the test.
std::vector<CompiledRule> compile(const std::vector<Rule>& rules) {
  std::vector<CompiledRule> out;
  for (const Rule& r : rules) {
    std::regex pattern;
    if (r.kind == Kind::Regex) pattern = std::regex(r.from);
    out.push_back({r.kind, r.from, r.to, pattern});
  }
  return out;
}

// Puts a backslash before each character that ECMAScript syntax treats as special, so the word is
// matched literally: "a+b" becomes "a\+b". Every other character passes unchanged.
std::string escape_for_regex(const std::string& word) {
  static const std::string special = R"(\^$.|?*+()[]{}/)";
  std::string out;
  for (char c : word) {
    if (special.find(c) != std::string::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Each search restarts just after the inserted replacement, so inserted text is never searched
// again and matches never overlap. For example, "aaa" with "a" replaced by "ab" finds offsets 0, 2
// and 4 and gives "ababab".
std::string reference_text_replace(const std::string& text, const std::string& from,
                                   const std::string& to) {
  std::string out = text;
  std::size_t p = out.find(from);
  while (p != std::string::npos) {
    out.replace(p, from.size(), to);
    p = out.find(from, p + to.size());
  }
  return out;
}

// The replacement goes through regex_replace as a format string, so a "$" in it is read as a group
// reference or an escape.
std::string reference_word_replace(const std::string& text, const std::string& word,
                                   const std::string& to) {
  return std::regex_replace(text, std::regex("\\b" + escape_for_regex(word) + "\\b"), to);
}

// The rules run in their listed order, each on the whole output of the one before. A later rule
// can therefore match text that an earlier one produced, and it no longer sees text that an
// earlier one removed.
std::string run_rules(const std::vector<CompiledRule>& rules, std::string text) {
  for (const CompiledRule& r : rules) {
    switch (r.kind) {
      case Kind::Text:
        text = reference_text_replace(text, r.from, r.to);
        break;
      case Kind::Word:
        text = reference_word_replace(text, r.from, r.to);
        break;
      case Kind::Regex:
        text = std::regex_replace(text, r.pattern, r.to);
        break;
    }
  }
  return text;
}

// Order counts here. The rule for "ideal J = ideal(...)" must come before the one without the
// keyword; otherwise (\w+) would bind J and leave "ideal J = {x, y};". The leading comment rule
// swallows white space before the hyphens, but its optional blank excludes line breaks.
std::vector<Rule> macaulay2_rules() {
  std::vector<Rule> rules = {
      // The blank after a leading "--" is never a line break.
      {Kind::Regex, R"(^\s*--[ \t\v\f]?)", "%"},
      {Kind::Text, "\n--", "\n%"},
      {Kind::Regex, R"(\b(\w+)\s*=\s*\w+\[([^\]]*)\]\s*;)", "syms $2"},
      {Kind::Regex, R"(\b(\w+)\s*=\s*ZZ\[([^\]]*)\]\s*;)", "syms $2"},
      {Kind::Regex, R"(\b(\w+)\s*=\s*ZZ/(\d+)\[([^\]]*)\]\s*;)", "syms $3"},
      {Kind::Regex, R"(\bideal\s+(\w+)\s*=\s*ideal\s*\(([^)]*)\)\s*;)", "$1 = {$2};"},
      {Kind::Regex, R"(\b(\w+)\s*=\s*ideal\s*\(([^)]*)\)\s*;)", "$1 = {$2};"},
  };
  // Each keyword is paired with the call it becomes. A null call marks the keyword that is turned
  // into a comment instead of a call.
  static const std::vector<std::pair<const char*, const char*>> commands = {
      {"gb", "gb"},
      {"dim", "dim"},
      {"degree", "degree"},
      {"codim", "codim"},
      {"depth", "depth"},
      {"pdim", "pdim"},
      {"regularity", "regularity"},
      {"betti", "betti"},
      {"radical", "radical"},
      {"associatedPrimes", "associatedPrimes"},
      {"minimalPrimes", "minimalPrimes"},
      {"primaryDecomposition", "primaryDecomposition"},
      {"exactCotangentSequence", nullptr},
      {"tangentCone", "tangentCone"},
      {"singularLocus", "singularLocus"},
      {"hilbertSeries", "hilbertSeries"},
      {"koszul", "koszul"},
      {"resolution", "res"},
      {"res", "res"},
  };
  // Rules hold raw pointers, so the generated strings must outlive this function. Reserving room
  // for two strings per command means push_back never reallocates; a reallocation could move the
  // strings and leave earlier c_str() pointers dangling. Because storage is cleared on each call,
  // a result must be compiled before the next call.
  static std::vector<std::string> storage;
  storage.clear();
  storage.reserve(2 * commands.size());
  // Each command gets the pattern of keyword, white space and an identifier starting with a letter
  // or underscore, and the replacement call({$1}). For example, "resolution  M_1" becomes
  // "res({M_1})".
  for (const auto& [keyword, call] : commands) {
    if (call == nullptr) {
      rules.push_back({Kind::Regex, R"(\bexactCotangentSequence\b)", "% exactCotangentSequence"});
      continue;
    }
    storage.push_back(std::string("\\b") + keyword + R"(\s+([A-Za-z_]\w*)\b)");
    const char* pattern = storage.back().c_str();
    storage.push_back(std::string(call) + "({$1})");
    rules.push_back({Kind::Regex, pattern, storage.back().c_str()});
  }
  // Without the multiline flag, ^ matches only at the start of the whole script, so only a leading
  // statement is displayed. Text after its semicolon is kept, so ": x + y;" followed by "z" on the
  // next line gives "disp(x + y)" followed by "z".
  rules.push_back({Kind::Regex, R"(^(\s*):\s*([^;]+);)", "disp($2)"});
  // Both anchors span the whole script, so this rule fires only when the script is a single
  // identifier with optional white space around it.
  rules.push_back({Kind::Regex, R"(^(\s*)([A-Za-z_]\w*)\s*$)", "disp($2)"});
  return rules;
}

// Each "end ..." rule matches exactly one blank, so "end  for" stays. The function rule runs
// before procedure is renamed, so procedures never gain "result =". div runs before mod, so in "n
// div 2 mod 3" the mod rule finds ")" before its blank, which is not a word character, and does
// nothing.
std::vector<Rule> magma_rules() {
  return {
      {Kind::Text, ":=", "="},
      {Kind::Text, "//", "%"},
      {Kind::Regex, R"(\[(\w+)\.\.(\w+)\s+by\s+(\w+)\])", "$1:$3:$2"},
      {Kind::Regex, R"(\[(\w+)\.\.(\w+)\])", "$1:$2"},
      {Kind::Regex, R"(\bfor\s+([A-Za-z_]\w*)\s+in\b)", "for $1 ="},
      {Kind::Word, "eq", "=="},
      {Kind::Word, "ne", "~="},
      {Kind::Word, "le", "<="},
      {Kind::Word, "ge", ">="},
      {Kind::Word, "lt", "<"},
      {Kind::Word, "gt", ">"},
      {Kind::Word, "and", "&&"},
      {Kind::Word, "or", "||"},
      {Kind::Word, "not", "~"},
      {Kind::Word, "elif", "elseif"},
      {Kind::Word, "then", ""},
      {Kind::Text, "end for", "end"},
      {Kind::Text, "end while", "end"},
      {Kind::Text, "end if", "end"},
      {Kind::Text, "end function", "end"},
      {Kind::Text, "end procedure", "end"},
      {Kind::Text, "end try", "end"},
      {Kind::Text, "end catch", "end"},
      {Kind::Word, "do", ""},
      {Kind::Regex, R"(\bfunction\s+([A-Za-z_]\w*))", "function result = $1"},
      {Kind::Word, "procedure", "function"},
      {Kind::Word, "repeat", "while true"},
      {Kind::Regex, R"(\buntil\s+([^;]+);)", "if $1, break, end, end"},
      {Kind::Regex, R"((\w+)\s+div\s+(\w+))", "floor($1 / $2)"},
      {Kind::Regex, R"((\w+)\s+mod\s+(\w+))", "mod($1, $2)"},
      {Kind::Word, "print", "disp"},
      {Kind::Word, "printf", "fprintf"},
  };
}

// Comment markers are converted first. The ring rule accepts only a digit characteristic and a
// one-word ordering. The declaration rules capture everything up to the next semicolon, line
// breaks included, before command names are renamed as whole words.
std::vector<Rule> singular_rules() {
  return {
      {Kind::Text, "//", "%"},
      {Kind::Regex, R"(\bring\s+\w+\s*=\s*\d+\s*,\s*\(([^)]*)\)\s*,\s*\w+\s*;)", "syms $1"},
      {Kind::Text, ":=", "="},
      {Kind::Regex, R"(\bideal\s+(\w+)\s*=\s*([^;]+);)", "$1 = {$2};"},
      {Kind::Regex, R"(\bmodule\s+(\w+)\s*=\s*([^;]+);)", "$1 = {$2};"},
      {Kind::Regex, R"(\bpoly\s+(\w+)\s*=\s*([^;]+);)", "$1 = $2;"},
      {Kind::Word, "std", "gb"},
      {Kind::Word, "groebner", "gb"},
      {Kind::Word, "primdecGTZ", "primaryDecomposition"},
      {Kind::Word, "primdecSY", "primaryDecomposition"},
      {Kind::Word, "assPrimes", "associatedPrimes"},
      {Kind::Word, "minAssPrimes", "minimalPrimes"},
      {Kind::Word, "equidim", "equidimensionalDecomposition"},
      {Kind::Word, "slocus", "singularLocus"},
      {Kind::Word, "jacob", "singularLocus"},
      {Kind::Word, "tangentcone", "tangentCone"},
      {Kind::Word, "hilb", "hilbertSeries"},
      {Kind::Word, "mres", "res"},
      {Kind::Word, "factorize", "factor"},
      {Kind::Word, "mult", "degree"},
      {Kind::Word, "vdim", "degree"},
      {Kind::Word, "qring", "quotient"},
      {Kind::Word, "ncols", "size"},
      {Kind::Word, "print", "disp"},
      {Kind::Word, "option", "% option"},
  };
}

// Random scripts glued from tokens that touch the rules, their near misses
// and the characters their patterns stop at.
std::string random_script(std::mt19937& rng, const std::vector<std::string>& tokens) {
  // Each script has 0 to 16 tokens, so the empty script is among the inputs. The token list must
  // not be empty, since pick's upper bound is tokens.size() - 1.
  std::uniform_int_distribution<int> length(0, 16);
  std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
  std::string s;
  for (int i = length(rng); i > 0; --i) s += tokens[pick(rng)];
  return s;
}

// Separators, identifiers, digits and the delimiters that the patterns stop at. The repeated " "
// and ";" entries make those twice as likely to be drawn. The entry made of bytes above 127
// requires both sides to treat non-ASCII bytes alike.
const std::vector<std::string> kCommonTokens = {
    " ", " ", "  ", "\n", "\t", "\r\n", "x", "y1", "_a", "2", "101", "=",        ";",
    ";", ",", "(",  ")",  "[",  "]",    "{", ":",  "/",  "%", "-",   "\xc3\xa9", "I",
};

// Takes the list by value and appends the common tokens, so each test's own tokens come first and
// kCommonTokens stays unchanged.
std::vector<std::string> with_common(std::vector<std::string> tokens) {
  tokens.insert(tokens.end(), kCommonTokens.begin(), kCommonTokens.end());
  return tokens;
}

// With the fixed seeds below, every run draws the same scripts, so a failure repeats.
constexpr int kScriptsPerConverter = 2500;

// Some tokens are fragments that only form a construct when glued together, such as "R = QQ["
// followed by "x,y" and "]". Others are whole statements that should convert as they stand.
TEST(ConverterReference, Macaulay2AgreesWithRegexRules) {
  auto tokens = with_common({"--",
                             "-- ",
                             "R",
                             "QQ",
                             "ZZ",
                             "ZZ/",
                             "ZZ/7[",
                             "ideal",
                             "ideal ",
                             "gb",
                             "exactCotangentSequence",
                             "R = QQ[",
                             "R=ZZ[a]",
                             "R = ZZ/101[a,b] ;",
                             "S = QQ[x,y];",
                             "I = ideal(",
                             "ideal J = ideal(x, y);",
                             "I = ideal (x);",
                             "ideal J = ",
                             "x,y",
                             ": "});
  // Each command gets a trailing blank so that a following identifier token forms a command
  // application.
  for (const char* command :
       {"gb", "dim", "degree", "codim", "depth", "pdim", "regularity", "betti", "radical",
        "associatedPrimes", "minimalPrimes", "primaryDecomposition", "tangentCone", "singularLocus",
        "hilbertSeries", "koszul", "resolution", "res"}) {
    tokens.push_back(std::string(command) + " ");
  }
  const auto rules = compile(macaulay2_rules());
  std::mt19937 rng(11);
  for (int i = 0; i < kScriptsPerConverter; ++i) {
    const std::string script = random_script(rng, tokens);
    // ASSERT_EQ stops at the first disagreement and prints the script that caused it.
    ASSERT_EQ(macaulay2_to_nuvalo_text(script), run_rules(rules, script)) << "script: " << script;
  }
}

// Bare keywords, keywords with blanks around them, and "order", which begins with "or", test that
// word rules fire only at boundaries. "for" is listed twice, so it is drawn more often.
TEST(ConverterReference, MagmaAgreesWithRegexRules) {
  const auto tokens = with_common({":=",
                                   "//",
                                   "..",
                                   "by",
                                   " by ",
                                   "for ",
                                   "for",
                                   " in ",
                                   "in",
                                   "do",
                                   " do ",
                                   "eq",
                                   " ne ",
                                   "le",
                                   "ge",
                                   "lt",
                                   "gt",
                                   " and ",
                                   "or",
                                   "not ",
                                   "elif",
                                   "then",
                                   " then ",
                                   "end",
                                   "end ",
                                   "for",
                                   "while",
                                   "if",
                                   "function",
                                   "function ",
                                   "procedure",
                                   "try",
                                   "catch",
                                   "end for",
                                   "end if",
                                   "repeat",
                                   "until",
                                   "until ",
                                   " div ",
                                   "div",
                                   " mod ",
                                   "mod",
                                   "print",
                                   "printf",
                                   "order",
                                   "[1..n]",
                                   "[a..b by 2]",
                                   "for i in ",
                                   "for i in [1..n] do",
                                   "end while",
                                   "end function",
                                   "end procedure",
                                   "end try",
                                   "end catch",
                                   "until x;"});
  const auto rules = compile(magma_rules());
  std::mt19937 rng(12);
  for (int i = 0; i < kScriptsPerConverter; ++i) {
    const std::string script = random_script(rng, tokens);
    ASSERT_EQ(magma_to_nuvalo_text(script), run_rules(rules, script)) << "script: " << script;
  }
}

// Partial tokens such as "ring r = 0, (" and "), dp;" let whole declarations form by chance next
// to unclosed ones.
TEST(ConverterReference, SingularAgreesWithRegexRules) {
  const auto tokens = with_common({"//",
                                   "ring",
                                   "ring ",
                                   "r",
                                   "0",
                                   "32003",
                                   "dp",
                                   " dp",
                                   ":=",
                                   "ideal ",
                                   "ideal",
                                   "module ",
                                   "poly ",
                                   "poly",
                                   "std",
                                   "groebner",
                                   "primdecGTZ",
                                   "primdecSY",
                                   "assPrimes",
                                   "minAssPrimes",
                                   "equidim",
                                   "slocus",
                                   "jacob",
                                   "tangentcone",
                                   "hilb",
                                   "mres",
                                   "factorize",
                                   "mult",
                                   "vdim",
                                   "qring",
                                   "ncols",
                                   "print",
                                   "option",
                                   "ring r = 0, (",
                                   "), dp;",
                                   "ideal I = ",
                                   "module M = ",
                                   "poly p = ",
                                   "poly p =",
                                   "ring r = 0, (x,y), dp;",
                                   "ring R=7,(a),lp ;"});
  const auto rules = compile(singular_rules());
  std::mt19937 rng(13);
  for (int i = 0; i < kScriptsPerConverter; ++i) {
    const std::string script = random_script(rng, tokens);
    ASSERT_EQ(singular_to_nuvalo_text(script), run_rules(rules, script)) << "script: " << script;
  }
}

// replace_word inserts its replacement literally, while regex_replace reads "$$" as a single "$",
// so "<$>" and "<$$>" must give the same text. Some words begin or end with non-word characters,
// like ".a" and "(", where \b needs a word character on the far side. Indexing by i modulo 8 tests
// each word 375 times.
TEST(ConverterReference, ReplaceWordAgreesWithEscapedRegex) {
  const std::vector<std::string> tokens = {"a", "b", "_", "1", " ", ".", "+", "(", "\n", "ab"};
  const std::vector<std::string> words = {"a", "ab", "a.", ".a", "a+b", "(", "_1", "a b"};
  std::mt19937 rng(14);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = random_script(rng, tokens);
    const std::string& word = words[static_cast<std::size_t>(i) % words.size()];
    ASSERT_EQ(tovalix::replace_word(text, word, "<$>"), reference_word_replace(text, word, "<$$>"))
        << "text: " << text << " word: " << word;
  }
}

}  // namespace
