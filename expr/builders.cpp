// Node builders: numbers, symbols, function calls, plain and canonical sums, products and powers.
#include "expr/builders.h"

#include <algorithm>
#include <memory>

#include "base/deadline.h"
#include "base/error.h"
#include "expr/canonical_add.h"
#include "expr/canonical_mul.h"
#include "expr/function_names.h"

namespace tovalix {

namespace {

// Pairs an alternative spelling with the name the function registry knows; canonical_function_name
// scans kAliases for it.
struct Alias {
    std::string_view given;
    std::string_view registered;
};
// Alternative spellings renamed before the registry is asked; log2 and log10
// are functions of their own and are not renamed.
constexpr Alias kAliases[] = {
    {"arctan", fn::atan}, {"arcsin", fn::asin}, {"arccos", fn::acos}, {"erf", fn::Erf},
    {"erfc", fn::Erfc},   {"erfi", fn::Erfi},   {"ln", fn::log},
};

// Interns a node over the operands exactly as given, with no flattening, folding or reordering.
// These are the nodes make_add and make_mul produce when the Context does not canonicalise.
Expr plain_node(Context& ctx, ExprKind kind, std::vector<Expr>&& operands, SourceSpan span) {
    ExprNode cand;
    cand.kind = kind;
    cand.operands = SmallOperands(std::move(operands));
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

Expr plain_pow(Context& ctx, Expr&& base, Expr&& exponent, SourceSpan span) {
    ExprNode cand;
    cand.kind = ExprKind::Pow;
    cand.operands = SmallOperands(std::move(base), std::move(exponent));
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

}  // namespace

// Linear scan over the seven aliases. When nothing matches, it returns the very view it was given,
// and make_function_call relies on that to tell whether a rename happened.
std::string_view canonical_function_name(std::string_view name) noexcept {
    for (const Alias& a : kAliases)
        if (a.given == name) return a.registered;
    return name;
}

Expr make_symbol(Context& ctx, std::string name, SourceSpan span) {
    if (name.empty()) throw Error(ErrorCode::kInvalidArgument, "symbol name must not be empty", span);
    // Only a span-less symbol may come from the cache, because a node with a span carries its
    // source position and is interned on its own.
    if (span.empty()) {
        if (const Expr* cached = ctx.cached_symbol(name)) return *cached;
    }
    ExprNode cand;
    cand.kind = ExprKind::Symbol;
    cand.payload.set_name(std::move(name));
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

Expr make_integer_node(Context& ctx, const mpz_class& value, SourceSpan span) {
    // The cache is tried only for values that fit a long and carry no span. For example, 5 with an
    // empty span returns the cached node if the Context has one; a value beyond a long, or any
    // spanned value, is always interned afresh.
    if (span.empty() && mpz_fits_slong_p(value.get_mpz_t())) {
        if (const Expr* cached = ctx.cached_integer(mpz_get_si(value.get_mpz_t()))) return *cached;
    }
    ExprNode cand;
    cand.kind = ExprKind::Integer;
    cand.payload.set_integer(value);
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

// Builds the SourceSpan from its two offsets and defers to the overload above.
Expr make_integer_node(Context& ctx, const mpz_class& value, std::size_t span_begin, std::size_t span_end) {
    SourceSpan span;
    span.begin = span_begin;
    span.end = span_end;
    return make_integer_node(ctx, value, span);
}

Expr make_small_integer(Context& ctx, long value, SourceSpan span) {
    // Checking the cache before constructing an mpz_class saves that allocation whenever the
    // Context already holds the value.
    if (span.empty()) {
        if (const Expr* cached = ctx.cached_integer(value)) return *cached;
    }
    return make_integer_node(ctx, mpz_class(value), span);
}

Expr make_number_node(Context& ctx, const Rational& value, SourceSpan span) {
    // Any value for which is_integer() holds becomes an Integer node, so this builder never makes
    // a Rational node of an integer value.
    if (value.is_integer()) return make_integer_node(ctx, value.numerator(), span);
    ExprNode cand;
    cand.kind = ExprKind::Rational;
    cand.payload.set_rational(value.numerator(), value.denominator());
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

Expr make_function_call(Context& ctx, std::string name, std::vector<Expr> args, SourceSpan span) {
    std::string_view renamed = canonical_function_name(name);
    // A different data pointer means canonical_function_name returned an alias target, and only
    // then is name overwritten. For example, "ln" with one argument is arity-checked and stored
    // under fn::log.
    if (renamed.data() != name.data()) name.assign(renamed);
    if (!function_accepts_arity(ctx.function_registry(), name, args.size()))
        throw Error(ErrorCode::kInvalidArgument, "unknown function or invalid arity: " + name, span);
    ExprNode cand;
    cand.kind = ExprKind::Function;
    cand.payload.set_name(std::move(name));
    cand.operands = SmallOperands(std::move(args));
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

Expr make_pi(Context& ctx) { return make_symbol(ctx, fn::Pi); }

Expr make_add(Context& ctx, std::vector<Expr> operands, SourceSpan span) {
    if (ctx.canonicalise()) return make_add_canonical(ctx, std::move(operands), span);
    return plain_node(ctx, ExprKind::Add, std::move(operands), span);
}

Expr make_mul(Context& ctx, std::vector<Expr> operands, SourceSpan span) {
    if (ctx.canonicalise()) return make_mul_canonical(ctx, std::move(operands), span);
    return plain_node(ctx, ExprKind::Mul, std::move(operands), span);
}

Expr make_pow(Context& ctx, Expr base, Expr exponent, SourceSpan span) {
    if (ctx.canonicalise()) return make_pow_canonical(ctx, base, exponent, span);
    return plain_pow(ctx, std::move(base), std::move(exponent), span);
}

Expr make_add_node(Context& ctx, std::vector<Expr> operands) {
    return plain_node(ctx, ExprKind::Add, std::move(operands), SourceSpan{});
}

Expr make_mul_node(Context& ctx, std::vector<Expr> operands) {
    return plain_node(ctx, ExprKind::Mul, std::move(operands), SourceSpan{});
}

Expr make_pow_node(Context& ctx, Expr base, Expr exponent) {
    return plain_pow(ctx, std::move(base), std::move(exponent), SourceSpan{});
}

// count is starts.size() - 1, so an empty starts gives an empty result. For example, starts {0, 2,
// 5} yields two products, over factors[0..1] and factors[2..4].
std::vector<Expr> make_mul_nodes(Context& ctx, std::vector<Expr>& factors, const std::vector<std::size_t>& starts) {
    const std::size_t count = starts.empty() ? 0 : starts.size() - 1;
    std::vector<Expr> out(count);
    // Candidates go in chunks that stay in cache; each chunk locks every
    // stripe of the table at most twice. Default-initialised (not zeroed):
    // every field a candidate needs is set before it is interned.
    constexpr std::size_t kChunk = 1024;
    // One buffer of at most kChunk candidates is reused by every chunk. For example, 2500 products
    // run as chunks of 1024, 1024 and 452. Each slot's kind and operands are reassigned before
    // every intern_all call.
    std::unique_ptr<ExprNode[]> cands(new ExprNode[std::min(count, kChunk)]);
    for (std::size_t first = 0; first < count; first += kChunk) {
        const std::size_t n = std::min(kChunk, count - first);
        for (std::size_t i = 0; i < n; ++i) {
            ExprNode& c = cands[i];
            c.kind = ExprKind::Mul;
            // Each product's operand range is taken straight from factors, beginning at
            // starts[first + i], with a length equal to the gap to the next start.
            c.operands.assign(factors.data() + starts[first + i], starts[first + i + 1] - starts[first + i]);
        }
        // intern_all writes the n interned nodes into out at the chunk's own offset, so the
        // results keep the order of starts.
        ctx.intern_all(cands.get(), n, out.data() + first);
        // A million products take a second: the deadline is read between chunks.
        check_wall_clock_limit(n);
    }
    return out;
}

// -a is built as the product -1 * a through make_mul, so that with canonicalisation on, a numeric
// a folds into a single number.
Expr make_neg(Context& ctx, Expr a) {
    std::vector<Expr> ops;
    ops.reserve(2);
    ops.push_back(make_small_integer(ctx, -1));
    ops.push_back(std::move(a));
    return make_mul(ctx, std::move(ops));
}

// a - b has no node kind of its own; it is the sum a + (-1 * b).
Expr make_sub(Context& ctx, Expr a, Expr b) {
    std::vector<Expr> ops;
    ops.reserve(2);
    ops.push_back(std::move(a));
    ops.push_back(make_neg(ctx, std::move(b)));
    return make_add(ctx, std::move(ops));
}

Expr make_div(Context& ctx, Expr a, Expr b) {
    std::vector<Expr> ops;
    ops.reserve(2);
    ops.push_back(std::move(a));
    ops.push_back(make_reciprocal(ctx, std::move(b)));
    return make_mul(ctx, std::move(ops));
}

// With canonicalisation on, a numeric base folds. For example, 2 gives the number 1/2, since the
// exponent -1 is a negative integer and the base is nonzero.
Expr make_reciprocal(Context& ctx, Expr a) { return make_pow(ctx, std::move(a), make_small_integer(ctx, -1)); }

// Number and symbol nodes ignore operands and are rebuilt from their own value or name. The other
// kinds go through the public builders, so the result is canonical exactly when ctx.canonicalise()
// is set.
Expr rebuild_with_operands(Context& ctx, const Expr& node, std::vector<Expr> operands) {
    switch (node.kind()) {
        case ExprKind::Integer: return make_integer_node(ctx, node.integer_value(), 0, 0);
        case ExprKind::Rational: return make_number_node(ctx, expr_numeric_value(node));
        case ExprKind::Symbol: return make_symbol(ctx, std::string(node.name()));
        case ExprKind::Add: return make_add(ctx, std::move(operands));
        case ExprKind::Mul: return make_mul(ctx, std::move(operands));
        case ExprKind::Pow:
            // A power is rebuilt only from exactly two operands, the base first.
            if (operands.size() != 2) throw Error(ErrorCode::kInvalidArgument, "power needs exactly two operands");
            return make_pow(ctx, std::move(operands[0]), std::move(operands[1]));
        case ExprKind::Function: return make_function_call(ctx, std::string(node.name()), std::move(operands));
    }
    // Reached only for a kind that no case handles; the node comes back unchanged.
    return node;
}

}  // namespace tovalix
