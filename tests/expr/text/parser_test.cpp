// Tests of the expression grammar and of parse_expression's error collection and recovery.
#include "expr/text/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "tests/expr/text/test_exprs.h"

namespace tovalix {
namespace {

using test::tree;

// Without canonical forms the builders keep what the grammar hands them.
class ParserPlain : public ::testing::Test {
protected:
    // The second argument is 0 here and 1 in ParserCanonical; by the tests' own comments, these
    // select plain and canonical builders.
    Context ctx{ResourceLimits(), 0};
};

// Subtraction becomes Add with a Mul(-1, ...) term, and division becomes Pow(., -1). Unary minus
// binds looser than ^, so "-2^2" is -(2^2). ^ and its synonym ** group to the right. Juxtaposition
// multiplies, even "2 3". "sin x" is a product, but "sin (x)" is a call. Postfix ! binds tighter
// than ^, as in "2^n!". Prefix ! is not(), and "!x^2" raises not(x). % takes the whole product
// before it. ln and arctan read as log and atan.
TEST_F(ParserPlain, BuildsWhatTheGrammarSays) {
    struct Case {
        const char* text;
        const char* tree;
    } cases[] = {
        {"1 + 2 * 3", "Add(1,Mul(2,3))"},
        {"(1 + 2) * 3", "Mul(Add(1,2),3)"},
        {"a - b - c", "Add(Add(a,Mul(-1,b)),Mul(-1,c))"},
        {"a / b", "Mul(a,Pow(b,-1))"},
        {"-x^2", "Mul(-1,Pow(x,2))"},
        {"-2^2", "Mul(-1,Pow(2,2))"},
        {"2^-1", "Pow(2,Mul(-1,1))"},
        {"+x", "x"},
        {"- - x", "Mul(-1,Mul(-1,x))"},
        {"-+-x", "Mul(-1,Mul(-1,x))"},
        {"2x", "Mul(2,x)"},
        {"2 x", "Mul(2,x)"},
        {"x y", "Mul(x,y)"},
        {"2 3", "Mul(2,3)"},
        {"2(x+1)", "Mul(2,Add(x,1))"},
        {"(a)(b)", "Mul(a,b)"},
        {"2x^2", "Mul(2,Pow(x,2))"},
        {"a/b c", "Mul(Mul(a,Pow(b,-1)),c)"},
        {"a/b/c", "Mul(Mul(a,Pow(b,-1)),Pow(c,-1))"},
        {"x^y^z", "Pow(x,Pow(y,z))"},
        {"x**y^z", "Pow(x,Pow(y,z))"},
        {"x^-y^z", "Pow(x,Mul(-1,Pow(y,z)))"},
        {"x^--y^+-z", "Pow(x,Mul(-1,Mul(-1,Pow(y,Mul(-1,z)))))"},
        {"2^x*y", "Mul(Pow(2,x),y)"},
        {"sin x", "Mul(sin,x)"},
        {"sin (x)", "sin(x)"},
        {"n!", "factorial(n)"},
        {"3!", "factorial(3)"},
        {"3.5!", "factorial(7/2)"},
        {"2^n!", "Pow(2,factorial(n))"},
        {"n!^2", "Pow(factorial(n),2)"},
        {"2 !x", "Mul(factorial(2),x)"},
        {"!x", "not(x)"},
        {"!n!", "not(factorial(n))"},
        {"!x^2", "Pow(not(x),2)"},
        {"!!x", "not(not(x))"},
        {"7 % 3", "mod(7,3)"},
        {"a*b % c", "mod(Mul(a,b),c)"},
        {"Pi()", "Pi()"},
        {"[]", "Vector()"},
        {"[1, 2, 3]", "Vector(1,2,3)"},
        {"[x, [y]]", "Vector(x,Vector(y))"},
        {"atan2(y, x)", "atan2(y,x)"},
        {"ln(x)", "log(x)"},
        {"arctan(x)", "atan(x)"},
        {"010", "10"},
        {"007.5", "15/2"},
        {"2.0", "2"},
        {"0.5x", "Mul(1/2,x)"},
        {"\n x \t+\r 1", "Add(x,1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // tree() renders the node in the Name(operands) form used by the cases.
        EXPECT_EQ(tree(parse_expression(ctx, c.text)), c.tree);
    }
}

// Offsets are 0-based with an exclusive end, so "xyz" in "2*xyz" spans 2 to 5. The call's span
// covers only the name "sin" (8 to 11), not its parentheses.
TEST_F(ParserPlain, LiteralsNamesAndCallsCarryTheirSpans) {
    Expr e = parse_expression(ctx, "2*xyz + sin(w)");
    // Add(Mul(2, xyz), sin(w)): the literal, the name and the call keep their text positions.
    const Expr& product = e.operands()[0];
    EXPECT_EQ(product.operands()[0].node().span_begin, 0);
    EXPECT_EQ(product.operands()[1].node().span_begin, 2);
    EXPECT_EQ(product.operands()[1].node().span_end, 5);
    EXPECT_EQ(e.operands()[1].node().span_begin, 8);
    EXPECT_EQ(e.operands()[1].node().span_end, 11);
}

class ParserCanonical : public ::testing::Test {
protected:
    // Both fields share one Context, so nodes built by b can be compared with the parser's nodes.
    Context ctx{ResourceLimits(), 1};
    test::Build b{ctx};
};

// A canonical Context gets each chain in one builder call: the same node as
// building the sum (or product) from all its operands at once.
TEST_F(ParserCanonical, ChainsAreBuiltInOneCall) {
    Expr a = b.S("a"), bb = b.S("b"), c = b.S("c"), d = b.S("d");
    Expr minus_c = b.mul({b.N(-1), c});
    // The whole sum must equal one add() over all five terms, with each subtraction as a Mul(-1,
    // ...) operand. If the chain were built pairwise, the result would be nested adds.
    EXPECT_EQ(parse_expression(ctx, "a + b - c + 2 - 5"), b.add({a, bb, minus_c, b.N(2), b.mul({b.N(-1), b.N(5)})}));
    // Juxtaposition ("c d") joins the same product chain as * and /, so four factors end up in one
    // mul().
    EXPECT_EQ(parse_expression(ctx, "a*b/c d"), b.mul({a, bb, b.pow(c, b.N(-1)), d}));
    // % closes the product before it: mod takes a*b, and *d then starts a product with the mod
    // call as its first factor.
    EXPECT_EQ(parse_expression(ctx, "a*b % c*d"), b.mul({b.fn("mod", {b.mul({a, bb}), c}), d}));
    std::string long_sum = "x0";
    // i % 3 is nonzero for two of every three indices, which give " + x"; multiples of 3 give " -
    // x". All 20000 terms must land as operands of one sum.
    for (int i = 1; i < 20000; ++i) long_sum += (i % 3 ? " + x" : " - x") + std::to_string(i);
    EXPECT_EQ(parse_expression(ctx, long_sum).operands().size(), 20000u);
}

// Four threads parse into the shared canonical Context and must get the same nodes as the
// sequential parse done first.
TEST_F(ParserCanonical, ThreadsParseIntoOneContext) {
    const std::vector<std::string> texts = {"sin(x)^2 + cos(x)^2", "x^(1/2)*y - 3/4*z", "[a, b, c!] ", "a/b/c - d",
                                            "(x + 1)^-2 + (x - 1)^-2"};
    std::vector<Expr> expected;
    for (const std::string& t : texts) expected.push_back(parse_expression(ctx, t));
    std::vector<std::thread> threads;
    // Each thread increments only its own counter, so the vector needs no locking.
    std::vector<int> mismatches(4, 0);
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            for (int round = 0; round < 50; ++round) {
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    if (parse_expression(ctx, texts[i]) != expected[i]) ++mismatches[k];
                }
            }
        });
    }
    // All threads are joined before the counters are read.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// The products of a sum's monomial terms are made together when the sum
