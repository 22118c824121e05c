// qvhost: the host shell. Loads the plug-in and runs statements from -e, a script, or an interactive session.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "qve/shell/interpreter.h"
#include "qve/shell/plugin.h"

#ifdef QVHOST_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

#ifndef QVHOST_DEFAULT_PLUGIN
// Must be a string literal, because kUsage joins it by literal concatenation.
#define QVHOST_DEFAULT_PLUGIN "main.so"
#endif

namespace {

using tovalix::qve::Interpreter;
using tovalix::qve::Plugin;
using tovalix::qve::ShellError;

// Kept apart from status 1, which means a statement raised an error, so a caller can tell a
// startup failure from a script failure.
constexpr int kStartupFailure = 2;

const char* const kUsage =
    "usage: qvhost [options] [script.m | -]\n"
    "  -e STATEMENTS     run the statements and exit\n"
    "  --plugin PATH     plug-in to load (default: $QVHOST_PLUGIN, else " QVHOST_DEFAULT_PLUGIN ")\n"
    "  --no-plugin       run without a plug-in\n"
    "  -k, --keep-going  run line by line and go on after an error\n"
    "  --echo            with --keep-going: show each input line after \">> \"\n"
    "  -h, --help        show this text\n"
    "Without a script, statements are read from the terminal (with line editing and\n"
    "history) or, when the input is not a terminal, from standard input as a script.\n"
    "The exit status is 1 when a statement raised an error, 0 otherwise.\n";

// Filled by parse_options and only read by run and main.
struct Options {
    std::string plugin;
    bool no_plugin = false;
    // Kept apart from statements so an empty "-e ''" still counts as given.
    bool have_statements = false;
    std::string statements;
    std::string script;  // "" none, "-" standard input
    bool keep_going = false;
    bool echo = false;
};

// Reads lines one by one (line mode): a logical line may span several physical
// lines while brackets are open or a line ends with "...". Errors end the
// logical line, not the session. Returns whether every line ran cleanly.
template <typename NextLine>
bool run_lines(Interpreter& interp, NextLine next_line, bool echo) {
    bool ok = true;
    std::string buffer, line;
    // The flag passed to next_line is true while an unfinished logical line is buffered, which
    // selects the ".. " prompt; the loop also stops once the interpreter asks to exit.
    while (!interp.exit_requested() && next_line(line, !buffer.empty())) {
        if (echo) {
            // The carriage return of a line end is not shown.
            const std::size_t shown = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
            std::printf(">> %s\n", line.substr(0, shown).c_str());
            std::fflush(stdout);
        }
        buffer += line;
        buffer += '\n';
        // Parts of a logical line are joined with line feeds until the buffer is complete.
        if (Interpreter::incomplete(buffer)) continue;
        // run is evaluated before ok, so every logical line runs even after an earlier failure.
        ok = interp.run(buffer) && ok;
        buffer.clear();
    }
    // An unfinished buffer at the end of input still runs, so its error, such as an open bracket,
    // is reported.
    if (!buffer.empty() && !interp.exit_requested()) ok = interp.run(buffer) && ok;
    return ok;
}

// A byte-order mark at the start of a script file marks its encoding (some
// editors write one before UTF-8 text); it is no part of the first statement.
void skip_byte_order_mark(std::string& text) {
    // Only the first three bytes are checked.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

// Only a bad stream counts as failure; empty input gives empty text and success.
bool read_all(std::istream& in, std::string& text) {
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// Always returns 0, whatever the statements did. With libedit, history is loaded from and saved to
// a file under $HOME when HOME is set. Otherwise plain getline is used.
int interactive(Interpreter& interp) {
#ifdef QVHOST_HAVE_LIBEDIT
    std::string history;
    if (const char* home = std::getenv("HOME")) {
        history = std::string(home) + "/.qvhost_history";
        read_history(history.c_str());
    }
    auto next_line = [](std::string& out, bool continuation) {
        char* text = readline(continuation ? ".. " : ">> ");
        if (text == nullptr) return false;
        out = text;
        // Empty lines are not added to history.
        if (!out.empty()) add_history(text);
        // The buffer from readline is freed here.
        std::free(text);
        return true;
    };
    run_lines(interp, next_line, false);
    if (!history.empty()) write_history(history.c_str());
#else
    auto next_line = [](std::string& out, bool continuation) {
        std::fputs(continuation ? ".. " : ">> ", stdout);
        std::fflush(stdout);
        return static_cast<bool>(std::getline(std::cin, out));
    };
    run_lines(interp, next_line, false);
#endif
    // Ends the prompt line at end of input so the terminal continues on a fresh line; not done
    // after an exit request.
    if (!interp.exit_requested()) std::putchar('\n');
    return 0;
}

// Returns 0 or kStartupFailure; help and a missing option value end the process directly. value
// moves i past the argument it takes, and a repeated option keeps its last value.
int parse_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qvhost: %s needs a value\n%s", what, kUsage);
                std::exit(kStartupFailure);
            }
            return argv[++i];
        };
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "-e") {
            o.have_statements = true;
            o.statements = value("-e");
        } else if (a == "--plugin") {
            o.plugin = value("--plugin");
        } else if (a.rfind("--plugin=", 0) == 0) {
            o.plugin = a.substr(9);
        } else if (a == "--no-plugin") {
            o.no_plugin = true;
        } else if (a == "-k" || a == "--keep-going") {
            o.keep_going = true;
        } else if (a == "--echo") {
            o.echo = true;
        } else if (a == "-" || a[0] != '-') {
            if (!o.script.empty()) {
                std::fprintf(stderr, "qvhost: only one script can be run\n");
                return kStartupFailure;
            }
            o.script = a;
        } else {
            std::fprintf(stderr, "qvhost: unknown option '%s'\n%s", a.c_str(), kUsage);
            return kStartupFailure;
        }
    }
    // -e and a script exclude each other.
    if (o.have_statements && !o.script.empty()) {
        std::fprintf(stderr, "qvhost: give either -e or a script, not both\n");
        return kStartupFailure;
    }
    return 0;
}

