// The integral-transform commands as throwing text functions: laplace,
// ilaplace, fourier and ifourier in the core Context, printed infix.  The
// result variable is s, t, w and t unless the host command's third argument
// names another; a held call is the answer for what no rule covers, an Error
// for everything else.
#include <string>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "transforms/fourier.h"
#include "transforms/inverse_laplace.h"
#include "transforms/laplace.h"

namespace tovalix::core {

namespace {

// Searches the whole tree, not only the top node: true when e or any operand at any depth is a
// call named Vector, so a vector nested inside a sum is caught too.
bool holds_vector(const Expr& e) {
    if (e.is_function() && e.name() == fn::Vector) return true;
    for (const Expr& op : e.operands())
        if (holds_vector(op)) return true;
    return false;
}

// Shared body of all eight commands. Both variable texts go through read_variable before the
// formula is parsed, so an empty or multi-name variable fails first; the parse, depth check and
// scalar check follow, and the transform runs last.
template <class Transform>
std::string transform_text(const std::string& f, const std::string& var, const std::string& target,
                           Transform&& transform) {
    const std::string source = read_variable(var);
    const std::string result = read_variable(target);
    const Expr e = core_parse(f);
    check_depth(core_context(), e);
    if (holds_vector(e)) throw Error(ErrorCode::kInvalidArgument, "the expression must be a scalar, not a vector");
    return expr_to_string(transform(core_context(), e, source, result));
}

const auto kLaplace = [](Context& ctx, const Expr& e, const std::string& from, const std::string& to) {
    return laplace_transform(ctx, e, from, to);
};
// The inverse transforms receive the result variable before the source variable, unlike the
// forward lambdas, so from stays the input's variable and to the output's.
const auto kInverseLaplace = [](Context& ctx, const Expr& e, const std::string& from, const std::string& to) {
    return inverse_laplace_transform(ctx, e, to, from);
};
const auto kFourier = [](Context& ctx, const Expr& e, const std::string& from, const std::string& to) {
    return fourier_transform(ctx, e, from, to);
};
const auto kInverseFourier = [](Context& ctx, const Expr& e, const std::string& from, const std::string& to) {
    return inverse_fourier_transform(ctx, e, to, from);
};

}  // namespace

// Fixed result variables: laplace("exp(-t)", "t") reads source t and target s.
std::string laplace(const std::string& f, const std::string& t) { return transform_text(f, t, "s", kLaplace); }
std::string ilaplace(const std::string& F, const std::string& s) { return transform_text(F, s, "t", kInverseLaplace); }
std::string fourier(const std::string& f, const std::string& x) { return transform_text(f, x, "w", kFourier); }
std::string ifourier(const std::string& F, const std::string& w) { return transform_text(F, w, "t", kInverseFourier); }

// The result variable is a third text read like the second, so "[s]" is accepted and an empty or
// two-name text is an Error.
std::string laplace_command(const std::string& f, const std::string& t, const std::string& s) {
    return transform_text(f, t, s, kLaplace);
}
std::string ilaplace_command(const std::string& F, const std::string& s, const std::string& t) {
    return transform_text(F, s, t, kInverseLaplace);
}
std::string fourier_command(const std::string& f, const std::string& t, const std::string& w) {
    return transform_text(f, t, w, kFourier);
}
std::string ifourier_command(const std::string& F, const std::string& w, const std::string& t) {
    return transform_text(F, w, t, kInverseFourier);
}

}  // namespace tovalix::core
