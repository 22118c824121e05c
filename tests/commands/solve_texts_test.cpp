// What the equation commands print, as users see them.
#include <gtest/gtest.h>

#include <string>

#include "commands/text_entry_points.h"

namespace {

TEST(SolveTexts, AnswersAsUsersSeeThem) {
    struct Row {
        std::string got, want;
    };
    const Row rows[] = {
        {sym_solve_text("x^3 - 3*x + 2 == 0", "x"), "[-2; 1; 1]"},
        {sym_solve_text("1/x == 0", "x"), "[]"},
        // No answer: the text function keeps its fallback; the host reports the reason.
        {sym_solve_text("exp(x) == 0", "x"), "[]"},
        // The four non-real roots used to be dropped.
        {sym_solve_text("x^5 - x - 1 == 0", "x"),
         "[1.16730397826; -0.764884433601 + 0.352471546032*i; -0.764884433601 - 0.352471546032*i; "
         "0.18123244447 + 1.08395410132*i; 0.18123244447 - 1.08395410132*i]"},
        {sym_solve_text("log(x) == -1", "x"), "[exp(-1)]"},
        {sym_solve_system_text("x^6 + x + 1 = 0", "x").substr(0, 42), "[(x = -0.790667188814 + 0.30050692031*i); "},
        {sym_solve_system_text("x + y = 3, x - y = 1", "x, y"), "[(x = 2, y = 1)]"},
        {sym_solve_system_text("[((x)+(y))==(3), ((x)-(y))==(1)]", "[x, y]"), "[(x = 2, y = 1)]"},
        {sym_solve_system_text("x + y = 1, 2*x + 2*y = 3", "x,y"), "[no solution]"},
        {sym_solve_system_text("atan2(y, x) = 0, x = 1", "x, y"), "[(x = 1, y = 0)]"},
        {sym_solve_system_text("x^2 = 2", "x"), "[(x = sqrt(2)); (x = -sqrt(2))]"},
        {sym_solve_system_text("x + = 1, y = 2", "x, y").substr(0, 5), "[] (%"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

}  // namespace
