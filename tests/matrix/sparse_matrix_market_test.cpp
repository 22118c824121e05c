// Tests of the Matrix Market writer and reader: exact round trips, refusals and the atomic file write.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "matrix/matrix_market.h"
#include "sparse_random.h"
#include "tests/support/text_files.h"

namespace tovalix {
namespace {

// Parses the text and turns the first Error into one string of its code and message, or "no error"
// when parsing succeeds. A single comparison therefore checks the code and the wording together,
// as in "101 not a Matrix Market file (missing banner)".
std::string read_error(const std::string& text) {
    try {
        read_matrix_market_text(text);
    } catch (const Error& e) {
        return std::to_string(e.code()) + " " + e.what();
    }
    return "no error";
}

// The header the writer is expected to produce for these matrices, also used as the opening of
// many hand-written inputs.
const char* const kBanner = "%%MatrixMarket matrix coordinate real general\n";

TEST(MatrixMarket, ExactText) {
    SparseMatrix m(2, 3);
    m.set(0, 0, Rational(1, 2));
    m.set(1, 2, Rational(-4));
    // The output is the banner, then "rows cols count", then one line per stored entry with
    // one-based indices in row order. Rational(1, 2) at (0, 0) is written as "1 1 1/2", so values
    // stay exact fractions. An empty comment adds no comment line.
    EXPECT_EQ(format_matrix_market(m, ""), std::string(kBanner) + "2 3 2\n1 1 1/2\n2 3 -4\n");
    // A line break in the comment must not become a data line.
    EXPECT_EQ(format_matrix_market(SparseMatrix(1, 1), "one\ntwo"), std::string(kBanner) + "% one\n% two\n1 1 0\n");
}

TEST(MatrixMarket, RoundTripsAreIdentical) {
    // A fixed seed, printed by SCOPED_TRACE on failure, makes any failing round reproducible.
    const uint64_t seed = 14151;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 5; ++round) {
        // Shapes run from 3 x 6 in round 0 to 7 x 2 in round 4, so both wide and tall matrices are
        // covered.
        SparseMatrix a = test::random_sparse(gen, 3 + round, 6 - round, 0.4);
        // The CR LF inside the comment checks that a Windows line break is split into comment
        // lines rather than leaking into the data.
        const std::string text = format_matrix_market(a, "round\r\ntrip");
        const SparseMatrix back = read_matrix_market_text(text);
        EXPECT_EQ(back, a);
        // Writing the parsed matrix again must give the same bytes, so reading and writing are
        // exact inverses on the writer's own output.
        EXPECT_EQ(format_matrix_market(back, "round\r\ntrip"), text);
    }
}

TEST(MatrixMarket, ReadsWhatTheStandardAllows) {
    struct Case {
        std::string text;
        // Expected contents as matrix_to_string prints the dense form, which makes each case one
        // readable literal.
        std::string dense;  // to_dense() rows
    } cases[] = {
        // Duplicates sum; a zero sum and a single zero store nothing.
        {std::string(kBanner) + "2 2 4\n1 1 1/2\n1 1 1/2\n2 2 3\n2 2 -3\n", "[[1,0],[0,0]]"},
        // Comments between entries do not count; CR LF line ends.
        {"%%MatrixMarket matrix coordinate integer general\r\n% c\r\n\r\n2 2 2\r\n1 2 5\r\n% mid\r\n2 1 -1\r\n",
         "[[0,5],[-1,0]]"},
        // Symmetric and skew-symmetric files are mirrored.
        {"%%MatrixMarket matrix coordinate real symmetric\n2 2 2\n1 1 4\n2 1 3\n", "[[4,3],[3,0]]"},
        {"%%MatrixMarket matrix coordinate real skew-symmetric\n2 2 1\n2 1 3\n", "[[0,-3],[3,0]]"},
        // Entry lines after the announced count are not read.
        {std::string(kBanner) + "1 1 1\n1 1 2\n1 1 9\n", "[[2]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Going through to_dense checks values and positions together, including the mirrored
        // halves of the symmetric cases.
        EXPECT_EQ(matrix_to_string(read_matrix_market_text(c.text).to_dense()), c.dense);
    }
}

TEST(MatrixMarket, RefusesBadFiles) {
    const std::string b = kBanner;
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "101 not a Matrix Market file (missing banner)"},
        {"%MatrixMarket matrix coordinate real general\n1 1 0\n", "101 not a Matrix Market file (missing banner)"},
        {b + "2 3\n", "101 invalid Matrix Market dimensions"},
        {b + "% only comments\n", "101 invalid Matrix Market dimensions"},
        {"%%MatrixMarket matrix coordinate pattern general\n1 1 1\n1 1\n",
         "101 unsupported Matrix Market field 'pattern' (only real and integer with exact values)"},
        {"%%MatrixMarket matrix coordinate complex general\n1 1 1\n1 1 1 0\n",
         "101 unsupported Matrix Market field 'complex' (only real and integer with exact values)"},
        {"%%MatrixMarket matrix array real general\n1 1\n1\n", "101 unsupported Matrix Market format 'array' (only coordinate)"},
        {b + "2 2 1\n1 1\n", "101 Matrix Market line 3: expected 'row column value'"},
        {b + "2 2 1\n0 1 5\n", "101 Matrix Market line 3: entry (0, 1) outside the 2 x 2 matrix"},
        {b + "2 2 1\n-1 1 5\n", "101 Matrix Market line 3: expected 'row column value'"},
        {b + "2 2 2\n1 1 1\n3 1 5\n", "101 Matrix Market line 4: entry (3, 1) outside the 2 x 2 matrix"},
        {b + "2 2 1\n1 1 2.5\n", "101 Matrix Market line 3: invalid character in integer: 2.5"},
        {b + "2 2 1\n1 1 1/0\n", "101 Matrix Market line 3: zero denominator in literal: 1/0"},
        {b + "2 2 5\n1 1 1\n", "101 Matrix Market file ends after 1 of 5 entries"},
        {"%%MatrixMarket matrix coordinate real symmetric\n2 2 1\n1 2 3\n",
         "101 Matrix Market line 3: entry above the diagonal in a symmetric file"},
        {"%%MatrixMarket matrix coordinate real symmetric\n2 3 0\n",
         "101 Matrix Market line 2: a symmetric matrix must be square"},
        // Sizes are checked against the limits before anything is allocated.
        {b + "1000000000 1000000000 1\n1 1 1\n",
         "300 Matrix Market row count too large (1000000000 exceeds the limit 1000000)"},
        {b + "10 10 99999999999999999999999\n",
         "300 Matrix Market entry count too large (18446744073709551615 exceeds the limit 16000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_error(c.text), c.error);
    }
    // The value alone is kMatrixMarketMaxLine digits, so with the "1 1 " prefix the line is four
    // bytes over the limit. The refusal is about length, not about the size of the number.
    EXPECT_EQ(read_error(b + "1 1 1\n1 1 " + std::string(kMatrixMarketMaxLine, '1') + "\n"),
              "101 Matrix Market line 3: line longer than 1048576 bytes");
}

// Gives each test its own empty directory, so file names never collide between tests or runs.
class MatrixMarketFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array,
        // not a string literal.
        char tmpl[] = "/tmp/tovalix_mm_XXXXXX";
        // An ASSERT in SetUp stops the test before it can write into an unset dir_.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    // Removes the directory with everything in it, including the symbolic link and any leftover
    // files.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string slurp(const std::string& p) { return test_support::read_file(p); }
    // Absolute path of the per-test directory, filled in by SetUp.
    std::string dir_;
};

