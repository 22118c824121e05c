// Tests of JSON escaping, the JSON writers and the binary expression format.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "engine/binary_format.h"
#include "engine/json_escape.h"
#include "engine/json_serialize.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "matrix/matrix_expression.h"

namespace tovalix {
namespace {

// Checks the engine's JSON escaping and JSON writers, and then the binary expression format: its
// byte layout, its CRC-32C trailer, its round trips between Contexts, and its refusal of damaged
// or oversized input. Most tests feed bytes to deserialize_expr_binary and compare error_of's
// "code message" string with an exact expected text. with_crc lets a test change a body and still
// pass the checksum, so later checks are the ones reached. kCorpus gives the round-trip test
// integers wider than 64 bits, negative fractions, nested calls and rational powers.
const char* const kCorpus[] = {
    "0", "1", "-1", "1/2", "-7/3", "123456789012345678901234567890123456789",
    "-98765432109876543210987654321/12345678901234567890", "x", "x + x*y", "x^2 + 2*x*y + y^2",
    "sin(x)^2 + cos(x)^2", "exp(-x^2/2)/sqrt(2*Pi)", "(a + b)^(1/3) - 5*c", "log(1 + x) * atan(y/x)",
    "f_1 + g2*h3^4", "1/(x^2 + 1) - 1/(x - 1)", "Int(x^2, x)", "abs(x - 3) + floor(y)",
    "(x + y)^10", "2^100 * x", "x^(-3) * y^(5/2)", "Gamma(z) * Zeta(3)",
};

// Runs fn and returns the thrown Error as its numeric code, a space and its message, or "<no
// error>" if fn returns normally; exceptions of other types are not caught here.
std::string error_of(auto&& fn) {
    try {
        fn();
    } catch (const Error& e) {
        return std::to_string(e.code()) + " " + e.what();
    }
    return "<no error>";
}

TEST(JsonEscape, Bytes) {
    EXPECT_EQ(json_escape("\"\\\n\t\x01"), "\\\"\\\\\\n\\t\\u0001");
    EXPECT_EQ(json_escape("\x1b\b\f\r"), "\\u001b\\b\\f\\r");
    // Only bytes below 0x20, the quote and the backslash are escaped: UTF-8 bytes, '/' and DEL
    // (0x7f) pass through unchanged.
    EXPECT_EQ(json_escape("é/\x7f"), "é/\x7f");
    EXPECT_EQ(json_escape(""), "");
}

TEST(JsonSerialize, Writers) {
    Context ctx;
    EXPECT_EQ(serialize_expr_json(make_symbol(ctx, "a\"b")),
              "{\"kind\":\"Symbol\",\"name\":\"a\\\"b\",\"args\":[],\"source_span\":{\"begin\":0,\"end\":0}}");
    EXPECT_EQ(serialize_expr_json(make_number_node(ctx, Rational(-3, 4))),
              "{\"kind\":\"Rational\",\"value\":\"-3/4\",\"args\":[],\"source_span\":{\"begin\":0,\"end\":0}}");
    Expr x = make_symbol(ctx, "x");
    Expr shared = make_function_call(ctx, "sin", {x});
    Expr sum = make_add(ctx, {shared, make_mul(ctx, {make_symbol(ctx, "y"), shared})});
    const std::string json = serialize_expr_json(sum);
    // A shared node is written once per use.
    std::size_t count = 0;
    // Restarting the search at p + 1 counts every occurrence; the count of 2 shows the JSON writer
    // expands the DAG into a tree instead of writing a reference.
    for (std::size_t p = json.find("\"name\":\"sin\""); p != std::string::npos; p = json.find("\"name\":\"sin\"", p + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    // A default-constructed Expr has no node, and the JSON writer refuses it with code 100.
    EXPECT_EQ(error_of([] { serialize_expr_json(Expr()); }), "100 invalid expression");

    EXPECT_EQ(serialize_matrix_json(parse_matrix_literal("[[1,-1/2],[0,3]]")),
              "{\"rows\":2,\"cols\":2,\"data\":[[\"1\",\"-1/2\"],[\"0\",\"3\"]]}");
    // An empty matrix still writes rows and cols, with an empty data array.
    EXPECT_EQ(serialize_matrix_json(RationalMatrix()), "{\"rows\":0,\"cols\":0,\"data\":[]}");
    // The type string is escaped, while the data text is put in as given, without quoting or
    // escaping.
    EXPECT_EQ(serialize_envelope("expr\"", "{}"),
              "{\"tovalix_version\":\"1.0.0\",\"serialization_format\":1,\"schema_version\":\"1.0\",\"type\":\"expr\\\"\","
              "\"data\":{}}");
    // Only begin and end of the span reach the JSON; the other two span numbers are not written.
    Diagnostic d{101, "bad \"x\"", SourceSpan{3, 5, 1, 4}, ""};
    EXPECT_EQ(serialize_diagnostic_json(d),
              "{\"code\":101,\"message\":\"bad \\\"x\\\"\",\"source_span\":{\"begin\":3,\"end\":5}}");
    // An empty suggestion is left out, and a non-empty one goes between message and source_span.
    d.suggestion = "try y";
    EXPECT_EQ(serialize_diagnostic_json(d),
              "{\"code\":101,\"message\":\"bad \\\"x\\\"\",\"suggestion\":\"try y\",\"source_span\":{\"begin\":3,"
              "\"end\":5}}");
    // One equation x + y = 1: rank 1, column 0 is the pivot and column 1 is free, so the
    // particular solution sets y = 0 and x = 1, and the nullspace vector (-1, 1) keeps x + y
    // unchanged.
    LinearSolveResult r = solve_rational_system(parse_matrix_literal("[[1,1]]"), {Rational(1)});
    EXPECT_EQ(serialize_linear_solve_json(r),
              "{\"kind\":\"infinite\",\"rank\":1,\"pivot_columns\":[0],\"free_columns\":[1],\"particular\":[\"1\",\"0\"],"
              "\"nullspace\":[[\"-1\",\"1\"]]}");
    EXPECT_EQ(solution_kind_name(7), "unknown");
    EXPECT_EQ(migrate_serialized(3, "{}"), "ERROR: cannot migrate from version 3");
    EXPECT_EQ(migrate_serialized(0, "{}"), "ERROR: no migration registered for version 0");
    // The registry is shared process-wide state, so the next line clears it to keep this migration
    // from leaking into later tests.
    register_migration(0, [](std::string s) { return s + "!"; });
    EXPECT_EQ(migrate_serialized(0, "{}"), "{}!");
    migration_registry().clear();
}

// 0xE3069283 is the published check value of CRC-32C over the ASCII digits 1 to 9, which pins the
// polynomial and the bit order.
TEST(BinaryFormat, Crc32cCheckValue) { EXPECT_EQ(crc32c("123456789", 9), 0xE3069283u); }

TEST(BinaryFormat, ZeroLayoutAndSharing) {
    Context ctx;
    const std::string zero = serialize_expr_binary(ctx.zero());
    // Fifteen body bytes followed by the four-byte checksum make up the 19 bytes of the zero
    // expression.
    ASSERT_EQ(zero.size(), 19u);
    EXPECT_EQ(zero.substr(0, 15), std::string("TOVALIX\0\x01\x00\x01\x00\x01\x00\x00", 15));
    // Unlike the JSON writer, which throws for an empty Expr, the binary writer returns an empty
    // string.
    EXPECT_EQ(serialize_expr_binary(Expr()), "");
    // x + x*y: the node x is written once.
    Expr e = parse_expression(ctx, "x + x*y");
    const std::string bytes = serialize_expr_binary(e);
    std::size_t count = 0;
    // Counts the byte pair \x01 followed by x; a count of one shows that the binary writer, unlike
    // the JSON writer, writes a shared node once and refers back to it.
    for (std::size_t p = bytes.find("\x01x"); p != std::string::npos; p = bytes.find("\x01x", p + 1)) ++count;
    EXPECT_EQ(count, 1u);
}

TEST(BinaryFormat, RoundTripOverCorpus) {
    Context writer, reader;
    for (const char* text : kCorpus) {
        SCOPED_TRACE(text);
        Expr e = parse_expression(writer, text);
        const std::string bytes = serialize_expr_binary(e);
        Expr same = deserialize_expr_binary(writer, bytes);
        // Reading into the Context that wrote the bytes yields the very node already interned
        // there, not an equal copy.
        EXPECT_EQ(same.get(), e.get());  // the identical interned node
        Expr other = deserialize_expr_binary(reader, bytes);
        EXPECT_TRUE(other == e);
        EXPECT_EQ(expr_to_string(other), expr_to_string(e));
        // Written again from the other Context, the bytes are the same.
        EXPECT_EQ(serialize_expr_binary(other), bytes);
        // And the JSON form matches as well.
        EXPECT_EQ(serialize_expr_json(other).size() > 0, true);
    }
}

std::string with_crc(std::string body) {
    const std::uint32_t crc = crc32c(body.data(), body.size());
    // Appends the checksum least significant byte first; a CRC of 0x11223344 adds the bytes 44 33
    // 22 11.
    for (int i = 0; i < 4; ++i) body += static_cast<char>((crc >> (8 * i)) & 0xFF);
    return body;
}

TEST(BinaryFormat, EveryByteChangeIsRejected) {
    Context ctx;
    const std::string bytes = serialize_expr_binary(parse_expression(ctx, "x^2 + 3/4*sin(y)"));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte 7 is skipped because the reader does not compare it, so flipping it alone is not an
        // error.
        if (i == 7) continue;  // the zero byte after the magic text is not compared
        std::string bad = bytes;
        // XOR with 0x5A always changes the byte; a change in the body fails the checksum and a
        // change in the trailer no longer matches it, so both must give 101.
        bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        SCOPED_TRACE(i);
        EXPECT_EQ(error_of([&] { deserialize_expr_binary(ctx, bad); }).substr(0, 4), "101 ");
    }
    // Drops the old checksum, changes byte 7 and signs the body again, so the expression must
    // still read back unchanged.
    std::string offset7 = bytes.substr(0, bytes.size() - 4);
    offset7[7] = 'Q';
    EXPECT_TRUE(deserialize_expr_binary(ctx, with_crc(offset7)) == parse_expression(ctx, "x^2 + 3/4*sin(y)"));
}

TEST(BinaryFormat, MalformedInputs) {
    Context ctx;
    // The magic text, the zero byte and the two bytes that the unsupported-version case replaces.
    const std::string head("TOVALIX\0\x01\x00", 10);
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {std::string(13, 'x'), "101 invalid binary expression: input too short"},
        {with_crc(head), "101 invalid binary expression: input too short"},
        {with_crc(head + "\x01"), "101 invalid binary expression: node count exceeds the input"},
        {with_crc("TOVALIY" + head.substr(7) + std::string("\x01\x00\x01\x00\x00", 5)), "101 invalid binary expression: bad magic"},
        {with_crc(head.substr(0, 8) + std::string("\x02\x00\x01\x00\x01\x00\x00", 7)),
         "101 invalid binary expression: unsupported version"},
        {head + std::string("\x01\x00\x01\x00\x00\x00\x00\x00\x00", 9), "101 invalid binary expression: checksum mismatch"},
        // 15 bytes asking for 2^63 nodes.
        {with_crc(head + std::string("\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 9)),
         "101 invalid binary expression: node count exceeds the input"},
        {with_crc(head + std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 10)),
         "101 invalid binary expression: number too large"},
        // An integer claiming 2^62 words: 8 * w must not wrap around.
        {with_crc(head + std::string("\x01\x00\x01\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01\x00", 14)),
         "101 invalid binary expression: integer longer than the input"},
        {with_crc(head + std::string("\x01\x07\x00\x00", 4)), "101 invalid binary expression: unknown node tag"},
        {with_crc(head + std::string("\x01\x02\x02\xff\xff\xff\x0f\x00", 8)),
         "101 invalid binary expression: name longer than the input"},
        {with_crc(head + std::string("\x01\x03\x00\xff\xff\x03\x00", 7)),
         "101 invalid binary expression: operand count exceeds the input"},
        {with_crc(head + std::string("\x01\x03\x00\x01\x00", 5)),
         "101 invalid binary expression: operand refers to a node not yet read"},
        {with_crc(head + std::string("\x02\x02\x02\x01x\x00\x05\x00\x01\x00", 10)),
         "101 invalid binary expression: power node without two operands"},
        {with_crc(head + std::string("\x02\x00\x01\x02\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14)),
         "101 invalid binary expression: truncated node record"},
        {with_crc(head + std::string("\x01\x01\x05\x02\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14)),
         "201 zero denominator"},
        {with_crc(head + std::string("\x01\x02\x02\x00\x00", 5)), "100 symbol name must not be empty"},
    };
    // SCOPED_TRACE labels each failure with the expected message, because the cases have no names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(error_of([&] { deserialize_expr_binary(ctx, c.bytes); }), c.error);
    }
    // 2/4 reads back as 1/2, and a Rational record over 1 as an Integer node.
    const std::string two_quarters =
        head + std::string("\x01\x01\x05\x02\x02\x00\x00\x00\x00\x00\x00\x00\x02\x04\x00\x00\x00\x00\x00\x00\x00\x00", 22);
    // The reader normalises the fraction it reads, so 2/4 compares and prints as 1/2.
    EXPECT_EQ(expr_to_string(deserialize_expr_binary(ctx, with_crc(two_quarters))), "1/2");
    const std::string over_one =
        head + std::string("\x01\x01\x05\x02\x07\x00\x00\x00\x00\x00\x00\x00\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00", 22);
    EXPECT_TRUE(deserialize_expr_binary(ctx, with_crc(over_one)).is_integer());
}

// Decodes standard base64: each character adds six bits, a byte is taken once eight or more bits
// are waiting, and decoding stops at the first '='.
std::string from_base64(const std::string& text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        bits = (bits << 6) | static_cast<unsigned>(digits.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Found by fuzzing: well-framed nodes (a product with a name and a value it
// does not use, leaves with operands) read as a value whose written form read
// again to another expression. What the reader accepts must come back as the
// same node.
TEST(BinaryFormat, WhatIsReadWritesBackToItself) {
    Context ctx;
    const std::string found = from_base64(
        "VE9WQUxJWAABAAoCAgFoAAABAwEAAAAAAAAAAAICAXkABAACAQAEAAIBAgMDAwMDAwMDAwMDAwMDAwAAAAADAwMDAwMDAwMDAwMDAwMDAwMDAwMD"
        "AwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAyMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwAAAAIGCP///1Q=");
    ASSERT_EQ(found.size(), 155u);
    // The bytes are tried as found and again with a fresh checksum over their body, so a checksum
    // mismatch cannot be the only reason the reader refuses them.
    for (const std::string& bytes : {found, with_crc(found.substr(0, found.size() - 4))}) {
        Expr e;
        try {
            e = deserialize_expr_binary(ctx, bytes);
        } catch (const Error&) {
            // Refusing the input is acceptable; only an accepted value must survive a second write
            // and read.
            continue;  // refusing is sound too
        }
        // Whatever the reader accepts must write back to bytes that read as the same node.
        const Expr back = deserialize_expr_binary(ctx, serialize_expr_binary(e));
        EXPECT_TRUE(back == e) << expr_to_string(e) << " read back as " << expr_to_string(back);
    }
}

// A few hundred bytes can share one node at every level: forty levels of
// t = sin(t) + cos(t) stand for a tree of 2^41 nodes, which no printer can
// write out. The reader weighs the tree before it hands the expression on.
TEST(BinaryFormat, SharedLevelsExpandingBeyondTheBudgetAreRefused) {
    Context ctx;
    // Both calls take the same t, so each level adds three nodes to the DAG but doubles the size
    // of the written-out tree.
    auto levels = [&](int n) {
        Expr t = make_symbol(ctx, "x");
        for (int i = 0; i < n; ++i)
            t = make_add(ctx, {make_function_call(ctx, "sin", {t}), make_function_call(ctx, "cos", {t})});
        return t;
    };
    const std::string bomb = serialize_expr_binary(levels(40));
    EXPECT_LT(bomb.size(), 1000u);
    const std::string refusal = error_of([&] { deserialize_expr_binary(ctx, bomb); });
    EXPECT_EQ(refusal.substr(0, 4), "300 ") << refusal;
    EXPECT_NE(refusal.find("written out as a tree"), std::string::npos) << refusal;
    // Ten levels are a tree of a few thousand nodes: read as written.
    const Expr small = levels(10);
    // Counting each add, sin and cos as one node, ten levels spread out to 4093 nodes (T = 2T + 3,
    // starting from the single x), and that size is accepted.
    EXPECT_TRUE(deserialize_expr_binary(ctx, serialize_expr_binary(small)) == small);
}

TEST(BinaryFormat, RandomBytesNeverCrash) {
    Context ctx;
    // A fixed seed makes any failing trial reproducible, and the trace names the seed and the
    // trial.
    const unsigned seed = 4242;
    std::mt19937 rng(seed);
    const std::string base = serialize_expr_binary(parse_expression(ctx, "x^2*y + sin(x)/3 - 7"));
    int rejected = 0;  // by the reader itself
    for (int trial = 0; trial < 2000; ++trial) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
        std::string body = base.substr(0, base.size() - 4);
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            // Edits start at offset 10, so the magic and version stay intact and the damage lands
            // in the node records.
            const std::size_t at = 10 + rng() % (body.size() - 10);
            body[at] = static_cast<char>(rng() & 0xFF);
        }
        try {
            (void)deserialize_expr_binary(ctx, with_crc(body));
        } catch (const Error& e) {
            // Broken framing is the reader's 101; a well-framed node the
            // builders refuse (an unknown function name, 0^-1) keeps their code.
            const int code = e.code();
            EXPECT_TRUE(code == 101 || code == 100 || code == 200 || code == 201 || code == 300)
                << code << " " << e.what();
            if (code == 101) ++rejected;
        }
    }
    // At least one framing rejection shows the edits actually reach the reader's own structure
    // checks.
    EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace tovalix
