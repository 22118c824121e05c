// Drives the host shell qvhost against a fake plug-in: golden session transcripts, -e and script runs, startup.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"

namespace {

using tovalix::qve::testing::ProcessResult;
using tovalix::qve::testing::run_process;

const std::string kQvhost = QVHOST_PATH;
const std::string kPlugin = FAKE_PLUGIN;

ProcessResult qvhost(std::vector<std::string> args, const std::string& input = "",
                     const std::vector<std::pair<std::string, std::string>>& env = {}) {
    args.insert(args.begin(), kQvhost);
    return run_process(args, input, env);
}

ProcessResult run_e(const std::string& statements) { return qvhost({"--plugin", kPlugin, "-e", statements}); }

// A transcript is a session as `qvhost --keep-going --echo` shows it: input
// lines start with ">> ", the other lines are the expected output. Lines
// starting with "#" are comments, except "# exit N", the expected status.
struct Transcript {
    std::string input;
    std::string expected;
    int status = 0;
};

Transcript read_transcript(const std::string& path) {
    std::ifstream in(path);
    Transcript t;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# exit ", 0) == 0) {
            t.status = std::stoi(line.substr(7));
            continue;
        }
        if (!line.empty() && line[0] == '#') continue;
        if (line.rfind(">> ", 0) == 0) t.input += line.substr(3) + "\n";
        else if (line == ">>") t.input += "\n";
        t.expected += line + "\n";
    }
    return t;
}

TEST(QvhostTranscripts, SessionsMatchTheirGoldenTranscripts) {
    std::vector<std::string> files;
    if (DIR* dir = opendir(TRANSCRIPT_DIR)) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& name : files) {
        SCOPED_TRACE(name);
        Transcript t = read_transcript(std::string(TRANSCRIPT_DIR) + "/" + name);
        ProcessResult r = qvhost({"--plugin", kPlugin, "--keep-going", "--echo", "-"}, t.input);
        EXPECT_EQ(r.output, t.expected);
        EXPECT_EQ(r.status, t.status);
    }
}