// ends: the sum must be the node of its terms read one at a time, whatever
// the terms hold (products needing more than ordering, numbers, calls,
// negated and bracketed terms, a repeated term, a rational coefficient).
TEST_F(ParserCanonical, SumsOfMonomialsAreTheSumsOfTheirTerms) {
    // Each row lists the terms of one sum. The cases include repeated terms, 0 and 1 coefficients,
    // exponents 0 and 1, a call factor, a bracketed factor, inf, and a 20-digit coefficient.
    const std::vector<std::vector<const char*>> sums = {
        {"3*x^2*y", "5*w*z^7", "x", "7", "2*y^3*x^2"},
        {"x*y", "2*x*y", "x*y", "y*x"},
        {"1*x", "1*x*y", "0*x", "x*x*y", "2*x^0*y", "x^1*z"},
        {"a*b*c*d*e*f*g*h", "a*b*c*d*e*f*g*h*k", "12345678901234567890*t^3"},
        {"sin(x)*y", "4*x^2*y", "(a + b)*c", "2*c^3*d", "1/2*x"},
        {"x", "-3*x^2*y", "x^2*y", "-(2*y)", "inf*x^2"},
        {"pi*x", "2*x^2*y^3", "x^2*y^3*2"},
    };
    for (const auto& terms : sums) {
        std::string text;
        std::vector<Expr> each;
        for (const char* t : terms) {
            // A term starting with a sign follows as a difference.
            if (!text.empty()) text += t[0] == '-' ? " " : " + ";
            text += t;
            each.push_back(parse_expression(ctx, t));
        }
        SCOPED_TRACE(text);
        // get() compares node identity. The canonical context hands back one shared node for equal
        // expressions, as SameTextGivesTheSameNode shows.
        EXPECT_EQ(parse_expression(ctx, text).get(), b.add(each).get());
    }
    // The new products are numbered in the order of the terms, as one by one.
    Expr s = parse_expression(ctx, "2*q1*q2 + 3*q3*q4 + q5*q6^2 + 7*q7");
    ASSERT_EQ(s.operand_count(), 4u);
    std::vector<std::int32_t> seq;
    for (const char* t : {"2*q1*q2", "3*q3*q4", "q5*q6^2", "7*q7"})
        seq.push_back(node_header(parse_expression(ctx, t).get())->sequence);
    EXPECT_TRUE(std::is_sorted(seq.begin(), seq.end()));
}

