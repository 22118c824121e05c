// Fuzz target: parse_expression on arbitrary bytes; every parsed expression is printed by all printers and its infix text must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/error.h"
#include "expr/context.h"
#include "expr/text/c_printer.h"
#include "expr/text/infix_printer.h"
#include "expr/text/latex_printer.h"
#include "expr/text/parser.h"
#include "expr/text/unicode_printer.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& detail) {
    std::fprintf(stderr, "%s\ninput: %.*s\n%s\n", what, static_cast<int>(input.size()), input.data(), detail.c_str());
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovalix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // One Context for all inputs, as an engine keeps one: building a Context
    // per input would dominate the run time. Nodes of one input are released
    // before the next one.
    static Context& ctx = *new Context();
    Expr e;
    try {
        e = parse_expression(ctx, text);
    } catch (const Error&) {
        return 0;  // refusing bad text with an Error is the expected outcome
    }
    const std::string infix = expr_to_string(e);
    (void)expr_to_latex(e, ctx.function_registry());
    (void)expr_to_ccode(e);
    (void)expr_to_unicode(e);
    try {
        Expr back = parse_expression(ctx, infix);
        if (back != e) fail("printed text reads back as another expression", text, infix + "\n" + expr_to_string(back));
    } catch (const Error& err) {
        // Brackets the printer adds can push a text right at the nesting limit over it.
        if (err.code() != 300) fail("printed text does not parse", text, infix + "\n" + err.what());
    }
    return 0;
}
