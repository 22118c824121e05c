// C programs for the tests of generated C code.
#include "tests/support/c_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/text_files.h"

// The process environment, handed unchanged to posix_spawnp so that the child sees the same PATH
// and variables as the test.
extern char** environ;

namespace tovalix::testing {

// An empty entry of PATH, the last one included, names the current directory.
bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    std::size_t start = 0;
    // The bound is `<=` so that a trailing colon still yields one more, empty entry: for "/bin:"
    // the loop tries "/bin", then "." at start 5, and stops at 6.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

ScratchDir::ScratchDir() {
    // mkdtemp rewrites the XXXXXX in place; on failure path_ stays empty, so ok() is false and the
    // destructor does nothing.
    char templ[] = "/tmp/tovalix_ccode_XXXXXX";
    if (::mkdtemp(templ) != nullptr) path_ = templ;
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    // Only the four fixed names that run_c writes are unlinked, and rmdir removes only an empty
    // directory, so any other file left inside keeps it.
    for (const char* name : {"f.c", "f", "cc.log", "out.txt"}) ::unlink(file(name).c_str());
    ::rmdir(path_.c_str());
}

bool ScratchDir::run(const std::vector<std::string>& args, const char* log) const {
    std::vector<char*> argv;
    // posix_spawnp takes non-const char pointers; they point into `args`, which outlives the
    // spawn, and the vector ends in the required null.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    const std::string log_path = file(log);
    // In the child: change into the scratch directory, read stdin from /dev/null, truncate the log
    // onto fd 1, then copy fd 1 onto fd 2; the open must come before the dup2 for stderr to reach
    // the log.
    bool ok = posix_spawn_file_actions_addchdir_np(&actions, path_.c_str()) == 0 &&
              posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
              posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                               0600) == 0 &&
              posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
    pid_t pid = -1;
    // Spawned with the p variant, argv[0] is looked up on PATH for "cc"; the compiled program is
    // passed as an absolute path, which is used as given.
    if (ok) ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    // Destroyed on both the failing and the succeeding path, once init has succeeded.
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return false;
    int status = 0;
    // A wait interrupted by a signal is retried; any other error counts as a failed run.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child killed by a signal, or one exiting with a nonzero status, counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ScratchDir::read(const char* name) const { return test_support::read_file(file(name)); }

std::optional<std::vector<double>> run_c(const std::vector<CCase>& cases, std::string& log) {
    ScratchDir dir;
    if (!dir.ok()) return std::nullopt;
    {
        // The stream lives in an inner block, so f.c is flushed and closed before the compiler
        // reads it.
        std::ofstream src(dir.file("f.c"));
        src << "#include <math.h>\n#include <stdio.h>\n";
        for (std::size_t i = 0; i < cases.size(); ++i) {
            src << "static double f" << i << "(void) {\n";
            // hexfloat writes each bound value as an exact C99 hex literal, so the program sees
            // the same double.
            for (const auto& [name, value] : cases[i].at)
                src << "    const double " << name << " = " << std::hexfloat << value << std::defaultfloat << ";\n";
            src << "    return " << cases[i].code << ";\n}\n";
        }
        src << "int main(void) {\n";
        // %.17g prints enough digits for strtod to recover the same double, one line per case in
        // order.
        for (std::size_t i = 0; i < cases.size(); ++i) src << "    printf(\"%.17g\\n\", f" << i << "());\n";
        src << "    return 0;\n}\n";
    }
    // C99 as the printer promises it, with the POSIX additions to <math.h>.
    if (!dir.run({"cc", "-std=c99", "-D_XOPEN_SOURCE=700", "-pedantic-errors", "-Werror=implicit-function-declaration",
                  "-o", "f", "f.c", "-lm"},
                 "cc.log")) {
        // `log` is written only when compilation fails; a failing run of the program leaves it
        // untouched.
        log = dir.read("cc.log");
        return std::nullopt;
    }
    if (!dir.run({dir.file("f")}, "out.txt")) return std::nullopt;
    std::vector<double> values;
    // Each output line becomes one value in case order; strtod also reads the inf and nan that
    // printf may print.
    std::stringstream out(dir.read("out.txt"));
    std::string line;
    while (std::getline(out, line)) values.push_back(std::strtod(line.c_str(), nullptr));
    return values;
}

std::optional<std::vector<double>> run_c(const std::vector<std::pair<std::string, double>>& cases, std::string& log) {
    std::vector<CCase> in_x;
    // Each pair becomes a case that binds x alone to its value.
    for (const auto& [code, x] : cases) in_x.push_back(CCase{code, {{"x", x}}});
    return run_c(in_x, log);
}

}  // namespace tovalix::testing
