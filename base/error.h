// Error: the library's single exception type, its code table, category and hints.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/source_span.h"

namespace tovalix {

// Codes, grouped by family (hundreds digit).
namespace error_code {
inline constexpr int kNoError = 0;
inline constexpr int kInvalidArgument = 100;
inline constexpr int kParseError = 101;
inline constexpr int kDimensionMismatch = 102;
inline constexpr int kDomainError = 200;
inline constexpr int kDivisionByZero = 201;
inline constexpr int kNonSquareMatrix = 202;
inline constexpr int kSingularMatrix = 203;
inline constexpr int kNoSolution = 204;
inline constexpr int kResourceLimit = 300;
inline constexpr int kMaxDepthExceeded = 301;
inline constexpr int kMaxPairsExceeded = 302;
inline constexpr int kCoefficientExplosion = 303;
inline constexpr int kTimedOut = 304;
inline constexpr int kUnsupported = 400;
inline constexpr int kNonElementaryIntegral = 401;
inline constexpr int kComplexRootsUnsupported = 402;
inline constexpr int kBadPrime = 403;
inline constexpr int kHenselFailed = 404;
inline constexpr int kNotImplemented = 405;
inline constexpr int kInconsistentSystem = 500;
inline constexpr int kInternalError = 501;
inline constexpr int kCacheInconsistency = 502;
inline constexpr int kInvariantViolation = 503;
inline constexpr int kConvergenceFailure = 600;
inline constexpr int kPrecisionLoss = 601;
inline constexpr int kIndeterminateForm = 602;
}  // namespace error_code

class Error : public std::runtime_error {
public:
    // Runs the one-time GMP compatibility check; when it fails, an Error with
    // code 501 describing the mismatch is thrown instead of constructing this one.
    Error(int code, const std::string& message, SourceSpan span = SourceSpan{});
    Error(const Error&) = default;
    Error(Error&&) noexcept = default;
    Error& operator=(const Error&) = default;
    Error& operator=(Error&&) noexcept = default;
    ~Error() override;

    int code() const noexcept { return code_; }
    SourceSpan span() const noexcept { return span_; }
    const std::vector<std::string>& notes() const noexcept { return notes_; }

    // Appends a context note (shown newest first by what()).
    void add_note(std::string note) { notes_.push_back(std::move(note)); }

    // The message, followed by "\n  at <note>" for each note, newest first.
    // Composed once; notes appended afterwards do not appear.
    const char* what() const noexcept override;

private:
    struct Unchecked {};
    Error(Unchecked, int code, const std::string& message);

    int code_;
    SourceSpan span_;
    std::vector<std::string> notes_;
    mutable std::string cached_text_;
};

// The standard error category of the code table ("tovalix").
const std::error_category& tovalix_error_category();

// One line of advice for a code; the empty text when the table gives none.
const char* error_hint_for_code(int code);

// The message column of the code table ("unknown error" for codes not in it).
std::string error_message_for_code(int code);

// Test hook: replaces the GMP check run by the first Error construction
// (nullptr restores the real check) and clears the "check passed" flag.
using GmpCheckFn = std::string (*)();
void set_gmp_check_for_testing(GmpCheckFn fn);

}  // namespace tovalix