TEST_F(MatrixMarketFile, WritesAtomicallyAndNeverThroughALink) {
    SparseMatrix m(2, 2);
    m.set(0, 1, Rational(3, 7));
    const std::string path = dir_ + "/m.mtx";
    // A plain write to a new path, which must read back as the same matrix.
    write_matrix_market(m, path, "exact");
    EXPECT_EQ(read_matrix_market(path), m);
    // A symbolic link at the target is replaced, its target left alone.
    const std::string victim = dir_ + "/victim";
    { std::ofstream(victim) << "keep"; }
    const std::string link = dir_ + "/link.mtx";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    // Writing through the link path must replace the link with a new file instead of following it.
    write_matrix_market(m, link, "");
    EXPECT_EQ(slurp(victim), "keep");
    struct stat st;
    // lstat looks at the link path itself, not the file it pointed to, so S_ISREG proves the link
    // is gone.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Failures are errors, and no temporary file is left behind.
    for (const std::string& bad : {dir_ + "/missing/m.mtx", dir_, std::string("")}) {
        // The three paths are a file under a missing directory, the directory itself, and the
        // empty string. Each must throw with code 100.
        try {
            write_matrix_market(m, bad, "");
            // Reached only if the write did not throw, and it names the path that was accepted.
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 100);
            // rfind with start 0 tests that the message starts with the path, so more detail may
            // follow it.
            EXPECT_EQ(std::string(e.what()).rfind("cannot write Matrix Market file: " + bad, 0), 0u) << e.what();
        }
    }
    // Exactly m.mtx, victim and link.mtx must remain. ls -A also lists hidden names, so any
    // temporary file left by a failed write would change the count.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir_ + "' | wc -l) -eq 3").c_str()), 0);
    try {
        read_matrix_market(dir_ + "/none.mtx");
        ADD_FAILURE();
    } catch (const Error& e) {
        // Reading a missing file gives this exact message, with nothing appended after the path.
        EXPECT_EQ(std::string(e.what()), "cannot open Matrix Market file: " + dir_ + "/none.mtx");
    }
}

}  // namespace
}  // namespace tovalix
