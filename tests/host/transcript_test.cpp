// Golden transcripts: host shell sessions driving the real main.so, with the
// exact display expected on standard output and standard error and the exit status.
//
// Transcript files (tests/host/transcripts/*.txt) hold cases:
//   $ statements            the statements given to qvhost -e
//   env NAME=VALUE          an environment variable of this case's qvhost
//   peak N                  the case's qvhost holds at most N MB at its peak
//                           (its maximum resident set): a budget that is kept
//   unsanitized             the case runs only in a build without the address
//                           sanitizer, whose shadow memory and quarantine of
//                           freed blocks change what a memory budget near the
//                           session's real need refuses, and where
//   text                    a line expected on standard output
//   ! text                  a line expected on standard error
//                           (in either, <N> stands for any whole number: a
//                           figure that depends on the machine)
//   exit N                  the expected exit status; ends the case
// Lines starting with '#' and empty lines are ignored; empty output lines are
// not compared.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string file;
    int line = 0;
    std::string statements;
    std::vector<std::string> out;
    std::vector<std::string> err;
    int exit_status = 0;
    std::vector<std::string> env;  // NAME=VALUE
    long peak_mb = 0;              // 0: not checked
    bool unsanitized = false;      // skipped under the address sanitizer
};

// The transcript files, each a test of its own so that one slow area never
// holds the others past a time limit.
std::vector<std::filesystem::path> transcript_files() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TOVALIX_TRANSCRIPTS))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Case> read_cases(const std::filesystem::path& transcript) {
    std::vector<Case> cases;
    const std::vector<std::filesystem::path> files{transcript};
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line;
        int number = 0;
        Case current;
        bool open = false;
        while (std::getline(in, line)) {
            ++number;
            if (line.empty() || line[0] == '#') continue;
            if (line.rfind("$ ", 0) == 0) {
                EXPECT_FALSE(open) << path << ":" << number << ": case without exit line";
                current = Case{path.filename().string(), number, line.substr(2), {}, {}, 0, {}, 0, false};
                open = true;
            } else if (!open) {
                ADD_FAILURE() << path << ":" << number << ": text outside a case";
            } else if (line.rfind("exit ", 0) == 0) {
                current.exit_status = std::stoi(line.substr(5));
                cases.push_back(current);
                open = false;
            } else if (line.rfind("env ", 0) == 0) {
                current.env.push_back(line.substr(4));
            } else if (line == "unsanitized") {
                current.unsanitized = true;
            } else if (line.rfind("peak ", 0) == 0) {
                current.peak_mb = std::stol(line.substr(5));
            } else if (line.rfind("! ", 0) == 0) {
                current.err.push_back(line.substr(2));
            } else {
                current.out.push_back(line);
            }
        }
        EXPECT_FALSE(open) << path << ": last case without exit line";
    }
    return cases;
}

std::vector<std::string> non_empty_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Whether `line` is `expected` with each <N> of it a run of digits.
bool line_matches(const std::string& line, const std::string& expected) {
    static const std::string kNumber = "<N>";
    std::size_t at = 0, from = 0;
    for (std::size_t hole = expected.find(kNumber); hole != std::string::npos;
         hole = expected.find(kNumber, from)) {
        if (line.compare(at, hole - from, expected, from, hole - from) != 0) return false;
        at += hole - from;
        const std::size_t digits_end = line.find_first_not_of("0123456789", at);
        const std::size_t end = digits_end == std::string::npos ? line.size() : digits_end;
        if (end == at) return false;
        at = end;
        from = hole + kNumber.size();
    }
    return line.compare(at, std::string::npos, expected, from, std::string::npos) == 0;
}

bool lines_match(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    if (lines.size() != expected.size()) return false;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!line_matches(lines[i], expected[i])) return false;
    return true;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

struct SessionOutput {
    std::string out, err;
    int status = -1;
    long peak_kb = -1;    // the child's maximum resident set, as wait4 reports it
    long parent_kb = -1;  // this process's own maximum resident set
};

// Runs qvhost --plugin main.so -e statements, collecting both streams.
SessionOutput run_qvhost(const std::string& statements, const std::vector<std::string>& env) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        const int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        for (const std::string& v : env) {
            const std::size_t eq = v.find('=');
            if (eq != std::string::npos) setenv(v.substr(0, eq).c_str(), v.substr(eq + 1).c_str(), 1);
        }
        execl(TOVALIX_QVHOST, TOVALIX_QVHOST, "--plugin", TOVALIX_PLUGIN, "-e", statements.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    SessionOutput run;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_count = 2;
    // Read until the child has closed both streams, however long it is
    // silent: a case of seconds of work can take minutes on the wall clock
    // while other jobs take every core, and ctest's timeout ends a true hang.
    while (open_count > 0) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peak_kb = usage.ru_maxrss;
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    run.parent_kb = self.ru_maxrss;
    return run;
}

