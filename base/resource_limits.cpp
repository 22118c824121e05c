// ResourceLimits: reading the environment, validation, the one-time report and repair.
#include "base/resource_limits.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tovalix {

namespace {

// Set by the first inconsistency report that from_environment prints; only
// reset_resource_limit_reports_for_testing clears it again.
std::atomic<bool> g_report_printed{false};
// A separate flag, so a bad level value and an inconsistent configuration each get their own
// single warning.
std::atomic<bool> g_level_warning_printed{false};

// exchange returns the previous value, so only the first caller prints, even across threads; any
// later text for the same flag is dropped. The flush pushes the message out at once.
void print_warning_once(std::atomic<bool>& flag, const std::string& text) {
    if (flag.exchange(true)) return;
    std::fprintf(stderr, "Tovalix WARNING: %s\n", text.c_str());
    std::fflush(stderr);
}

// strtol-style read; positive values replace the field, anything else keeps it.
void read_count(const char* suffix, std::size_t& field) {
    // For example, the suffix MAX_NODES reads the variable TOVALIX_MAX_NODES.
    std::string name = std::string("TOVALIX_") + suffix;
    const char* text = std::getenv(name.c_str());
    if (!text) return;
    // No end pointer is checked, so trailing text is ignored: "12abc" gives 12. "abc", "0" and
    // negative values give v <= 0 and leave the default in place.
    long v = std::strtol(text, nullptr, 10);
    if (v > 0) field = static_cast<std::size_t>(v);
}

// The level accepts exactly the words normal, warn, strict, hard, or an integer
// 0..3 (surrounding white space allowed). Anything else keeps the level and warns,
// so that a misspelt word cannot switch the coefficient bound off.
void read_level(uint8_t& level) {
    const char* text = std::getenv("TOVALIX_COEFFICIENT_LIMIT_LEVEL");
    if (!text) return;
    // The words are compared exactly and case-sensitively, and a word's index is its level, so
    // "strict" gives 2.
    static const char* const kWords[] = {"normal", "warn", "strict", "hard"};
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(text, kWords[i]) == 0) {
            level = static_cast<uint8_t>(i);
            return;
        }
    }
    char* end = nullptr;
    // Cleared first so that an error left over from an earlier call is not read as an out-of-range
    // result of this one.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    // strtol leaves end at text when it parses no digits, as for "" or "x".
    bool digits = end != text;
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // Leading white space is skipped by strtol and trailing white space by the loop above, so "
    // 2\n" gives level 2, while "4" or "2x" fall through to the warning.
    if (digits && end && *end == '\0' && errno == 0 && v >= 0 && v <= 3) {
        level = static_cast<uint8_t>(v);
        return;
    }
    // The level printed is the one still in place, normally the default.
    print_warning_once(g_level_warning_printed,
                       std::string("TOVALIX_COEFFICIENT_LIMIT_LEVEL=\"") + text +
                           "\" is not one of normal, warn, strict, hard or 0-3; keeping level " +
                           std::to_string(level));
}

}  // namespace

// Each failed check appends one message, so an empty result means every check passed. For
// max_depth, ntt_threshold, max_recursion_depth and max_virtual_memory_mb the low-value ranges
// start at 1, so a value of 0 is not flagged.
std::vector<std::string> ResourceLimits::validate(const ResourceLimits& r) {
    std::vector<std::string> w;
    if (r.max_depth >= 1 && r.max_depth <= 99) w.push_back("max_depth is suspiciously low (< 100)");
    if (r.max_nodes < 1000) w.push_back("max_nodes is suspiciously low (< 1000)");
    if (r.max_groebner_pairs < 10) w.push_back("max_groebner_pairs too low for useful computation");
    if (r.ntt_threshold >= 1 && r.ntt_threshold <= 63)
        w.push_back("NTT threshold too low; may cause performance issues");
    // The multiplication thresholds must rise strictly: karatsuba below toom3, and toom3 below
    // ntt.
    if (r.karatsuba_threshold >= r.toom3_threshold)
        w.push_back("karatsuba_threshold >= toom3_threshold \xE2\x80\x94 dispatch broken");
    if (r.toom3_threshold >= r.ntt_threshold)
        w.push_back("toom3_threshold >= ntt_threshold \xE2\x80\x94 dispatch broken");
    if (r.max_hensel_attempts < 100) w.push_back("Hensel subset attempts too low; may miss factors");
    if (r.coefficient_warn_bits >= r.coefficient_strict_bits)
        w.push_back("coefficient_warn_bits >= coefficient_strict_bits \xE2\x80\x94 dispatch broken");
    if (r.coefficient_strict_bits >= r.coefficient_hard_bits)
        w.push_back("coefficient_strict_bits >= coefficient_hard_bits \xE2\x80\x94 dispatch broken");
    if (r.max_sturm_chain_length < 10) w.push_back("max_sturm_chain_length too low (< 10)");
    if (r.max_sturm_bisect_steps < 5) w.push_back("max_sturm_bisect_steps too low (< 5)");
    if (r.max_qr_iterations < 10) w.push_back("max_qr_iterations too low (< 10)");
    if (r.max_lll_iterations < 100) w.push_back("max_lll_iterations too low (< 100)");
    if (r.f4_batch_size == 0) w.push_back("f4_batch_size must be > 0");
    if (r.max_recursion_depth >= 1 && r.max_recursion_depth <= 7)
        w.push_back("max_recursion_depth too low (< 8)");
    if (r.max_virtual_memory_mb >= 1 && r.max_virtual_memory_mb <= 15)
        w.push_back("max_virtual_memory_mb too low (< 16 MB)");
    return w;
}

