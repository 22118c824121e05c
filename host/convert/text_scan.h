// Character classes, cached run scanners and the match-and-replace driver of the script converters.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tovalix::scan {

// The converters' rewrite rules are defined with the character classes of a
// regular expression in the "C" locale: a word character is a letter, a digit
// or the underscore; white space is blank, tab, line feed, vertical tab, form
// feed and carriage return. Bytes of 128 and above belong to no class.
enum CharClass : unsigned char {
  kWord = 1,
  kSpace = 2,
  kDigit = 4,
  kIdentStart = 8,  // a letter or the underscore
};

constexpr std::array<unsigned char, 256> make_class_table() {
  std::array<unsigned char, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = kWord | kIdentStart;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = kWord | kIdentStart;
  for (int c = '0'; c <= '9'; ++c) table[c] = kWord | kDigit;
  table['_'] = kWord | kIdentStart;
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = kSpace;
  return table;
}
inline constexpr std::array<unsigned char, 256> kClassTable = make_class_table();

inline bool has_class(char c, CharClass k) {
  return (kClassTable[static_cast<unsigned char>(c)] & k) != 0;
}
inline bool is_word(char c) { return has_class(c, kWord); }
inline bool is_space(char c) { return has_class(c, kSpace); }
inline bool is_digit(char c) { return has_class(c, kDigit); }
inline bool is_ident_start(char c) { return has_class(c, kIdentStart); }

// Whether a word boundary lies before position p: exactly one of the
// characters on either side is a word character (outside the text counts as
// not a word character).
inline bool at_word_boundary(std::string_view t, std::size_t p) {
  const bool left = p > 0 && is_word(t[p - 1]);
  const bool right = p < t.size() && is_word(t[p]);
  return left != right;
}

// Whether the literal lit stands at position p.
inline bool has_at(std::string_view t, std::size_t p, std::string_view lit) {
  return p <= t.size() && t.size() - p >= lit.size() && t.compare(p, lit.size(), lit) == 0;
}

// End of the run of characters satisfying pred that starts at p.
template <class Pred>
std::size_t skip_run(std::string_view t, std::size_t p, Pred pred) {
  while (p < t.size() && pred(t[p])) ++p;
  return p;
}
inline std::size_t skip_word(std::string_view t, std::size_t p) { return skip_run(t, p, is_word); }
inline std::size_t skip_spaces(std::string_view t, std::size_t p) {
  return skip_run(t, p, is_space);
}
inline std::size_t skip_digits(std::string_view t, std::size_t p) {
  return skip_run(t, p, is_digit);
}

// Position of c after optional white space from p, or npos.
inline std::size_t char_after_spaces(std::string_view t, std::size_t p, char c) {
  p = skip_spaces(t, p);
  return p < t.size() && t[p] == c ? p : std::string_view::npos;
}

// First position at or after from that begins a run of word characters (a
// word character with none before it), or npos.
inline std::size_t find_word_start(std::string_view t, std::size_t from) {
  std::size_t p = from;
  if (p > 0 && p < t.size() && is_word(t[p - 1])) p = skip_word(t, p);
  p = skip_run(t, p, [](char c) { return !is_word(c); });
  return p < t.size() ? p : std::string_view::npos;
}

// First position at or after p holding the character c (npos when none).
// The last answer is remembered: a query from any position between the last
// query and its answer has the same answer, so a left-to-right sequence of
// match attempts that all look for the same closing character costs linear
// time in total instead of one scan per attempt.
class NextChar {
 public:
  explicit NextChar(char c) : c_(c) {}
  std::size_t operator()(std::string_view t, std::size_t p) {
    if (valid_ && p >= from_ && (answer_ == std::string_view::npos || p <= answer_)) return answer_;
    valid_ = true;
    from_ = p;
    answer_ = p >= t.size() ? std::string_view::npos : t.find(c_, p);
    return answer_;
  }

 private:
  char c_;
  bool valid_ = false;
  std::size_t from_ = 0;
  std::size_t answer_ = 0;
};

// End of the white-space run starting at p, remembering the last run found
// for the same reason as NextChar.
class SpaceRun {
 public:
  std::size_t operator()(std::string_view t, std::size_t p) {
    if (valid_ && p >= from_ && p <= answer_) return answer_;
    valid_ = true;
    from_ = p;
    answer_ = skip_spaces(t, p);
    return answer_;
  }

 private:
  bool valid_ = false;
  std::size_t from_ = 0;
  std::size_t answer_ = 0;
};

// One match of a rule: the matched range [begin, end) and up to three groups.
struct Match {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::array<std::string_view, 3> groups{};
};

// Appends the replacement format to out: "$1" to "$3" insert the groups, every
// other character is copied.
void append_format(std::string& out, std::string_view format, const Match& m);

// Rewrites text, replacing every match that find reports, from left to
// right, by what emit(out, match) appends; the text between matches is
// copied. find(from, match) reports the leftmost match starting at or after
// from, or returns false. After an empty match one character is copied before
// the search goes on, so the loop always advances. The text is left as it is
// (not copied) when nothing matches.
template <class Find, class Emit>
void rewrite_matches_with(std::string& text, Find&& find, Emit&& emit) {
  std::string out;
  Match m;
  std::size_t pos = 0;
  bool any = false;
  while (pos <= text.size() && find(pos, m)) {
    if (!any) out.reserve(text.size() + text.size() / 8);
    any = true;
    out.append(text, pos, m.begin - pos);
    emit(out, m);
    pos = m.end;
    if (m.end == m.begin) {
      if (pos < text.size()) out.push_back(text[pos]);
      ++pos;
    }
  }
  if (!any) return;
  if (pos < text.size()) out.append(text, pos, std::string::npos);
  text.swap(out);
}

// The same with a replacement format (see append_format).
template <class Find>
void rewrite_matches(std::string& text, std::string_view format, Find&& find) {
  rewrite_matches_with(
      text, find, [format](std::string& out, const Match& m) { append_format(out, format, m); });
}

}  // namespace tovalix::scan
