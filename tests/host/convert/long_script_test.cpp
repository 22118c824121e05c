// Tests that the converters handle scripts of ten megabytes, among them inputs that defeat
// backtracking.
#include <gtest/gtest.h>

#include <string>

#include "host/convert/script_converters.h"

namespace {

constexpr std::size_t kTenMegabytes = 10u << 20;
// Long enough to overflow the stack of an engine that recurses per character
// many times over, short enough to keep the sanitizer builds quick.
constexpr std::size_t kLongRun = 2u << 20;

std::string repeat_to_size(const std::string& block, std::size_t size) {
  std::string s;
  s.reserve(size + block.size());
  while (s.size() < size) s += block;
  return s;
}

std::string repeat_times(const std::string& block, std::size_t times) {
  std::string s;
  s.reserve(block.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += block;
  return s;
}

// A long script made of one block converts block by block.
TEST(LongScripts, TenMegabyteScriptsConvertBlockByBlock) {
  struct Case {
    std::string (*convert)(const std::string&);
    std::string block;
    std::string converted;
  };
  const Case cases[] = {
      {macaulay2_to_nuvalo_text, "R = QQ[x,y];\nI = ideal(x^2, y);\ngb I\n-- done\n",
       "syms x,y\nI = {x^2, y};\ngb({I})\n% done\n"},
      {magma_to_nuvalo_text, "for i in [1..n by 2] do x := x div 2; // halve\nend for;\n",
       "for i = 1:2:n  x = floor(x / 2); % halve\nend;\n"},
      {singular_to_nuvalo_text, "ring r = 0, (x,y), dp;\nideal I = x2, y;\nstd(I);\n",
       "syms x,y\nI = {x2, y};\ngb(I);\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const std::size_t times = kTenMegabytes / c.block.size() + 1;
    const std::string script = repeat_times(c.block, times);
    ASSERT_GE(script.size(), kTenMegabytes);
    const std::string out = c.convert(script);
    ASSERT_EQ(out.size(), c.converted.size() * times);
    EXPECT_EQ(out, repeat_times(c.converted, times));
  }
}

// Long runs that a pattern consumes character by character: an open
// statement, a long word, long white space.
TEST(LongScripts, LongRunsInsideOnePatternConvert) {
  const std::string word(kLongRun, 'a');
  const std::string blanks(kLongRun, ' ');

  EXPECT_EQ(magma_to_nuvalo_text("until " + word + ";"), "if " + word + ", break, end, end");
  EXPECT_EQ(magma_to_nuvalo_text("until " + word), "until " + word);
  EXPECT_EQ(magma_to_nuvalo_text(word + " div" + blanks + "b"), "floor(" + word + " / b)");

  EXPECT_EQ(macaulay2_to_nuvalo_text(":" + blanks + word + ";"), "disp(" + word + ")");
  EXPECT_EQ(macaulay2_to_nuvalo_text(blanks + "--" + word), "%" + word);
  EXPECT_EQ(macaulay2_to_nuvalo_text(blanks + word + blanks), "disp(" + word + ")");
  EXPECT_EQ(macaulay2_to_nuvalo_text("R = QQ[" + word + "];"), "syms " + word);

  EXPECT_EQ(singular_to_nuvalo_text("ideal I = " + word + ";"), "I = {" + word + "};");
  EXPECT_EQ(singular_to_nuvalo_text("ring r = 0, (" + word + "), dp;"), "syms " + word);
  EXPECT_EQ(singular_to_nuvalo_text(blanks), blanks);
}

// Many starts of a construct that is never closed: every attempt fails at
// the far end of the text, which must not be rescanned per attempt.
TEST(LongScripts, ManyUnclosedConstructsStayUnchanged) {
  const struct {
    std::string (*convert)(const std::string&);
    std::string block;
  } cases[] = {
      {macaulay2_to_nuvalo_text, "a=b["},        {macaulay2_to_nuvalo_text, "a=b[c] "},
      {macaulay2_to_nuvalo_text, "I=ideal("},    {macaulay2_to_nuvalo_text, "ideal I=ideal(x) "},
      {macaulay2_to_nuvalo_text, "a=ZZ/7["},     {magma_to_nuvalo_text, "until "},
      {magma_to_nuvalo_text, "[a..b by "},       {magma_to_nuvalo_text, "a div ("},
      {singular_to_nuvalo_text, "ring r=0,("},   {singular_to_nuvalo_text, "ring r=0,(x) "},
      {singular_to_nuvalo_text, "ideal I = x "}, {singular_to_nuvalo_text, "poly p="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    const std::string script = repeat_to_size(c.block, kLongRun / 2);
    EXPECT_EQ(c.convert(script), script);
  }
}

TEST(LongScripts, EmptyScriptStaysEmpty) {
  EXPECT_EQ(macaulay2_to_nuvalo_text(""), "");
  EXPECT_EQ(magma_to_nuvalo_text(""), "");
  EXPECT_EQ(singular_to_nuvalo_text(""), "");
}

}  // namespace
