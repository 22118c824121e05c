// Test helper: fork/exec a program with a pipe for its output and a temporary file as its input.
#include "run_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tovalix::qve::testing {

// Input goes through a temporary file rather than a pipe, so the parent never has to feed the
// child while also draining its output.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input,
                          const std::vector<std::pair<std::string, std::string>>& env) {
    ProcessResult result;
    // mkstemp replaces the XXXXXX in place with a unique suffix, which is why the name must be a
    // writable array.
    char input_path[] = "/tmp/qvhost_input_XXXXXX";
    int in_fd = mkstemp(input_path);
    // Any setup failure returns empty output and status -1.
    if (in_fd < 0) return result;
    if (!input.empty() && write(in_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        close(in_fd);
        unlink(input_path);
        return result;
    }
    // Rewinds the file; the child shares this descriptor's offset and must read from the start.
    lseek(in_fd, 0, SEEK_SET);
    // Unlinking early removes the name, while the open descriptor keeps the data readable.
    unlink(input_path);

    int out[2];
    if (pipe(out) != 0) {
        close(in_fd);
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_fd, 0);
        dup2(out[1], 1);
        // Standard error shares the pipe with standard output, so both arrive interleaved in one
        // string.
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        close(in_fd);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv fails. _exit skips the atexit handlers inherited from the test
        // process.
        _exit(127);
    }
    // The parent must close its write end, or read never sees end of file.
    close(out[1]);
    close(in_fd);
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
    return result;
}

}  // namespace tovalix::qve::testing
