// Runs a program with arguments and standard input, capturing its output and exit status (test helper).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tovalix::qve::testing {

struct ProcessResult {
    std::string output;  // standard output and standard error, interleaved as written
    int status = -1;     // exit status, or 128 + signal number when killed by a signal
};

// Runs argv[0] with the given arguments, extra environment variables and
// standard input text.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input,
                          const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace tovalix::qve::testing
