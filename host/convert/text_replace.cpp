// Plain-text and whole-word replacement of every occurrence in a text.
#include "host/convert/text_replace.h"

#include <string_view>

#include "host/convert/text_scan.h"

namespace tovalix {

void replace_all_in_place(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  std::size_t hit = text.find(from);
  if (hit == std::string::npos) return;
  // Building a new text instead of replacing in place keeps many hits linear;
  // continuing after the replaced occurrence in the original is the same as
  // continuing after the inserted text in the changed one.
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (hit != std::string::npos) {
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
    hit = text.find(from, pos);
  }
  out.append(text, pos, std::string::npos);
  text.swap(out);
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  replace_all_in_place(text, from, to);
  return text;
}

namespace {

bool all_word_characters(std::string_view word) {
  for (char c : word) {
    if (!scan::is_word(c)) return false;
  }
  return true;
}

// Next occurrence of word at or after from with a boundary on both sides.
bool find_whole_word(std::string_view t, std::string_view word, bool word_only, std::size_t from,
                     scan::Match& m) {
  if (word.empty()) {
    for (std::size_t p = from; p <= t.size(); ++p) {
      if (scan::at_word_boundary(t, p)) {
        m.begin = m.end = p;
        return true;
      }
    }
    return false;
  }
  if (word_only) {
    // A word of word characters with a boundary on both sides is a whole run
    // of word characters, so runs are compared instead of searching for the
    // word at every position.
    for (std::size_t s = scan::find_word_start(t, from); s != std::string_view::npos;) {
      const std::size_t e = scan::skip_word(t, s);
      if (e - s == word.size() && t.compare(s, word.size(), word) == 0) {
        m.begin = s;
        m.end = e;
        return true;
      }
      s = scan::find_word_start(t, e);
    }
    return false;
  }
  for (std::size_t p = t.find(word, from); p != std::string_view::npos; p = t.find(word, p + 1)) {
    if (scan::at_word_boundary(t, p) && scan::at_word_boundary(t, p + word.size())) {
      m.begin = p;
      m.end = p + word.size();
      return true;
    }
  }
  return false;
}

}  // namespace

void replace_word_in_place(std::string& text, const std::string& word,
                           const std::string& replacement) {
  const std::string_view t = text;
  const bool word_only = all_word_characters(word);
  scan::rewrite_matches_with(
      text,
      [&](std::size_t from, scan::Match& m) {
        return find_whole_word(t, word, word_only, from, m);
      },
      [&](std::string& out, const scan::Match&) { out += replacement; });
}

std::string replace_word(const std::string& text, const std::string& word,
                         const std::string& replacement) {
  std::string out = text;
  replace_word_in_place(out, word, replacement);
  return out;
}

}  // namespace tovalix
