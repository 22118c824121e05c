// Tests of the Macaulay2, Magma and Singular script converters on small and realistic scripts.
#include <gtest/gtest.h>

#include <string>

#include "host/convert/script_converters.h"

namespace {

// One input script and the exact text its converter must return; whole scripts are compared, so
// white space, line breaks and leftover blanks all count.
struct ScriptCase {
  const char* script;
  const char* expected;
};

// Runs one converter over every case of a fixed-size array, with N deduced from the array.
// SCOPED_TRACE tags each failure with the input script. EXPECT_EQ keeps going after a mismatch, so
// one run reports every failing case instead of only the first.
template <class Convert, std::size_t N>
void expect_conversions(Convert convert, const ScriptCase (&cases)[N]) {
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(convert(c.script), c.expected);
  }
}

// The rules are applied one after another to the whole script, so a case can depend on an earlier
// rewrite. Near misses pin each pattern: a ring needs its semicolon, ZZ/p needs a numeric modulus,
// and a command needs white space and then an identifier, so "gb 2x", "gbI", "xgb I" and "gb(I)"
// stay. A bare "I" is displayed only when the whole script is that one identifier.
TEST(Macaulay2Converter, ConvertsEachConstruct) {
  // Trace of the nested case: the general ring rule takes "x = Q[y = ZZ[z];" with "y = ZZ[z" as
  // its list, which gives "syms y = ZZ[z ];". The later ZZ rule then rewrites "y = ZZ[z ];" into
  // "syms z ".
  const ScriptCase cases[] = {
      // Comments: at the very start the blank after the hyphens goes too.
      {"-- note", "%note"},
      {" \t--\tnote\nx", "%note\nx"},
      // An empty leading comment keeps its line break: the next line stays code.
      {"--\nR = QQ[x];", "%\nsyms x"},
      {"--\r\nx = 1", "%\r\nx = 1"},
      {"x = 1\n-- note\n--again", "x = 1\n% note\n%again"},
      // Ring definitions; the semicolon is consumed.
      {"R = QQ[x,y];", "syms x,y"},
      {"R=QQ[ x, y ] ;\nS = R[t];", "syms  x, y \nsyms t"},
      {"R = ZZ[a];", "syms a"},
      // A definition over ZZ that only appears once an enclosing one is rewritten.
      {"x = Q[y = ZZ[z]; ];", "syms syms z "},
      {"R = ZZ/101[a,b];", "syms a,b"},
      {"R = ZZ/p[a];", "R = ZZ/p[a];"},
      {"R = QQ[x,y]", "R = QQ[x,y]"},
      {"R = frac QQ[x];", "R = frac QQ[x];"},
      // Ideals.
      {"I = ideal(x^2, y);", "I = {x^2, y};"},
      {"ideal J = ideal (x, y) ;", "J = {x, y};"},
      {"I = ideal(x, y)", "I = ideal(x, y)"},
      {"I = ideal x;", "I = ideal x;"},
      // Commands applied to an ideal or module.
      {"gb I", "gb({I})"},
      {"dim I\ndegree I\ncodim I\ndepth M\npdim M\nregularity M\nbetti C\nradical I\n",
       "dim({I})\ndegree({I})\ncodim({I})\ndepth({M})\npdim({M})\nregularity({M})\n"
       "betti({C})\nradical({I})\n"},
      {"associatedPrimes I\nminimalPrimes I\nprimaryDecomposition I2\n",
       "associatedPrimes({I})\nminimalPrimes({I})\nprimaryDecomposition({I2})\n"},
      {"exactCotangentSequence f\ntangentCone I\nsingularLocus I\nhilbertSeries I\n",
       "% exactCotangentSequence f\ntangentCone({I})\nsingularLocus({I})\nhilbertSeries({I})\n"},
      {"koszul I\nresolution M\nres  M_1\n", "koszul({I})\nres({M})\nres({M_1})\n"},
      {"gb 2x; gbI; xgb I; gb(I); gb\n\tJ", "gb 2x; gbI; xgb I; gb(I); gb({J})"},
      // Display of a leading statement or of a script that is one identifier.
      {": x + y;\nz", "disp(x + y)\nz"},
      {"  :gb I;", "disp(gb({I}))"},
      {":   ;", "disp( )"},
      {": x", ": x"},
      {"  I\n", "disp(I)"},
      {"x\nI\n", "x\nI\n"},
      {"2x", "2x"},
      {"", ""},
  };
  expect_conversions(macaulay2_to_nuvalo_text, cases);
}

