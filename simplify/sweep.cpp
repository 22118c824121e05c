// The engine's simplification sweep: pipeline, rounds of special-function passes, assumptions, common denominator.
#include "simplify/sweep.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <string>

#include "base/error.h"

#include "simplify/assumption_rewrite.h"
#include "simplify/common_denominator.h"
#include "simplify/pipeline.h"

namespace tovalix {

namespace {

// One round of special-function passes, in this order. A pass that is not
// registered has a null entry and is skipped.
const NamedSimplifyPass kSpecialFunctionPasses[] = {
    {"gamma", nullptr},
    {"erf", nullptr},
    {"zeta", nullptr},
    {"bessel", nullptr},
    {"hypergeometric", nullptr},
    {"legendre", nullptr},
    {"airy", nullptr},
    {"polylog", nullptr},
    {"polygamma", nullptr},
    {"beta", nullptr},
    {"number_sequences", nullptr},
    {"orthogonal_polynomials", nullptr},
    {"elliptic", nullptr},
    {"step_functions", nullptr},
};

// The two option sets differ only in the third field and the term limit: the first sweep runs with
// 100000 and each round with 10000.
constexpr SimplifyOptions kFirstPass{true, true, true, true, 100000, false};
constexpr SimplifyOptions kRoundPass{true, true, false, true, 10000, false};

constexpr std::size_t kSlots = std::size(kSpecialFunctionPasses);
// There is one atomic slot per table entry, zero-initialised to null, so an unregistered pass is
// skipped. The atomics let a registration on one thread be seen by sweeps running on other
// threads.
std::atomic<SimplifyPass> g_pass_slots[kSlots] = {};

}  // namespace

const NamedSimplifyPass* special_function_passes(std::size_t& count) {
    count = kSlots;
    // The snapshot is per thread. The returned pointer stays valid on this thread until its next
    // call overwrites it, and calls on other threads do not touch it.
    thread_local NamedSimplifyPass snapshot[kSlots];
    for (std::size_t i = 0; i < kSlots; ++i) {
        snapshot[i] = {kSpecialFunctionPasses[i].name, g_pass_slots[i].load(std::memory_order_acquire)};
    }
    return snapshot;
}

void register_special_function_pass(const char* name, SimplifyPass pass) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        // This is a linear strcmp over the fixed names. Registering a name again replaces the
        // earlier pass, and registering nullptr empties the slot.
        if (std::strcmp(kSpecialFunctionPasses[i].name, name) == 0) {
            g_pass_slots[i].store(pass, std::memory_order_release);
            return;
        }
    }
    throw Error(error_code::kInvalidArgument, std::string("unknown simplification pass: ") + name);
}

Expr run_special_function_rounds(Context& ctx, const Expr& e) {
    Expr x = e;
    for (int round = 0; round < 3; ++round) {
        Expr before = x;
        // Slots are reloaded on every round, so a pass registered during a sweep can take part in
        // a later round.
        for (std::atomic<SimplifyPass>& slot : g_pass_slots) {
            if (SimplifyPass pass = slot.load(std::memory_order_acquire)) x = pass(ctx, x);
        }
        x = simplify_pipeline(ctx, x, kRoundPass);
        // The loop stops after at most three rounds, or earlier once a whole round returns an
        // expression equal to the one it started from.
        if (x == before) break;
    }
    return x;
}

Expr simplify_full(Context& ctx, const Expr& e, const Assumptions* facts) {
    Expr x = simplify_pipeline(ctx, e, kFirstPass);
    x = run_special_function_rounds(ctx, x);
    // Inconsistent facts skip assumption rewriting entirely. Null facts still run it, against an
    // empty Assumptions.
    if (!facts || facts->consistent()) {
        Assumptions none;
        x = simplify_with_assumptions(ctx, x, facts ? *facts : none);
    }
    return simplify_pass_common_denominator(ctx, x);
}

}  // namespace tovalix
