// Tests of Error, the code table, the category, hints and the GMP check.
#include "base/error.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/scratch_mpz.h"

namespace tovalix {
namespace {

TEST(ErrorTable, CategoryMessagesAndHints) {
    const std::error_category& cat = tovalix_error_category();
    EXPECT_STREQ(cat.name(), "tovalix");
    // The category is one object, returned again on every call.
    EXPECT_EQ(&cat, &tovalix_error_category());
    struct Case {
        int code;
        const char* message;
    } cases[] = {{0, "no error"},           {99, "unknown error"},
                 {-1, "unknown error"},     {700, "unknown error"},
                 {403, "bad prime in modular Groebner basis"},
                 {101, "parse error"},      {304, "computation timed out"},
                 {602, "indeterminate form"}};
    // Codes absent from the table, whether negative, 99 or 700, all read "unknown error", while 0
    // reads "no error".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(cat.message(c.code), c.message);
    }
    // A code without a hint yields an empty string, never null.
    EXPECT_STREQ(error_hint_for_code(102), "");
    EXPECT_STREQ(error_hint_for_code(0), "");
    EXPECT_STREQ(error_hint_for_code(201), "division by zero is undefined; check denominators");
    EXPECT_STREQ(error_hint_for_code(501), "this is a bug \xE2\x80\x94 please report it");
    // The category plugs into std::error_code.
    std::error_code ec(201, cat);
    // A std::error_code built on the category takes its message from the same table.
    EXPECT_EQ(ec.message(), "division by zero");
}

TEST(ErrorObject, CodeSpanAndWhat) {
    Error e(ErrorCode::kDivisionByZero, "division by zero", SourceSpan{});
    EXPECT_EQ(e.code(), 201);
    EXPECT_STREQ(e.what(), "division by zero");
    // A default SourceSpan is zero, and a given span is stored as passed.
    EXPECT_TRUE(e.span().is_zero());

    Error p(ErrorCode::kParseError, "unexpected token", SourceSpan{2, 3, 1, 3});
    EXPECT_EQ(p.span(), (SourceSpan{2, 3, 1, 3}));
    // Error is a std::runtime_error and catchable as std::exception.
    try {
        throw p;
    } catch (const std::exception& ex) {
        EXPECT_STREQ(ex.what(), "unexpected token");
    }
}

TEST(ErrorObject, NotesNewestFirstComposedOnce) {
    Error e(ErrorCode::kInvalidArgument, "bad", SourceSpan{});
    // Notes print as indented "at" lines, newest first. what() is composed on its first call, so
    // note C added afterwards leaves the text unchanged.
    e.add_note("A");
    e.add_note("B");
    std::string first = e.what();
    EXPECT_EQ(first, "bad\n  at B\n  at A");
    e.add_note("C");
    EXPECT_EQ(std::string(e.what()), first);
}

TEST(SourceSpanTest, Emptiness) {
    // The default span and one whose first two fields are equal both count as empty.
    EXPECT_TRUE(SourceSpan{}.empty());
    EXPECT_TRUE((SourceSpan{5, 5, 1, 6}).empty());
    EXPECT_FALSE((SourceSpan{2, 3, 1, 3}).empty());
}

// A check returning non-empty text stands for a failed GMP self-test.
std::string failing_check() { return "GMP self-test [S1]: mpz_class(42) reported as NOT small"; }

TEST(GmpCheck, FailingCheckThrows501EveryTime) {
    set_gmp_check_for_testing(&failing_check);
    // Two rounds show the failure is raised on every construction, not once. The requested Error
    // is replaced by code 501 with a zero span.
    for (int round = 0; round < 2; ++round) {
        try {
            Error e(ErrorCode::kInvalidArgument, "x", SourceSpan{7, 9, 1, 8});
            ADD_FAILURE() << "construction must throw";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 501);
            EXPECT_TRUE(e.span().is_zero());
            std::string w = e.what();
            EXPECT_EQ(w.rfind("GMP ABI/runtime mismatch detected: GMP self-test [S1]", 0), 0u) << w;
            const char* tail = "(libgmp-dev / gmp-devel).";
            ASSERT_GE(w.size(), std::strlen(tail));
            EXPECT_EQ(w.substr(w.size() - std::strlen(tail)), tail);
        }
    }
    // Passing nullptr removes the check, and construction gives the requested code again.
    set_gmp_check_for_testing(nullptr);
    Error ok(ErrorCode::kInvalidArgument, "fine", SourceSpan{});
    EXPECT_EQ(ok.code(), 100);
}

TEST(GmpCheck, RealChecksPassAndVersionRule) {
    EXPECT_EQ(gmp_abi_self_test(), "");
    // A runtime older than the compile-time version yields the rebuild message. A newer patch,
    // unreadable text or a bare "7" yield none.
    std::string msg = gmp_version_mismatch("6.2.1", 6, 3, 0);
    EXPECT_EQ(msg,
              "GMP runtime version 6.2.1 differs from compile-time version 6.3.0 \xE2\x80\x94 rebuild "
              "Tovalix against the installed GMP headers");
    EXPECT_EQ(gmp_version_mismatch("6.3.1", 6, 3, 0), "");
    EXPECT_EQ(gmp_version_mismatch("garbage", 6, 3, 0), "");
    EXPECT_EQ(gmp_version_mismatch("7", 6, 3, 0), "");
}

}  // namespace
}  // namespace tovalix
