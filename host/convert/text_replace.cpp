// Plain-text and whole-word replacement of every occurrence in a text.
#include "host/convert/text_replace.h"

#include "host/convert/text_scan.h"

namespace tovalix {

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::size_t hit = text.find(from);
  if (hit == std::string::npos) return text;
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
  return out;
}

std::string replace_word(const std::string& text, const std::string& word,
                         const std::string& replacement) {
  const std::string_view t(text);
  return scan::replace_matches_with(
      text,
      [&](std::size_t from, scan::Match& m) {
    if (word.empty()) {
      for (std::size_t p = from; p <= t.size(); ++p) {
        if (scan::at_word_boundary(t, p)) {
          m.begin = m.end = p;
          return true;
        }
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
      },
      [&](std::string& out, const scan::Match&) { out += replacement; });
}

}  // namespace tovalix
