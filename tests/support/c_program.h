// C programs for the tests of generated C code: the system compiler run on a
// private directory (mkdtemp) through an argument vector, never a shell.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovalix::testing {

// Whether an executable of this name is on PATH.
bool on_path(const std::string& program);

// A private directory (mkdtemp) with fixed file names, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    std::string file(const char* name) const { return path_ + "/" + name; }

    // Runs argv (the program found on PATH) in this directory with standard
    // output and error to `log`; true when it exits with status 0.
    bool run(const std::vector<std::string>& args, const char* log) const;

    std::string read(const char* name) const;

private:
    std::string path_;
};

// One C expression and the values of the variables it reads.
struct CCase {
    std::string code;
    std::vector<std::pair<std::string, double>> at;
};

// One C99 program (with the POSIX constants of <math.h>, M_PI and M_E) that
// prints the value of each case; the values in order, or nullopt (with the
// compiler's messages in `log`) when it does not compile or run.
std::optional<std::vector<double>> run_c(const std::vector<CCase>& cases, std::string& log);

// The same for expressions in x alone: (code, value of x).
std::optional<std::vector<double>> run_c(const std::vector<std::pair<std::string, double>>& cases, std::string& log);

}  // namespace tovalix::testing
