// The taylor command as throwing text functions: the expansion about 0 of the
// text entry point and the expansion about a point that the host reads.
#include <string>

#include "base/error.h"
#include "calculus/series_coefficients.h"
#include "engine/engine.h"
#include "expr/text/infix_printer.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "simplify/canonical_simplify.h"

namespace tovalix::core {

namespace {

// The host reports a failure as "taylor: " + its message: the library's own
// "taylor: ..." messages lose their prefix here so that it appears once.
[[noreturn]] void rethrow_without_prefix(const Error& e) {
    const std::string message = e.what();
    const std::string prefix = "taylor: ";
    if (message.compare(0, prefix.size(), prefix) == 0) throw Error(e.named_code(), message.substr(prefix.size()));
    throw;
}

std::string expand_about(const std::string& e, const std::string& var, const Rational& point, unsigned order) {
    try {
        return expr_to_string(default_engine().taylor(e, read_variable(var), order, point));
    } catch (const Error& err) {
        rethrow_without_prefix(err);
    }
}

}  // namespace

Rational taylor_point(const std::string& text) {
    const Expr p = canonical_simplify(core_context(), core_parse(text));
    if (p.is_number()) return expr_numeric_value(p);
    if (is_constant_expression(p))
        throw Error(ErrorCode::kInvalidArgument, "the point must be a rational number, not " + text);
    throw Error(ErrorCode::kInvalidArgument, "the point must be a number");
}

std::string taylor(const std::string& e, const std::string& var, unsigned order) {
    return expand_about(e, var, Rational(0), order);
}

std::string taylor_at(const std::string& e, const std::string& var, const std::string& point, unsigned order) {
    return expand_about(e, var, taylor_point(point), order);
}

}  // namespace tovalix::core
