// Every ccode answer of the host transcripts is C that compiles and computes
// the expression: all are compiled by the system C compiler into one program,
// run at fixed values of their symbols, and compared with the library's MPFR
// evaluation of the expressions the user typed.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "expr/expr_predicates.h"
#include "expr/named_constants.h"
#include "numeric/numeric_eval.h"
#include "tests/support/c_program.h"

namespace tovalix {
namespace {

namespace fs = std::filesystem;

struct CcodeCase {
    std::string where;   // file:line of the case
    std::string input;   // the expression as typed in the host
    std::string answer;  // the C text the transcript expects
};

// The statements cut at the commas and semicolons outside brackets.
std::vector<std::string> top_level_pieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    int depth = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == '(' || c == '[' || c == '{')) ++depth;
        if (!quoted && (c == ')' || c == ']' || c == '}')) --depth;
        if (!quoted && depth == 0 && (c == ',' || c == ';')) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(piece);
    return pieces;
}

// The answered ccode calls of every transcript case that ends with exit 0.
std::vector<CcodeCase> transcript_ccode_cases() {
    static const std::regex call(R"(^\s*(?:([A-Za-z_]\w*)\s*=\s*)?ccode\((.*)\)\s*$)");
    std::vector<CcodeCase> cases;
    for (const auto& entry : fs::directory_iterator(TOVALIX_TRANSCRIPTS)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        std::string line, statements;
        std::vector<std::string> out;
        int number = 0, start = 0;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("$ ", 0) == 0) {
                statements = line.substr(2);
                out.clear();
                start = number;
            } else if (line.rfind("exit ", 0) == 0) {
                if (line != "exit 0") continue;
                for (const std::string& piece : top_level_pieces(statements)) {
                    std::smatch m;
                    if (!std::regex_match(piece, m, call)) continue;
                    const std::string name = m[1].matched ? m[1].str() : "ans";
                    std::string input = m[2].str();
                    if (input.size() >= 2 && input.front() == '\'' && input.back() == '\'')
                        input = input.substr(1, input.size() - 2);
                    for (const std::string& o : out)
                        if (o.rfind(name + " = ", 0) == 0)
                            cases.push_back({entry.path().filename().string() + ":" + std::to_string(start), input,
                                             o.substr(name.size() + 3)});
                }
            } else if (!line.empty() && line[0] != '#' && line[0] != '!') {
                out.push_back(line);
            }
        }
    }
    return cases;
}

TEST(CcodeCompiles, EveryTranscriptAnswerComputesItsExpression) {
    const std::vector<CcodeCase> cases = transcript_ccode_cases();
    ASSERT_FALSE(cases.empty());
    if (!testing::on_path("cc")) GTEST_SKIP() << "no C compiler";
    // Values away from every pole and branch cut of the transcripts' examples.
    const double values[] = {0.7, 1.3, 0.45, 2.2, 1.9};
    std::vector<testing::CCase> programs;
    std::vector<double> expected;
    for (const CcodeCase& c : cases) {
        SCOPED_TRACE(c.where + ": ccode(" + c.input + ") = " + c.answer);
        // The answer is what ccode gives today, too.
        EXPECT_EQ(core::ccode(c.input), c.answer);
        const Expr e = core::core_parse(c.input);
        testing::CCase program{c.answer, {}};
        NumericValues at;
        std::size_t i = 0;
        for (const std::string& name : free_symbol_names(e)) {
            if (is_named_constant(name)) continue;
            at[name] = values[i++ % std::size(values)];
            program.at.emplace_back(name, at[name]);
        }
        programs.push_back(program);
        expected.push_back(evaluate_numeric(e, at));
    }
    std::string log;
    const auto computed = testing::run_c(programs, log);
    ASSERT_TRUE(computed.has_value()) << log;
    ASSERT_EQ(computed->size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_NEAR((*computed)[k], expected[k], 1e-12 * std::max(1.0, std::fabs(expected[k])))
            << cases[k].where << ": ccode(" << cases[k].input << ") = " << cases[k].answer;
    }
}

}  // namespace
}  // namespace tovalix
