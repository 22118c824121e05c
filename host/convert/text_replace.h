// Plain-text and whole-word replacement of every occurrence in a text.
#pragma once

#include <string>

namespace tovalix {

// Replaces every occurrence of from by to, searching from the start; the
// search goes on right after each inserted text, so inserted text is never
// searched again ("aaa" with a -> ab gives "ababab"). An empty from leaves
// the text unchanged. Linear in the length of the text.
std::string replace_all(std::string text, const std::string& from, const std::string& to);

// Replaces every occurrence of word that has a word boundary on both sides by
// replacement: the word characters are letters, digits and the underscore, and
// a boundary lies between a word character and a non-word character (or the
// edge of the text). The word is matched literally, whatever characters it
// holds, and replacement is inserted as it stands. Occurrences are taken from
// left to right without overlapping. An empty word stands at every boundary,
// so replacement is inserted at each. Linear in the length of the text.
std::string replace_word(const std::string& text, const std::string& word,
                         const std::string& replacement);

// The same two operations on a text changed in place, which saves a copy of
// the text when nothing matches.
void replace_all_in_place(std::string& text, const std::string& from, const std::string& to);
void replace_word_in_place(std::string& text, const std::string& word,
                           const std::string& replacement);

}  // namespace tovalix
