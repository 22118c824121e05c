// The simplification commands as throwing text functions: simplify through the
// default engine, expand by expansion and collection within the memory budget.
#include <algorithm>
#include <cstddef>
#include <string>

#include "base/memory_budget.h"
#include "expr/text/infix_printer.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"

#include "simplify/collect.h"

namespace tovalix::core {

namespace {

// What one term of an expansion holds at its peak: the polynomial term it
// is computed as, its product node with the factors' handles, and its place
// in the sum's node.
constexpr std::size_t kExpandedTermBytes = 512;

// The expand command stops an expansion only when its terms would not fit
// the memory budget; a fixed count refused products that fit easily.
std::size_t expand_command_term_limit() {
    return std::max<std::size_t>(memory_budget_bytes() / kExpandedTermBytes, 10000);
}

}  // namespace

std::string simplify(const std::string& e) {
    return expr_to_string(core_simplify(e));
}

std::string expand(const std::string& e) {
    Context& ctx = core_context();
    const Expr parsed = core_parse(e);
    return expr_to_string(expand_and_collect(ctx, parsed, expand_command_term_limit()));
}

}  // namespace tovalix::core
