// Tests of plain-text and whole-word replacement.
#include "host/convert/text_replace.h"

#include <gtest/gtest.h>

#include <string>

namespace tovalix {
namespace {

struct ReplaceCase {
  const char* text;
  const char* from;
  const char* to;
  const char* expected;
};

TEST(ReplaceAll, ReplacesEveryOccurrenceWithoutSearchingInsertedText) {
  const ReplaceCase cases[] = {
      {"aaa", "a", "ab", "ababab"},  // inserted text is not searched again
      {"aaaa", "aa", "b", "bb"},     // occurrences do not overlap
      {"aaa", "aa", "a", "aa"},     {"x := 1; y := 2", ":=", "=", "x = 1; y = 2"},
      {"abc", "abc", "", ""},       {"abc", "d", "e", "abc"},
      {"", "a", "b", ""},           {"a\nb", "\n", "\n\n", "a\n\nb"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(replace_all(c.text, c.from, c.to), c.expected);
  }
}

TEST(ReplaceAll, EmptyPatternLeavesTextUnchanged) {
  EXPECT_EQ(replace_all("abc", "", "x"), "abc");
  EXPECT_EQ(replace_all("abc", "", ""), "abc");
}

TEST(ReplaceWord, ReplacesOnlyWholeWords) {
  const ReplaceCase cases[] = {
      {"a eq b", "eq", "==", "a == b"},
      {"eq", "eq", "==", "=="},
      {"(eq)", "eq", "==", "(==)"},
      {"equal req eq_ eq2 _eq", "eq", "==", "equal req eq_ eq2 _eq"},
      {"eq\neq\teq", "eq", "X", "X\nX\tX"},
      {"eqeq eq", "eq", "X", "eqeq X"},
      {"a then b", "then", "", "a  b"},  // the blanks around the word stay
      {"print printf", "print", "disp", "disp printf"},
      {"caf\xc3\xa9 x", "caf", "X", "X\xc3\xa9 x"},  // bytes above 127 are no word characters
      {"", "x", "y", ""},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(replace_word(c.text, c.from, c.to), c.expected);
  }
}

TEST(ReplaceWord, MatchesTheWordLiterally) {
  // Characters that are special in patterns stand for themselves.
  EXPECT_EQ(replace_word("a.b axb a.bc", "a.b", "X"), "X axb a.bc");
  EXPECT_EQ(replace_word("aa a+b", "a+", "X"), "aa Xb");
  EXPECT_EQ(replace_word("x [ab] a", "[ab]", "X"), "x [ab] a");  // no boundary before "["
  EXPECT_EQ(replace_word("x(y", "x(y", "Z"), "Z");
  EXPECT_EQ(replace_word("a\\b a", "a\\b", "Z"), "Z a");
  // The replacement is inserted as it stands.
  EXPECT_EQ(replace_word("x y", "x", "$1$&"), "$1$& y");
}

TEST(ReplaceWord, EmptyWordStandsAtEveryBoundary) {
  EXPECT_EQ(replace_word("ab c", "", "|"), "|ab| |c|");
  EXPECT_EQ(replace_word("  ", "", "|"), "  ");
  EXPECT_EQ(replace_word("", "", "|"), "");
}

}  // namespace
}  // namespace tovalix
