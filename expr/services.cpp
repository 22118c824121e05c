// The registry of services of later layers: one atomic slot per service.
#include "expr/services.h"

#include <atomic>

namespace tovalix {

namespace {
// Every slot starts null, so any getter called before registration returns null and its caller
// takes its own empty-slot path.
std::atomic<ParseExpressionService> g_parse{nullptr};
std::atomic<CanonicalSimplifyService> g_simplify{nullptr};
std::atomic<FractionCancelService> g_cancel{nullptr};
}  // namespace

// A later store replaces the earlier function, and the default sequentially consistent order lets
// a getter on another thread see it.
void register_parse_expression_service(ParseExpressionService fn) noexcept { g_parse.store(fn); }
void register_canonical_simplify_service(CanonicalSimplifyService fn) noexcept { g_simplify.store(fn); }
void register_fraction_cancel_service(FractionCancelService fn) noexcept { g_cancel.store(fn); }
ParseExpressionService parse_expression_service() noexcept { return g_parse.load(); }
CanonicalSimplifyService canonical_simplify_service() noexcept { return g_simplify.load(); }
FractionCancelService fraction_cancel_service() noexcept { return g_cancel.load(); }

}  // namespace tovalix