// Word operators change only as whole words, and "then" and "do" vanish while the blanks around
// them stay, hence "if a == b  x;". In "until ;" the single blank is taken by the required white
// space, which leaves nothing for the condition, so the line stays. In "until  ;" one blank is
// left over and becomes the condition.
TEST(MagmaConverter, ConvertsEachConstruct) {
  const ScriptCase cases[] = {
      {"x := 5; // set", "x = 5; % set"},
      {"for i in [1..10] do", "for i = 1:10 "},
      {"[1..10 by 2]", "1:2:10"},
      {"[a..b  by\tk] [1..n] [1 .. n] [1..n by ] [..n]", "a:k:b 1:n [1 .. n] [1..n by ] [..n]"},
      {"for  k_1\tin S", "for k_1 = S"},
      // No word boundary after "in" once the range is rewritten.
      {"for x in[1..3] do", "for x in1:3 "},
      {"for i inside S; for 1 in S", "for i inside S; for 1 in S"},
      {"if a eq b then x; end if;", "if a == b  x; end;"},
      {"a ne b or c le d and not e ge f", "a ~= b || c <= d && ~ e >= f"},
      {"x lt y gt z", "x < y > z"},
      {"if a then b; elif c then d; end if;", "if a  b; elseif c  d; end;"},
      {"end for; end while; end if; end function; end procedure; end try; end catch;",
       "end; end; end; end; end; end; end;"},
      {"end  for; endfor; order notation", "end  for; endfor; order notation"},
      {"while x ne 0 do x := x div 2; end while;", "while x ~= 0  x = floor(x / 2); end;"},
      {"function f(x)", "function result = f(x)"},
      {"procedure p(x)", "function p(x)"},
      {"repeat x := x + 1; until x gt 3;", "while true x = x + 1; if x > 3, break, end, end"},
      {"until x", "until x"},
      {"until;", "until;"},
      {"until ;", "until ;"},
      {"until  ;", "if  , break, end, end"},
      {"a div b", "floor(a / b)"},
      {"a mod b", "mod(a, b)"},
      {"n div 2 mod 3", "floor(n / 2) mod 3"},
      {"a divb; a div (b)", "a divb; a div (b)"},
      {"print x; printf \"%o\", y;", "disp x; fprintf \"%o\", y;"},
      {"", ""},
  };
  expect_conversions(magma_to_nuvalo_text, cases);
}

// A ring's characteristic must be digits and the statement must end in a semicolon, or the line
// stays. An ideal needs at least one character before its semicolon: in "ideal I = ;" the blank
// itself becomes the body, giving "I = { };", while "ideal I =;" stays. Commands are renamed only
// as whole words, so "stdfglm", "my_std" and "std2" stay.
TEST(SingularConverter, ConvertsEachConstruct) {
  const ScriptCase cases[] = {
      {"ring r = 0, (x,y,z), dp;", "syms x,y,z"},
      {"ring R=32003,(a,b),lp ;\nx", "syms a,b\nx"},
      {"ring r = (0,a), (x), dp;", "ring r = (0,a), (x), dp;"},
      {"ring r = 0, (x), dp", "ring r = 0, (x), dp"},
      {"x := 1; // c", "x = 1; % c"},
      {"ideal I = x2, y;", "I = {x2, y};"},
      {"ideal I =\n  x,\n  y ;", "I = {x,\n  y };"},
      {"ideal I = ;", "I = { };"},
      {"ideal I =;", "ideal I =;"},
      {"module M = [x, y], [z];", "M = {[x, y], [z]};"},
      {"poly f = x^2 + y;", "f = x^2 + y;"},
      {"poly f = x", "poly f = x"},
      {"std(I)", "gb(I)"},
      {"groebner(I); primdecGTZ(I); primdecSY(I); assPrimes(I); minAssPrimes(I);",
       "gb(I); primaryDecomposition(I); primaryDecomposition(I); associatedPrimes(I); "
       "minimalPrimes(I);"},
      {"equidim(I); slocus(I); jacob(f); tangentcone(I); hilb(I); mres(I, 0);",
       "equidimensionalDecomposition(I); singularLocus(I); singularLocus(f); tangentCone(I); "
       "hilbertSeries(I); res(I, 0);"},
      {"factorize(f); mult(I); vdim(I); qring Q = I; ncols(m); print(f);",
       "factor(f); degree(I); degree(I); quotient Q = I; size(m); disp(f);"},
      {"option(redSB);", "% option(redSB);"},
      {"stdfglm(I); my_std(I); std2", "stdfglm(I); my_std(I); std2"},
      {"", ""},
  };
  expect_conversions(singular_to_nuvalo_text, cases);
}