// Starts from the default-constructed values and overlays each variable that is set. Validation
// runs only after every read.
ResourceLimits ResourceLimits::from_environment() {
    ResourceLimits r;
    read_count("MAX_COEFFICIENT_BITS", r.max_coefficient_bits);
    read_level(r.coefficient_limit_level);
    read_count("COEFFICIENT_WARN_BITS", r.coefficient_warn_bits);
    read_count("COEFFICIENT_STRICT_BITS", r.coefficient_strict_bits);
    read_count("COEFFICIENT_HARD_BITS", r.coefficient_hard_bits);
    read_count("MAX_NODES", r.max_nodes);
    read_count("MAX_DEPTH", r.max_depth);
    read_count("MAX_EXPAND_TERMS", r.max_expand_terms);
    read_count("MAX_REWRITE_STEPS", r.max_rewrite_steps);
    read_count("NTT_THRESHOLD", r.ntt_threshold);
    read_count("TOOM3_THRESHOLD", r.toom3_threshold);
    read_count("KARATSUBA_THRESHOLD", r.karatsuba_threshold);
    read_count("NAIVE_THRESHOLD", r.naive_threshold);
    read_count("MAX_GROEBNER_PAIRS", r.max_groebner_pairs);
    read_count("MAX_REDUCTION_STEPS", r.max_reduction_steps);
    read_count("F4_BATCH_SIZE", r.f4_batch_size);
    read_count("MAX_STURM_CHAIN", r.max_sturm_chain_length);
    read_count("MAX_STURM_BISECT", r.max_sturm_bisect_steps);
    read_count("MAX_QR_ITER", r.max_qr_iterations);
    read_count("MAX_SVD_ITER", r.max_svd_iterations);
    read_count("MAX_LLL_ITER", r.max_lll_iterations);
    read_count("MAX_IDEAL_SAT_ITER", r.max_ideal_sat_iterations);
    read_count("MAX_UNDO_DEPTH", r.max_undo_depth);
    read_count("MAX_FACTORIAL_CACHE", r.max_factorial_cache);
    read_count("GCD_VERIFICATION_SEEDS", r.gcd_verification_seeds);
    read_count("MAX_GCD_EVAL_BITS", r.max_gcd_eval_bits);
    read_count("MAX_HENSEL_ATTEMPTS", r.max_hensel_attempts);
    read_count("MAX_HENSEL_RECONSTRUCT_ITERS", r.max_hensel_reconstruct_iterations);
    read_count("MAX_INTEGRATION_PARTS_DEPTH", r.max_integration_parts_depth);
    read_count("MAX_LHOPITAL_DEPTH", r.max_lhopital_depth);
    read_count("MAX_RECURSION_DEPTH", r.max_recursion_depth);
    read_count("MAX_WALL_CLOCK_SECONDS", r.max_wall_clock_seconds);
    read_count("MAX_VIRTUAL_MEMORY_MB", r.max_virtual_memory_mb);
    read_count("MAX_PERMUTATION_DEGREE", r.max_permutation_degree);
    read_count("MAX_GROUP_ELEMENTS", r.max_group_elements);
    read_count("MAX_GROUP_SEARCH_ORDER", r.max_group_search_order);

    // Low-count warnings are only reported and their values kept. Only the four ordering checks
    // below are repaired.
    std::vector<std::string> warnings = validate(r);
    if (warnings.empty()) return r;
    std::string report = "ResourceLimits configuration is inconsistent:\n";
    for (const std::string& w : warnings) report += "  - " + w + "\n";
    report += "Reverting to safe defaults for the affected fields.";
    print_warning_once(g_report_printed, report);

    // The repairs run in sequence, and each can feed the next. For example, with karatsuba 200,
    // toom3 100 and ntt 100, the first check gives 48/128 and the second then finds 128 >= 100 and
    // sets ntt to 1024.
    if (r.karatsuba_threshold >= r.toom3_threshold) {
        r.toom3_threshold = 128;
        r.karatsuba_threshold = 48;
    }
    if (r.toom3_threshold >= r.ntt_threshold) {
        r.ntt_threshold = 1024;
        r.toom3_threshold = 128;
    }
    // Resetting warn also sets strict to 8192, which the next check then compares against hard.
    if (r.coefficient_warn_bits >= r.coefficient_strict_bits) {
        r.coefficient_warn_bits = 4096;
        r.coefficient_strict_bits = 8192;
    }
    if (r.coefficient_strict_bits >= r.coefficient_hard_bits) {
        r.coefficient_strict_bits = 8192;
        r.coefficient_hard_bits = 16384;
    }
    return r;
}

// This function-local static is built on the first call, and C++ makes that initialisation
// thread-safe. Environment changes after the first call are never seen.
const ResourceLimits& ResourceLimits::global() {
    static const ResourceLimits instance = from_environment();
    return instance;
}

// Level 0, or any value outside 1 to 3, returns 0.
std::size_t ResourceLimits::coefficient_bit_bound() const {
    switch (coefficient_limit_level) {
        case 1: return coefficient_warn_bits;
        case 2: return coefficient_strict_bits;
        case 3: return coefficient_hard_bits;
        default: return 0;
    }
}

// Re-arms both one-time warnings so that a later from_environment call prints again. The instance
// already built by global() is not rebuilt.
void reset_resource_limit_reports_for_testing() {
    g_report_printed.store(false);
    g_level_warning_printed.store(false);
}

}  // namespace tovalix
