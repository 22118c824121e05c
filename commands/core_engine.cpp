// The core commands' Context, parser and simplifier: those of the default engine.
#include "commands/core_engine.h"

#include <string>
#include <utility>

#include "base/error.h"
#include "engine/engine.h"
#include "expr/text/parser.h"
#include "expr/depth_guard.h"

namespace tovalix::core {

namespace {

template <class Step>
Expr reporting_parse_errors(Context& ctx, const std::string& text, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (const Error& e) {
        if (!e.has_code(ErrorCode::kParseError)) throw;
        report_parse_error(ctx, e, text);
    }
}

}  // namespace

// The parser collects every error of a text into one message without a
// position ("2 parse error(s):" and a line each, most of them consequences of
// the first).  A user is shown the first error once, with its column: the
// grammar reports it with its span when the text is parsed again alone.
[[noreturn]] void report_parse_error(Context& ctx, const Error& collected, const std::string& text) {
    SourceSpan span = collected.span();
    std::string message = collected.what();
    if (span.is_zero()) {
        try {
            Parser parser(ctx, text);
            parser.parse();
        } catch (const Error& first) {
            if (first.has_code(ErrorCode::kParseError) && !first.span().is_zero()) {
                span = first.span();
                message = first.what();
            }
        }
    }
    // Without a position, the first collected line is still the one to show.
    const std::size_t item = message.find("\n  - ");
    if (item != std::string::npos && message.find(" parse error(s):") < item) {
        message = message.substr(item + 5);
        message = message.substr(0, message.find('\n'));
    }
    if (span.is_zero()) throw Error(ErrorCode::kParseError, "parse error: " + message);
    throw Error(ErrorCode::kParseError, "parse error at column " + std::to_string(span.column) + ": " + message, span);
}

Context& core_context() {
    return default_engine().context();
}

Expr core_parse(const std::string& text) {
    Engine& engine = default_engine();
    return reporting_parse_errors(engine.context(), text, [&] { return engine.parse(text); });
}

Expr core_simplify(const std::string& text) {
    return on_core_text(text, [&](Engine& engine) { return engine.simplify(text); });
}

Context& group_context(EngineGroup group) { return engine_for(group).context(); }

Expr group_simplify(EngineGroup group, const std::string& text) {
    Engine& engine = engine_for(group);
    return reporting_parse_errors(engine.context(), text, [&] { return engine.simplify(text); });
}

Context& code_context() { return group_context(EngineGroup::elliptic); }

Expr code_simplify(const std::string& text) { return group_simplify(EngineGroup::elliptic, text); }

void check_depth(const Context& ctx, const Expr& e) {
    if (!e) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    const std::size_t max_depth = ctx.limits().max_depth;
    if (max_depth != 0 && e.node().depth > max_depth) throw_nesting_too_deep(max_depth);
}

}  // namespace tovalix::core
