// Every ccode answer of the host transcripts is C that compiles and computes
// the expression: each is compiled by the system C compiler, run at fixed
// values of its symbols, and compared with the library's MPFR evaluation of
// the expression the user typed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "expr/expr_predicates.h"
#include "numeric/numeric_eval.h"

extern char** environ;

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

// Runs argv (no shell); standard output to `output`, when given. The exit status, or -1.
int run(const std::vector<std::string>& argv, const fs::path& output = {}) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A private directory, removed with everything in it at the end.
class PrivateDirectory {
public:
    PrivateDirectory() {
        std::string pattern = (fs::temp_directory_path() / "tovalix-ccode-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~PrivateDirectory() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(CcodeCompiles, EveryTranscriptAnswerComputesItsExpression) {
    const std::vector<CcodeCase> cases = transcript_ccode_cases();
    ASSERT_FALSE(cases.empty());
    PrivateDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    if (run({"cc", "--version"}, dir.path() / "version.txt") != 0) GTEST_SKIP() << "no C compiler";
    // Values away from every pole and branch cut of the transcripts' examples.
    const double values[] = {0.7, 1.3, 0.45, 2.2, 1.9};
    int k = 0;
    for (const CcodeCase& c : cases) {
        SCOPED_TRACE(c.where + ": ccode(" + c.input + ") = " + c.answer);
        // The answer is what ccode gives today, too.
        EXPECT_EQ(core::ccode(c.input), c.answer);
        const Expr e = core::core_parse(c.input);
        NumericValues at;
        std::string declarations;
        std::size_t i = 0;
        for (const std::string& name : free_symbol_names(e)) {
            if (name == "pi" || name == "Pi" || name == "PI" || name == "e" || name == "E") continue;
            const double v = values[i++ % std::size(values)];
            at[name] = v;
            std::ostringstream d;
            d.precision(17);
            d << "    const double " << name << " = " << v << ";\n";
            declarations += d.str();
        }
        const double expected = evaluate_numeric(e, at);
        const std::string stem = "case" + std::to_string(k++);
        const fs::path source = dir.path() / (stem + ".c"), program = dir.path() / stem,
                       printed = dir.path() / (stem + ".txt");
        std::ofstream(source) << "#include <math.h>\n#include <stdio.h>\nint main(void) {\n" << declarations
                              << "    printf(\"%.17g\\n\", (double)(" << c.answer << "));\n    return 0;\n}\n";
        ASSERT_EQ(run({"cc", "-o", program.string(), source.string(), "-lm"}), 0) << "does not compile";
        ASSERT_EQ(run({program.string()}, printed), 0);
        double computed = NAN;
        std::ifstream(printed) >> computed;
        EXPECT_NEAR(computed, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
    }
}

}  // namespace
}  // namespace tovalix
