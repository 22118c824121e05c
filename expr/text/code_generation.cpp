// Text side of the code-generation commands ccode and matlabFunction.
#include "expr/text/code_generation.h"

#include <atomic>
#include <exception>

#include "expr/context.h"
#include "expr/text/c_printer.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"

namespace tovalix {

namespace {

// Null until the engine registers its simplifier; the release store and acquire load make writes
// done before registration visible to the thread that then calls it.
std::atomic<CodeGenerationSimplifier> g_simplifier{nullptr};

std::string parse_and_print(const std::string& text, ExprPrinterFn printer) {
    Context ctx(ResourceLimits(), 1);
    Expr e = parse_expression(ctx, text);
    return printer(e);  // e is released before ctx
}

}  // namespace

void register_code_generation_simplifier(CodeGenerationSimplifier fn) noexcept {
    g_simplifier.store(fn, std::memory_order_release);
}

CodeGenerationSimplifier code_generation_simplifier() noexcept {
    return g_simplifier.load(std::memory_order_acquire);
}

// Any std::exception, from the simplifier, the parser or the printer, gives back the input text
// unchanged; exceptions of other types pass through.
std::string generate_code_text(const std::string& text, ExprPrinterFn printer) {
    try {
        // With a simplifier installed, parsing and printing happen there, and parse_and_print is
        // not tried even when it throws.
        if (CodeGenerationSimplifier simplify = code_generation_simplifier()) return simplify(text, printer);
        return parse_and_print(text, printer);
    } catch (const std::exception&) {
        return text;
    }
}

std::string sym_ccode_text(const std::string& text) { return generate_code_text(text, &expr_to_ccode); }

std::string sym_matlab_function_text(const std::string& text) {
    return generate_code_text(text, &expr_to_matlab);
}

}  // namespace tovalix