// The monomial reader takes its terms from the bytes, and from the tokens
// where the bytes leave the shape open; below 64 levels of nesting it is
// off and the grammar reads every term. Each text must give the node the
// grammar gives it (spaces, tabs and newlines, ** for ^, numbers in other
// notations, more than eight names, exponents 0 and 1, repeated names,
// what may follow a term).
TEST_F(ParserCanonical, MonomialTermsAreTheGrammarsTerms) {
    // Every text must parse to the same node whether the monomial reader or the grammar reads its
    // terms. The texts use spacing inside terms, ** for ^, scientific and decimal numbers, nine
    // names in one term, repeated names, and ! or a bracket after a term.
    const char* texts[] = {
        "3*x^2*y + 5*w*z^7 + x + 7",
        "2 * x ^ 3 * y + 4 *\ty^ 2",
        "2*x**3*y + x ** 2",
        "x^2^3 + 2*x^3 y + 2*x^3*y! + 3*x*2",
        "x*y*z*w*a*b*c*d + x*y*z*w*a*b*c*d*e",
        "2e3*x + 2.5*x + x^2.5 + x^1e2 + 3*x^2E1",
        "x1_y2^3*_z + x^0*y + x^1*y + 0*x*y + 1*x + x*x*y^2",
        "x\n*y^2 + 2*x\n^3 + 4*x^2\n*y + x*y\n",
        "x*(y+1) + x^2(y+1) + 2*x - 3*y^2*z + x*y - 7",
        "x^3e+1*y",
        "12345678901234567890*t^3 + 2*inf*x",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The nesting test shows that each pair of parentheses counts as two levels. So 40 pairs
        // put the text 80 levels deep, past the 64 at which the monomial reader stops, and the
        // nested copy is read by the grammar alone.
        const std::string nested = std::string(40, '(') + text + std::string(40, ')');
        EXPECT_EQ(parse_expression(ctx, text).get(), parse_expression(ctx, nested).get());
    }
}

// A leaf read from the bytes keeps its token's span.
TEST(ParserMonomialSpans, LeavesKeepTheirTokensSpans) {
    Context ctx{ResourceLimits(), 1};
    // Offsets: "q1" occupies 7 to 9. After " +\n 4*q2 * ", "q3" occupies 22 to 24, so both the
    // newline and the spaces count as one byte each.
    const Expr e = parse_expression(ctx, "q0 + 7*q1^3 +\n 4*q2 * q3^11");
    auto span = [&](const Expr& leaf) { return std::make_pair(int(leaf.node().span_begin), int(leaf.node().span_end)); };
    auto find = [&](const char* name) {
        for (const Expr& t : e.operands())
            for (const Expr& f : t.is_mul() ? t.operands().to_vector() : std::vector<Expr>{t})
                if (f.is_pow() && f.operand(0).is_symbol() && f.operand(0).name() == name) return f;
        // An empty Expr tests false, so the ASSERT below stops the test before operand() is called
        // on a missing power.
        return Expr();
    };
    const Expr q1 = find("q1");
    const Expr q3 = find("q3");
    ASSERT_TRUE(q1 && q3);
    EXPECT_EQ(span(q1.operand(0)), std::make_pair(7, 9));
    EXPECT_EQ(span(q3.operand(0)), std::make_pair(22, 24));
}