// Only the first comment loses the blank after its hyphens, because only it starts the script. "C
// = res I" shows a command rewritten in the middle of an assignment.
TEST(Macaulay2Converter, ConvertsRealisticScript) {
  const std::string script =
      "-- Primary decomposition of a monomial ideal\n"
      "R = QQ[x,y,z];\n"
      "I = ideal(x*y, x*z, y*z);\n"
      "-- Groebner basis and invariants\n"
      "gb I\n"
      "dim I\n"
      "degree I\n"
      "primaryDecomposition I\n"
      "associatedPrimes I\n"
      "C = res I\n";
  const std::string expected =
      "%Primary decomposition of a monomial ideal\n"
      "syms x,y,z\n"
      "I = {x*y, x*z, y*z};\n"
      "% Groebner basis and invariants\n"
      "gb({I})\n"
      "dim({I})\n"
      "degree({I})\n"
      "primaryDecomposition({I})\n"
      "associatedPrimes({I})\n"
      "C = res({I})\n";
  EXPECT_EQ(macaulay2_to_nuvalo_text(script), expected);
}

// The procedure becomes a plain function without "result =", because the rule that adds it runs
// before "procedure" is renamed. "return s;" and the indentation pass through unchanged. The until
// line becomes the break test that closes the while loop.
TEST(MagmaConverter, ConvertsRealisticScript) {
  const std::string script =
      "// Sum of squares below a bound\n"
      "function SumSquares(n)\n"
      "    s := 0;\n"
      "    for i in [1..n] do\n"
      "        if i mod 2 eq 0 and i ne 4 then\n"
      "            s := s + i^2;\n"
      "        elif i gt 7 then\n"
      "            s := s + i div 2;\n"
      "        end if;\n"
      "    end for;\n"
      "    return s;\n"
      "end function;\n"
      "\n"
      "procedure Report(n)\n"
      "    k := 0;\n"
      "    repeat\n"
      "        k := k + 1;\n"
      "    until k ge n;\n"
      "    print SumSquares(n);\n"
      "end procedure;\n";
  const std::string expected =
      "% Sum of squares below a bound\n"
      "function result = SumSquares(n)\n"
      "    s = 0;\n"
      "    for i = 1:n \n"
      "        if mod(i, 2) == 0 && i ~= 4 \n"
      "            s = s + i^2;\n"
      "        elseif i > 7 \n"
      "            s = s + floor(i / 2);\n"
      "        end;\n"
      "    end;\n"
      "    return s;\n"
      "end;\n"
      "\n"
      "function Report(n)\n"
      "    k = 0;\n"
      "    while true\n"
      "        k = k + 1;\n"
      "    if k >= n, break, end, end\n"
      "    disp SumSquares(n);\n"
      "end;\n";
  EXPECT_EQ(magma_to_nuvalo_text(script), expected);
}

// The ideal rule runs before std is renamed, so "ideal J = std(I);" becomes "J = {gb(I)};" with
// the call inside braces. "LIB", "list" and "int" are not touched, and option turns its line into
// a comment.
TEST(SingularConverter, ConvertsRealisticScript) {
  const std::string script =
      "// Primary decomposition over the rationals\n"
      "LIB \"primdec.lib\";\n"
      "ring r = 0, (x,y,z), dp;\n"
      "option(redSB);\n"
      "ideal I = x*y, x*z, y*z;\n"
      "poly f = x^2 + y^2;\n"
      "ideal J = std(I);\n"
      "list L = primdecGTZ(I);\n"
      "print(L);\n"
      "int d = vdim(J);\n";
  const std::string expected =
      "% Primary decomposition over the rationals\n"
      "LIB \"primdec.lib\";\n"
      "syms x,y,z\n"
      "% option(redSB);\n"
      "I = {x*y, x*z, y*z};\n"
      "f = x^2 + y^2;\n"
      "J = {gb(I)};\n"
      "list L = primaryDecomposition(I);\n"
      "disp(L);\n"
      "int d = degree(J);\n";
  EXPECT_EQ(singular_to_nuvalo_text(script), expected);
}

}  // namespace
