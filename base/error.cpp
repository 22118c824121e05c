// Error construction (with the one-time GMP check), what() composition and the code table.
#include "base/error.h"

#include <atomic>

#include "base/scratch_mpz.h"

namespace tovalix {

namespace {

// One row of the code table. Message and hint are string literals, so the pointers handed out from
// a row stay valid for the whole run.
struct CodeEntry {
    int code;
    const char* message;
    const char* hint;
};

// Rows are grouped by hundreds. An empty hint means the row gives none, so error_hint_for_code
// returns the same empty text for such a row as for a code missing from the table.
constexpr CodeEntry kCodeTable[] = {
    {0, "no error", ""},
    {100, "invalid argument", "check the argument type and range"},
    {101, "parse error", "check the expression syntax near the indicated position"},
    {102, "dimension mismatch", ""},
    {200, "domain error", "ensure the operation is valid in the current mathematical domain"},
    {201, "division by zero", "division by zero is undefined; check denominators"},
    {202, "non-square matrix", ""},
    {203, "singular matrix", ""},
    {204, "no solution", ""},
    {300, "resource limit exceeded", "reduce input size or increase resource limits"},
    {301, "max depth exceeded", ""},
    {302, "max pairs exceeded", ""},
    {303, "coefficient explosion", ""},
    {304, "computation timed out", ""},
    {400, "unsupported operation", "this operation is not yet implemented"},
    {401, "non-elementary integral", ""},
    {402, "complex roots not supported", ""},
    {403, "bad prime in modular Groebner basis", ""},
    {404, "Hensel lifting failed", ""},
    {405, "not implemented", ""},
    {500, "inconsistent system", "the system of equations has no solution"},
    {501, "internal error", "this is a bug \xE2\x80\x94 please report it"},
    {502, "cache inconsistency", ""},
    {503, "invariant violation", ""},
    {600, "convergence failure", ""},
    {601, "precision loss", ""},
    {602, "indeterminate form", ""},
};

// Linear scan in which the first matching row wins. It returns nullptr for an absent code, which
// the two lookups below turn into their defaults: code 999 gives "unknown error" and an empty
// hint.
const CodeEntry* find_code(int code) {
    for (const CodeEntry& e : kCodeTable)
        if (e.code == code) return &e;
    return nullptr;
}

// Takes its messages from the same table, so a std::error_code in this category prints the table's
// message column.
class TovalixErrorCategory final : public std::error_category {
public:
    ~TovalixErrorCategory() override = default;
    const char* name() const noexcept override { return "tovalix"; }
    std::string message(int code) const override { return error_message_for_code(code); }
};

// Set once a check has passed, so later constructions skip it. Two threads constructing before it
// is set may both run the check.
std::atomic<bool> g_gmp_check_passed{false};
std::atomic<GmpCheckFn> g_gmp_check{nullptr};

}  // namespace

// Skips the GMP check: the checked constructor throws an Error built this way, and checking again
// there would recurse.
Error::Error(Unchecked, ErrorCode code, const std::string& message)
    : std::runtime_error(message), code_(code), span_{} {}

Error::Error(ErrorCode code, const std::string& message, SourceSpan span)
    : std::runtime_error(message), code_(code), span_(span) {
    if (g_gmp_check_passed.load(std::memory_order_acquire)) return;
    GmpCheckFn fn = g_gmp_check.load(std::memory_order_acquire);
    std::string failure = fn ? fn() : gmp_abi_self_test();
    if (failure.empty()) {
        g_gmp_check_passed.store(true, std::memory_order_release);
        return;
    }
    // The caller's Error is never made; the thrown one carries code 501 and an empty span. The
    // flag stays down, so the next construction runs the check again.
    throw Error(Unchecked{}, ErrorCode::kInternalError,
                "GMP ABI/runtime mismatch detected: " + failure +
                    "\nRecompile Tovalix with the GMP development headers matching the installed "
                    "GMP library (libgmp-dev / gmp-devel).");
}

Error::~Error() = default;

// cached_text_ is mutable so that this const call can keep the composed text.
const char* Error::what() const noexcept {
    if (notes_.empty()) {
        if (!cached_text_.empty()) return cached_text_.c_str();
        return std::runtime_error::what();
    }
    if (cached_text_.empty()) {
        try {
            std::string text = std::runtime_error::what();
            // Reverse order puts the newest note first: notes {"a", "b"} give "msg\n  at b\n  at
            // a".
            for (auto it = notes_.rbegin(); it != notes_.rend(); ++it) {
                text += "\n  at ";
                text += *it;
            }
            cached_text_ = std::move(text);
        } catch (...) {
            return std::runtime_error::what();
        }
    }
    return cached_text_.c_str();
}

const std::error_category& tovalix_error_category() {
    // A function-local static, built once on first use, so every call returns the same object and
    // categories compare equal by address.
    static const TovalixErrorCategory category;
    return category;
}

const char* error_hint_for_code(int code) {
    const CodeEntry* e = find_code(code);
    return e ? e->hint : "";
}

std::string error_message_for_code(int code) {
    const CodeEntry* e = find_code(code);
    return e ? e->message : "unknown error";
}

// Clearing the flag makes the next checked Error construction run the new hook.
void set_gmp_check_for_testing(GmpCheckFn fn) {
    g_gmp_check.store(fn, std::memory_order_release);
    g_gmp_check_passed.store(false, std::memory_order_release);
}

}  // namespace tovalix