TEST_F(ParserCanonical, SameTextGivesTheSameNode) {
    Expr a = parse_expression(ctx, "x + 1");
    Expr c = parse_expression(ctx, "x + 1");
    // A second parse of equal text gives the very same node, not just an equal one.
    EXPECT_EQ(a.get(), c.get());
    EXPECT_EQ(a, b.add({b.S("x"), b.N(1)}));
}

struct ErrorCase {
    const char* text;
    int code;
    const char* message;
};

// Each text must throw an Error with exactly the expected code and message. A parse that returns
// normally is counted as a failure.
void expect_errors(Context& ctx, const ErrorCase* begin, const ErrorCase* end) {
    for (const ErrorCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text);
        try {
            parse_expression(ctx, c->text);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c->code);
            EXPECT_EQ(std::string(e.what()), c->message);
        }
    }
}

// Grammar errors are collected after recovery under a "N parse error(s):" header. In "a b c)" the
// stray ')' is one error and the empty expression after it is a second. An unexpected character,
// an unknown function or arity (100) and a limit (300) are each reported alone without the header.
// A limit error replaces parse errors already collected, as in "1 + ) + 1e200000". Postfix ! does
// not follow ')' or another !, and prefix ! takes no sign after it.
TEST_F(ParserCanonical, CollectsEveryParseError) {
    static const ErrorCase cases[] = {
        {"", 101, "1 parse error(s):\n  - expected a number, identifier, '(', '[' or '!' at start of expression"},
        {"   ", 101, "1 parse error(s):\n  - expected a number, identifier, '(', '[' or '!' at start of expression"},
        {"(1+2", 101,
         "1 parse error(s):\n  - expected ')' (while parsing parenthesized expression), but got end of input"},
        {"2 * * 3", 101,
         "1 parse error(s):\n  - expected a number, identifier, '(', '[' or '!' at start of expression"},
        {"x == y", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got '==' '=='"},
        {"x = 1", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got token '='"},
        {"x && y", 101,
         "1 parse error(s):\n  - expected end of input (while parsing expression), but got token '&&'"},
        {"1 + ) + 2", 101,
         "1 parse error(s):\n  - expected a number, identifier, '(', '[' or '!' at start of expression"},
        {"a b c)", 101,
         "2 parse error(s):\n  - expected end of input (while parsing expression), but got ')' ')'\n  - expected a "
         "number, identifier, '(', '[' or '!' at start of expression"},
        {"f(x, )", 101,
         "2 parse error(s):\n  - expected a number, identifier, '(', '[' or '!' at start of expression\n  - expected "
         "a number, identifier, '(', '[' or '!' at start of expression"},
        {"sin(x == 1)", 101,
         "3 parse error(s):\n  - expected ')' (while parsing function call arguments), but got '==' '=='\n  - "
         "expected end of input (while parsing expression), but got ')' ')'\n  - expected a number, identifier, "
         "'(', '[' or '!' at start of expression"},
        {"[1, 2", 101, "1 parse error(s):\n  - expected ']' (while parsing vector literal), but got end of input"},
        {"(n)!", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got '!' '!'"},
        {"n!!", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got '!' '!'"},
        {"!-x", 101, "1 parse error(s):\n  - expected a number, identifier, '(', '[' or '!' at start of expression"},
        {"x < 1", 101, "1 parse error(s):\n  - expected end of input (while parsing expression), but got '<' '<'"},
        {"1e5.5 + x", 101, "1 parse error(s):\n  - invalid numeric literal: 1e5.5"},
        {"2 $ 3", 101, "unexpected character '$'"},
        {"x(1)", 100, "unknown function or invalid arity: x"},
        {"sin(1, 2)", 100, "unknown function or invalid arity: sin"},
        {"1e200000", 300, "exponent magnitude exceeds 100000 in literal: 1e200000"},
        {"1 + ) + 1e200000", 300, "exponent magnitude exceeds 100000 in literal: 1e200000"},
    };
    expect_errors(ctx, std::begin(cases), std::end(cases));
}

TEST_F(ParserCanonical, ErrorSpans) {
    try {
        parse_expression(ctx, "2 $ 3");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.span(), (SourceSpan{2, 3, 1, 3}));
    }
    try {
        parse_expression(ctx, "a b c)");
        ADD_FAILURE();
    } catch (const Error& e) {
        // An error assembled from collected parse errors carries a zero span.
        EXPECT_TRUE(e.span().is_zero());
    }
    // The grammar's own error carries the token's span, before collection.
    Parser p(ctx, "(x\n  ]");
    try {
        p.parse();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.span(), (SourceSpan{5, 6, 2, 3}));
        // pos() is left at the offending token, the third after '(' and 'x'. depth() must be back
        // at 0 after the throw.
        EXPECT_EQ(p.pos(), 2u);
        EXPECT_EQ(p.depth(), 0u);
    }
    try {
        // Calling parse_primary and then expect directly shows the raw grammar message with its
        // "line:column" prefix.
        Parser q(ctx, "x y");
        q.parse_primary();
        q.expect(TokenKind::Comma);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "at 1:3: unexpected token 'y'");
    }
    EXPECT_EQ(format_source_position(SourceSpan{3, 14, 3, 14}), "3:14");
    EXPECT_EQ(format_source_position(SourceSpan{7, 8, 0, 0}), "offset 7");
}

TEST_F(ParserCanonical, VectorsHoldAtMost64Elements) {
    std::string v = "[1";
    // This builds "[1,2,...,64" with exactly 64 elements.
    for (int i = 2; i <= 64; ++i) v += "," + std::to_string(i);
    EXPECT_EQ(parse_expression(ctx, v + "]").operands().size(), 64u);
    // A 65th element is refused as an arity error on Vector (code 100), not as a parse error.
    static const ErrorCase too_long[] = {{"", 100, "unknown function or invalid arity: Vector"}};
    const std::string text = v + ",65]";
    ErrorCase c = too_long[0];
    // c.text points into text, which stays alive until expect_errors returns.
    c.text = text.c_str();
    expect_errors(ctx, &c, &c + 1);
}

// This builds pairs of parentheses around inner; the parentheses add no node of their own.
std::string nested(std::size_t pairs, const char* inner = "x") {
    return std::string(pairs, '(') + inner + std::string(pairs, ')');
}

// 2047 pairs parse, but 2048 fail against the stated maximum of 4096, so each pair takes two
// levels. Prefix !, '[' and unclosed calls run into the same guard. The guard fails with code 300
// and a zero span instead of joining the collected parse errors.
TEST_F(ParserCanonical, NestingGuardCountsParenthesesTwice) {
    EXPECT_EQ(parse_expression(ctx, nested(2047)), b.S("x"));
    static const char* msg = "expression nesting depth exceeds maximum (4096) \xE2\x80\x94 possible stack overflow";
    for (const std::string& text : {nested(2048), nested(100000), std::string(100000, '!') + "x",
                                    std::string(100000, '[') + "x", [] {
                                        std::string s;
                                        for (int i = 0; i < 50000; ++i) s += "sin(";
                                        return s + "x";
                                    }()}) {
        try {
            parse_expression(ctx, text);
            ADD_FAILURE() << text.substr(0, 20);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 300);
            EXPECT_EQ(std::string(e.what()), msg);
            EXPECT_TRUE(e.span().is_zero());
        }
    }
}

// Runs of prefix signs and power chains are read without recursion: however
// long, they end in an expression or in an error, never in a stack overflow.
TEST_F(ParserCanonical, LongSignRunsAndPowerChainsDoNotRecurse) {
    // An even run of minus signs cancels to x, and an odd run leaves one -1 factor. The same holds
    // after ^ in "x^--...-y".
    EXPECT_EQ(parse_expression(ctx, std::string(200000, '-') + "x"), b.S("x"));
    EXPECT_EQ(parse_expression(ctx, std::string(200001, '-') + "x"), b.mul({b.N(-1), b.S("x")}));
    EXPECT_EQ(parse_expression(ctx, "x^" + std::string(100000, '-') + "y"), b.pow(b.S("x"), b.S("y")));

    std::string chain = "x";
    for (int i = 0; i < 100000; ++i) chain += "^-x";
    // The test only requires that these chains end in some Error. Which one it is, is not fixed
    // here.
    EXPECT_THROW(parse_expression(ctx, chain), Error);
    std::string stars = "x";
    for (int i = 0; i < 100000; ++i) stars += "**x";
    EXPECT_THROW(parse_expression(ctx, stars), Error);
}

}  // namespace
}  // namespace tovalix