int run(const Options& o, Interpreter& interp) {
    if (o.have_statements) {
        // Without -k the -e text runs as one piece, so the first error stops the rest; with -k it
        // is split into lines and each logical line runs on its own.
        if (!o.keep_going) return interp.run(o.statements) ? 0 : 1;
        std::istringstream lines(o.statements);
        auto next_line = [&lines](std::string& out, bool) { return static_cast<bool>(std::getline(lines, out)); };
        return run_lines(interp, next_line, o.echo) ? 0 : 1;
    }
    // Standard input is read as a script when "-" is given, or when no script is given and stdin
    // is not a terminal.
    bool from_stdin = o.script == "-" || (o.script.empty() && !isatty(STDIN_FILENO));
    if (o.script.empty() && !from_stdin) return interactive(interp);
    std::ifstream file;
    if (!from_stdin) {
        // Binary mode keeps CR bytes unchanged for the lexer's line-end rule.
        file.open(o.script, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "qvhost: cannot read '%s'\n", o.script.c_str());
            return kStartupFailure;
        }
    }
    std::istream& in = from_stdin ? std::cin : file;
    if (o.keep_going) {
        bool first = true;
        auto next_line = [&in, &first](std::string& out, bool) {
            if (!std::getline(in, out)) return false;
            // Only the first line can carry the byte-order mark.
            if (first) skip_byte_order_mark(out);
            first = false;
            // A carriage return stays: with the line feed run_lines adds, the
            // lexer meets the line end as the whole script would show it.
            return true;
        };
        return run_lines(interp, next_line, o.echo) ? 0 : 1;
    }
    std::string text;
    if (!read_all(in, text)) {
        std::fprintf(stderr, "qvhost: cannot read '%s'\n", o.script.c_str());
        return kStartupFailure;
    }
    // Whole-script mode strips the mark from the full text, so both modes see the same first
    // statement.
    skip_byte_order_mark(text);
    return interp.run(text) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // parse_options returns nonzero only on failure, which ends main with that status.
    if (int rc = parse_options(argc, argv, o)) return rc;
    std::unique_ptr<Plugin> plugin;
    if (!o.no_plugin) {
        std::string path = o.plugin;
        if (path.empty()) {
            const char* env = std::getenv("QVHOST_PLUGIN");
            // An empty QVHOST_PLUGIN is treated as unset.
            path = env != nullptr && *env != '\0' ? env : QVHOST_DEFAULT_PLUGIN;
        }
        try {
            plugin = Plugin::load(path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qvhost: %s\n", e.what());
            return kStartupFailure;
        }
    }
    int status = 0;
    {
        // The braces make the Interpreter end before plugin->finish, and the unique_ptr keeps the
        // plug-in loaded until main returns.
        Interpreter interp(plugin.get(), stdout, stderr);
        status = run(o, interp);
        std::fflush(stdout);
        interp.clear_variables();  // plug-in values are released while the plug-in is still running
    }
    if (plugin) plugin->finish();
    return status;
}
