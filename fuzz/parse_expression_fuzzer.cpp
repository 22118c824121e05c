// Fuzz target: parse_expression on arbitrary bytes; every parsed expression is printed by all printers and its infix text must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/error.h"
#include "expr/builders.h"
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

// Whether every sum, product, power and call in e is what its builder makes of
// its own operands. Canonical sums cancel t and -t only as neighbours, in one
// pass, so a sum such as -t - t + t + t + t keeps an adjacent -t, t pair that a
// second pass would cancel: such an expression cannot read back as itself,
// whatever the printer writes, and the identity check skips it.
bool builders_keep(tovalix::Context& ctx, const tovalix::Expr& e) {
    using tovalix::ExprKind;
    const ExprKind kind = e.kind();
    if (kind != ExprKind::Add && kind != ExprKind::Mul && kind != ExprKind::Pow && kind != ExprKind::Function) {
        return true;
    }
    for (const tovalix::Expr& op : e.operands()) {
        if (!builders_keep(ctx, op)) return false;
    }
    try {
        return tovalix::rebuild_with_operands(ctx, e, e.operands().to_vector()) == e;
    } catch (const tovalix::Error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovalix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // One Context for many inputs, as an engine keeps one (building a Context
    // per input would dominate the run time); renewed every 1000 inputs so
    // that the nodes it keeps interned do not grow without bound.
    static Context* shared = nullptr;
    static unsigned inputs = 0;
    if (shared == nullptr || ++inputs % 1000 == 0) {
        delete shared;
        shared = new Context();
    }
    Context& ctx = *shared;
    Expr e;
    try {
        e = parse_expression(ctx, text);
    } catch (const Error&) {
        return 0;  // refusing bad text with an Error is the expected outcome
    }
    const std::string infix = expr_to_string(e);
    (void)expr_to_latex(e, ctx.function_registry());
    try {
        (void)expr_to_ccode(e);
    } catch (const Error&) {
        // C cannot express every function (BesselK, a vector inside a sum): refused, not a crash.
    }
    (void)expr_to_unicode(e);
    if (!builders_keep(ctx, e)) return 0;
    try {
        Expr back = parse_expression(ctx, infix);
        if (back != e) fail("printed text reads back as another expression", text, infix + "\n" + expr_to_string(back));
    } catch (const Error& err) {
        // Brackets the printer adds can push a text right at the nesting limit over it.
        if (!err.has_code(tovalix::ErrorCode::kResourceLimit))
            fail("printed text does not parse", text, infix + "\n" + err.what());
    }
    return 0;
}