// -e runs statements until the first error; the status tells whether one occurred.
TEST(QvhostRun, StatementsFromTheCommandLine) {
    struct Case {
        const char* statements;
        const char* output;
        int status;
    };
    const Case cases[] = {
        {"syms x; f = sin(x)^2 + 2*x", "f = ((sin(x))^(2))+((2)*(x))\n", 0},
        {"diff()", "Error: diff: usage: diff(f, x)\n", 1},
        {"a = 1, b = 2; c = 3", "a = 1\nc = 3\n", 0},
        {"a = 1, undefined_name, b = 2", "a = 1\nError: Undefined function or variable 'undefined_name'\n", 1},
        {"a = 1; b = (2", "Error: parse error: unexpected end of input (an unclosed bracket or '...')\n", 1},
        {"a = 1\nb = )", "Error: parse error at line 2, column 5: unexpected ')'\n", 1},
        {"exit; a = 1", "", 0},
        {"", "", 0},
        // A carriage return is layout only before a line feed or at the very
        // end; elsewhere it is named.
        {"a = 1\r\nb = 2\r\n", "a = 1\nb = 2\n", 0},
        {"a = 1\rb = 2", "Error: parse error at line 1, column 6: unexpected carriage return (code 13) not followed by a line feed\n", 1},
        {"a = 1\r", "a = 1\n", 0},  // the last line's end
        {"a = 1\r\r", "Error: parse error at line 1, column 6: unexpected carriage return (code 13) not followed by a line feed\n", 1},
        {"syms x\ry", "Error: parse error at line 1, column 7: unexpected carriage return (code 13) not followed by a line feed\n", 1},
        // A byte-order mark is skipped only at the start of a script file.
        {"a = 1;\xEF\xBB\xBF b = 2", "Error: parse error at line 1, column 7: unexpected byte-order mark U+FEFF\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        ProcessResult r = run_e(c.statements);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.status, c.status);
    }
    // With --keep-going each line runs, errors or not; the status still tells.
    ProcessResult r = qvhost({"--plugin", kPlugin, "--keep-going", "-e", "a = 1\nb = c\nd = 2"});
    EXPECT_EQ(r.output, "a = 1\nError: Undefined function or variable 'c'\nd = 2\n");
    EXPECT_EQ(r.status, 1);
}

TEST(QvhostRun, ScriptFileStopsAtTheFirstError) {
    std::string path = ::testing::TempDir() + "qvhost_script.m";
    {
        std::ofstream out(path);
        out << "% a script\n"
               "A = [1 2\n"
               "     3 4];\n"
               "B = A * ...\n"
               "    2\n"
               "fail()\n"
               "C = 3\n";
    }
    ProcessResult r = qvhost({"--plugin", kPlugin, path});
    EXPECT_EQ(r.output, "B =\n   2   4\n   6   8\nError: fail: something went wrong\n");
    EXPECT_EQ(r.status, 1);

    ProcessResult missing = qvhost({"--plugin", kPlugin, path + ".missing"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos);
}

// A script file may start with a byte-order mark and end its lines with CR
// LF, as some editors write them, or end its last line with a lone CR; a CR
// anywhere else is named. A script reads alike run whole, line by line, or
// from standard input.
TEST(QvhostRun, ScriptFileLineEnds) {
    const std::string lone_cr =
        "Error: parse error at line 1, column 9: unexpected carriage return (code 13) not followed by a line feed\n";
    const struct {
        const char* text;
        std::string output;
        int status;
    } cases[] = {
        {"\xEF\xBB\xBFx = 2;\r\ny = x^10\r\n", "y = 1024\n", 0},
        {"x = 2;\r\ny = x^10\r", "y = 1024\n", 0},
        {"y = 2^10 % a note\r", "y = 1024\n", 0},
        {"y = 2^10\r\r", lone_cr, 1},  // only the last CR ends the line
        {"y = 2^10\r\r\n", lone_cr, 1},
        {"y = 2^10\ry = 3\r", lone_cr, 1},  // old Mac line ends throughout
        {"syms x\ry\r", "Error: parse error at line 1, column 7: unexpected carriage return (code 13) not followed by a line feed\n", 1},
    };
    const std::string path = ::testing::TempDir() + "qvhost_line_ends.m";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        const struct {
            const char* mode;
            std::vector<std::string> args;
            std::string input;
        } runs[] = {{"whole", {path}, ""},
                    {"line by line", {"--keep-going", path}, ""},
                    {"standard input", {"-"}, c.text},
                    {"standard input line by line", {"--keep-going", "-"}, c.text}};
        for (const auto& [mode, args, input] : runs) {
            SCOPED_TRACE(mode);
            std::vector<std::string> all{"--plugin", kPlugin};
            all.insert(all.end(), args.begin(), args.end());
            ProcessResult r = qvhost(all, input);
            EXPECT_EQ(r.output, c.output);
            EXPECT_EQ(r.status, c.status);
        }
    }
}

TEST(QvhostRun, StandardInputIsAScript) {
    ProcessResult r = qvhost({"--plugin", kPlugin}, "x = 2;\ny = x^10\n");
    EXPECT_EQ(r.output, "y = 1024\n");
    EXPECT_EQ(r.status, 0);
}

TEST(QvhostStartup, PluginPathAndInitialisation) {
    // The environment variable names the plug-in when --plugin is absent.
    ProcessResult from_env = qvhost({"-e", "syms x; x"}, "", {{"QVHOST_PLUGIN", kPlugin}});
    EXPECT_EQ(from_env.output, "x = x\n");
    EXPECT_EQ(from_env.status, 0);

    // --plugin wins over the environment.
    ProcessResult both = qvhost({"--plugin", kPlugin, "-e", "syms y; y"}, "", {{"QVHOST_PLUGIN", "/nonexistent.so"}});
    EXPECT_EQ(both.output, "y = y\n");

    ProcessResult missing = qvhost({"--plugin", "/nonexistent/main.so", "-e", "1"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("qvhost: cannot load the plug-in '/nonexistent/main.so'"), std::string::npos);

    ProcessResult refused = qvhost({"--plugin", kPlugin, "-e", "1"}, "", {{"FAKE_PLUGIN_FAIL_INIT", "1"}});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("failed (returned -1): fake: refused to start"), std::string::npos);

    ProcessResult bad_option = qvhost({"--frobnicate"});
    EXPECT_EQ(bad_option.status, 2);

    ProcessResult no_plugin = qvhost({"--no-plugin", "-e", "syms x"});
    EXPECT_EQ(no_plugin.output, "Error: syms: no 'sym' command is available\n");
    EXPECT_EQ(no_plugin.status, 1);
}

// Malformed or hostile input gives an error message and status 1, never a crash.
TEST(QvhostRobustness, BadInputIsReportedNotFatal) {
    const std::string deep_parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    const std::string deep_unary = std::string(100000, '-') + "1";
    std::string nested_cells = "c = {1};\n";
    for (int i = 0; i < 1100; ++i) nested_cells += "c = {c};\n";
    std::string long_sum = "1";
    for (int i = 0; i < 20000; ++i) long_sum += "+1";
    const std::string inputs[] = {
        "[1 2",         "((((",           "'abc",          "1 +* 2",        "x = 1; x(1) = 2",
        "[a, b] = ",    "}",              "a = ",          "@",             std::string("\x01", 1),
        "1e",           "3x",             "{1, 2; 3}",     "[1 2; 3]",      "zeros(1e10, 1e10)",
        "ones(-1)",     "c = {1}; c{2}",  "x = [1 2]; x(0)", "x = 1; x(1.5)", "x = 1; x(2)",
        "[1 2] * [3 4]", "{}{1}",         "syms 1x",       "tovalix::x = 1", "format wide",
        "help no_such_thing",             "a = 'x' + {1}", "eye(2)^-1",     "eye(2)^0.5",
        "char(300)",    "error('custom')", "\"unterminated", "a.b",          "1 = 2",
        "ones(2000) * ones(2000)",        nested_cells,
        deep_parens,    deep_unary,       "x = 1; x" + std::string(100000, '\''),
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.substr(0, 60));
        ProcessResult r = qvhost({"--plugin", kPlugin, "-"}, input);  // as a script: no limit on its length
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output.rfind("Error: ", 0) == 0 || r.output.find("\nError: ") != std::string::npos, true)
            << r.output;
    }
    // A long chain of binary operators is not nesting: it evaluates.
    ProcessResult sum = qvhost({"--plugin", kPlugin, "-"}, "s = " + long_sum);
    EXPECT_EQ(sum.output, "s = 20001\n");
    EXPECT_EQ(sum.status, 0);
}

}  // namespace
