// normalize_expression_text: parse in the core commands' Context, print infix.
#include "host/expression_text.h"

#include "base/error.h"
#include "expr/text/infix_printer.h"
#include "host/core_engine.h"

namespace tovalix::host {

std::string normalize_expression_text(const std::string& text) {
    try {
        return expr_to_string(core_parse(text));
    } catch (const Error&) {
        return text;
    }
}

}  // namespace tovalix::host
