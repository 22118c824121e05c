// Tests of the character classes and the cached scanners the converters are built on.
#include "host/convert/text_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>

namespace tovalix::scan {
namespace {

TEST(TextScan, CharacterClassesAreThoseOfTheCLocale) {
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const char c = static_cast<char>(i);
    EXPECT_EQ(is_word(c), std::isalnum(i) != 0 || i == '_');
    EXPECT_EQ(is_space(c), std::isspace(i) != 0);
    EXPECT_EQ(is_digit(c), std::isdigit(i) != 0);
    EXPECT_EQ(is_ident_start(c), std::isalpha(i) != 0 || i == '_');
  }
}

TEST(TextScan, WordBoundariesAndWordStarts) {
  const std::string t = "ab_1 (x)";
  EXPECT_TRUE(at_word_boundary(t, 0));
  EXPECT_FALSE(at_word_boundary(t, 2));
  EXPECT_TRUE(at_word_boundary(t, 4));
  EXPECT_FALSE(at_word_boundary(t, 5));
  EXPECT_TRUE(at_word_boundary(t, 7));
  EXPECT_FALSE(at_word_boundary(t, 8));
  EXPECT_EQ(find_word_start(t, 0), 0u);
  EXPECT_EQ(find_word_start(t, 1), 6u);  // inside a run: the next run
  EXPECT_EQ(find_word_start(t, 7), std::string::npos);
  EXPECT_EQ(find_word_start("", 0), std::string::npos);
}

// The remembered answers must equal a fresh scan for queries in any order.
TEST(TextScan, CachedScannersAnswerLikeAFreshScan) {
  std::mt19937 rng(5);
  std::string t;
  for (int i = 0; i < 400; ++i) t.push_back(" ;a\n"[rng() % 4]);
  NextChar semicolon(';');
  SpaceRun spaces;
  std::uniform_int_distribution<std::size_t> pos(0, t.size());
  for (int i = 0; i < 2000; ++i) {
    // Mostly increasing queries, as the converters make them, with jumps back.
    const std::size_t p = i % 7 == 0 ? pos(rng) : std::min(t.size(), (i * t.size()) / 2000);
    SCOPED_TRACE(p);
    EXPECT_EQ(semicolon(t, p), p >= t.size() ? std::string::npos : t.find(';', p));
    EXPECT_EQ(spaces(t, p), skip_spaces(t, p));
  }
}

}  // namespace
}  // namespace tovalix::scan
