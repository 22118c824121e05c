// Error: the library's single exception type, its code table, category and hints.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/source_span.h"

namespace tovalix {

// The codes of the table, grouped by family (hundreds digit). An Error is built
// from one of these names only, so a code outside the table cannot be thrown.
enum class ErrorCode : int {
    kNoError = 0,
    kInvalidArgument = 100,
    kParseError = 101,
    kDimensionMismatch = 102,
    kDomainError = 200,
    kDivisionByZero = 201,
    kNonSquareMatrix = 202,
    kSingularMatrix = 203,
    kNoSolution = 204,
    kResourceLimit = 300,
    kMaxDepthExceeded = 301,
    kMaxPairsExceeded = 302,
    kCoefficientExplosion = 303,
    kTimedOut = 304,
    kUnsupported = 400,
    kNonElementaryIntegral = 401,
    kComplexRootsUnsupported = 402,
    kBadPrime = 403,
    kHenselFailed = 404,
    kNotImplemented = 405,
    kInconsistentSystem = 500,
    kInternalError = 501,
    kCacheInconsistency = 502,
    kInvariantViolation = 503,
    kConvergenceFailure = 600,
    kPrecisionLoss = 601,
    kIndeterminateForm = 602,
};

// The number users see for a code.
constexpr int code_number(ErrorCode code) noexcept { return static_cast<int>(code); }

class Error : public std::runtime_error {
public:
    // Runs the one-time GMP compatibility check; when it fails, an Error with
    // code 501 describing the mismatch is thrown instead of constructing this one.
    Error(ErrorCode code, const std::string& message, SourceSpan span = SourceSpan{});
    Error(const Error&) = default;
    Error(Error&&) noexcept = default;
    Error& operator=(const Error&) = default;
    Error& operator=(Error&&) noexcept = default;
    ~Error() override;

    int code() const noexcept { return code_number(code_); }
    // The code by name, for passing a failure on under another message.
    ErrorCode named_code() const noexcept { return code_; }
    bool has_code(ErrorCode code) const noexcept { return code_ == code; }
    SourceSpan span() const noexcept { return span_; }
    const std::vector<std::string>& notes() const noexcept { return notes_; }

    // Appends a context note (shown newest first by what()).
    void add_note(std::string note) { notes_.push_back(std::move(note)); }

    // The message, followed by "\n  at <note>" for each note, newest first.
    // Composed once; notes appended afterwards do not appear.
    const char* what() const noexcept override;

private:
    struct Unchecked {};
    Error(Unchecked, ErrorCode code, const std::string& message);

    ErrorCode code_;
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