class HostTranscripts : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(HostTranscripts, SessionsDisplayExactly) {
    const std::vector<Case> cases = read_cases(GetParam());
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases) {
        if (c.unsanitized && kAddressSanitizer) continue;
        SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + ": " + c.statements);
        const SessionOutput run = run_qvhost(c.statements, c.env);
        EXPECT_TRUE(lines_match(non_empty_lines(run.out), c.out))
            << "standard output:\n" << run.out << "expected:\n" << joined(c.out);
        EXPECT_TRUE(lines_match(non_empty_lines(run.err), c.err))
            << "standard error:\n" << run.err << "expected:\n" << joined(c.err);
        EXPECT_EQ(run.status, c.exit_status);
        // The kernel hands a forked child the resident set of the process it
        // was forked from as its high-water mark, kept across the exec: the
        // figure is the larger of this process's size and qvhost's own peak.
        // Where this process alone is larger than the bound (a whole test
        // executable run in one sanitized process), a figure at or below its
        // size says nothing of qvhost's.
        if (c.peak_mb > 0 && kAddressSanitizer) {
            // the sanitizer's shadow memory and its quarantine of freed
            // blocks (256 MB) are no measure of what the session holds
            std::cout << "peak not measurable under the address sanitizer\n";
        } else if (c.peak_mb > 0) {
            const long bound_kb = c.peak_mb * 1024;
            if (run.peak_kb > bound_kb && run.peak_kb <= run.parent_kb) {
                std::cout << "peak not measurable here: this process holds " << run.parent_kb << " KB\n";
            } else {
                EXPECT_LE(run.peak_kb, bound_kb) << "KB at the peak";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(File, HostTranscripts, ::testing::ValuesIn(transcript_files()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                             std::string name = info.param.stem().string();
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace

namespace {

// Loading main.so maps neither MPI nor LAPACK/OpenBLAS: they come with the
// companion libraries on first use, and loading them with every start once
// cost more than the rest of the plug-in's start. Checked in a child, which
// loads the plug-in and reads its own memory map.
TEST(PluginStart, LoadsNeitherMpiNorLapack) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (dlopen(TOVALIX_PLUGIN, RTLD_NOW | RTLD_LOCAL) == nullptr) _exit(2);
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            for (const char* heavy : {"libmpi", "libopen-pal", "openblas", "liblapack", "libblas", "libgfortran"})
                if (line.find(heavy) != std::string::npos) _exit(1);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "main.so did not load";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "main.so brought in MPI or LAPACK at load";
}

// main.so exports only the plug-in and host entry points, the sym type's
// callbacks and the text entry points.
TEST(PluginExports, OnlyTheEntryPoints) {
    const std::string command = std::string("nm -D --defined-only ") + TOVALIX_PLUGIN + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) listing.append(buffer, n);
    if (pclose(pipe) != 0 || listing.empty()) GTEST_SKIP() << "nm is not available";

    int entry_points = 0;
    std::istringstream in(listing);
    std::string address, kind, name;
    while (in >> address >> kind >> name) {
        const bool plugin = name.rfind("qvPlugin", 0) == 0;
        const bool host_entry = name.rfind("fcn_", 0) == 0 || name.rfind("op_", 0) == 0;
        const bool callback = name.rfind("sym_cstruct_", 0) == 0;
        // Text functions at global scope: _Z<length>sym_... or _Z<length><name>_to_nuvalo_text...
        bool text_function = false;
        if (name.rfind("_Z", 0) == 0) {
            std::size_t i = 2;
            while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
            const std::string rest = name.substr(i);
            text_function = rest.rfind("sym_", 0) == 0 || rest.find("_to_nuvalo_text") != std::string::npos;
        }
        EXPECT_TRUE(plugin || host_entry || callback || text_function) << name;
        if (host_entry) ++entry_points;
    }
    // 192 table entry points, char, isprime, nchoosek, 14 operators, 31 functions.
    EXPECT_EQ(entry_points, 192 + 3 + 14 + 31);
}

// The README's section on what the system does not do: each line ends with an
// example typed in qvhost and the start of its answer, `statements` → `answer`.
// A limit that is lifted, or an example whose answer drifts, fails here, so the
// section cannot go on promising a limit that is gone.
struct Limit {
    std::string line, statements, answer;
};

std::vector<Limit> readme_limits() {
    std::ifstream in(TOVALIX_README);
    std::vector<Limit> limits;
    std::string line;
    bool inside = false;
    const std::string arrow = "` \u2192 `";
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inside = line == "## What tovalix does not do";
        if (!inside || line.rfind("- ", 0) != 0) continue;
        const std::size_t mid = line.rfind(arrow);
        const std::size_t open = mid == std::string::npos ? mid : line.rfind(": `", mid);
        if (mid == std::string::npos || open == std::string::npos || line.back() != '`') {
            limits.push_back({line, "", ""});
            continue;
        }
        limits.push_back({line, line.substr(open + 3, mid - open - 3),
                          line.substr(mid + arrow.size(), line.size() - 1 - mid - arrow.size())});
    }
    return limits;
}

TEST(ReadmeLimits, EachExampleStillAnswersSo) {
    const std::vector<Limit> limits = readme_limits();
    ASSERT_GE(limits.size(), 5u) << "the README's section \"What tovalix does not do\" was not found";
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.line);
        ASSERT_FALSE(l.statements.empty()) << "a limit without its example: end the line with `statements` \u2192 `answer`";
        const SessionOutput run = run_qvhost(l.statements, {});
        const std::vector<std::string> lines = non_empty_lines(run.out + run.err);
        const bool found = std::any_of(lines.begin(), lines.end(),
                                       [&](const std::string& shown) { return shown.rfind(l.answer, 0) == 0; });
        EXPECT_TRUE(found) << "answered:\n" << run.out << run.err;
    }
}

}  // namespace
