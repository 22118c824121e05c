// The simplification commands as throwing text functions: simplify through the
// default engine, expand by expansion and collection with a term limit.
#include <string>

#include "expr/text/infix_printer.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"

#include "simplify/collect.h"

namespace tovalix::core {

namespace {

// The expand command stops an expansion that grows past this many terms.
constexpr std::size_t kExpandCommandTermLimit = 10000;

}  // namespace

std::string simplify(const std::string& e) {
    return expr_to_string(core_simplify(e));
}

std::string expand(const std::string& e) {
    Context& ctx = core_context();
    const Expr parsed = core_parse(e);
    return expr_to_string(expand_and_collect(ctx, parsed, kExpandCommandTermLimit));
}

}  // namespace tovalix::core
