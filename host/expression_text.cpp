// normalize_expression_text: parse into a host-owned Context, print infix.
#include "host/expression_text.h"

#if defined(TOVALIX_HOST_HAS_PARSER)
#include "base/error.h"
#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#endif

namespace tovalix::host {

#if defined(TOVALIX_HOST_HAS_PARSER)
namespace {

// The Context of the commands that only parse and print; built on first use.
// When the engine of the core commands exists, its Context takes this place.
Context& host_context() {
    static Context context;
    return context;
}

}  // namespace

std::string normalize_expression_text(const std::string& text) {
    try {
        return expr_to_string(parse_expression(host_context(), text));
    } catch (const Error&) {
        return text;
    }
}
#else
std::string normalize_expression_text(const std::string& text) {
    return text;
}
#endif

}  // namespace tovalix::host
