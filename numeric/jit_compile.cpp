// The expression compiler: expressions to bytecode programs, with a per-thread cache.
#include "numeric/jit_compile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "expr/function_names.h"
#include "numeric/bigfloat_functions.h"
#include "base/error.h"

namespace tovalix {

namespace {

using Op = JitOpcode;

// One cache per thread, so jit_compile reads and writes it without locking, and each thread
// compiles and stores its own copies of programs.
thread_local JitCache t_cache;

// The highest degree a sum of powers of one variable is compiled to by
// Horner's rule.
constexpr unsigned long kMaxHornerDegree = 4096;

// unary_op compares the name by content against a std::string, not by pointer.
struct NamedOp {
    const char* name;
    Op op;
};

// One-operand names; the parser writes erf and erfc as Erf and Erfc.
constexpr NamedOp kUnary[] = {
    {fn::sin, Op::Sin},     {fn::cos, Op::Cos},     {fn::tan, Op::Tan},     {fn::asin, Op::Asin},   {fn::acos, Op::Acos},
    {fn::atan, Op::Atan},   {fn::sinh, Op::Sinh},   {fn::cosh, Op::Cosh},   {fn::tanh, Op::Tanh},   {fn::exp, Op::Exp},
    {fn::log, Op::Log},     {fn::log2, Op::Log2},   {fn::log10, Op::Log10}, {fn::sqrt, Op::Sqrt},   {"cbrt", Op::Cbrt},
    {fn::abs, Op::Abs},     {fn::floor, Op::Floor}, {fn::ceil, Op::Ceil},   {fn::round, Op::Round}, {"erf", Op::Erf},
    {"erfc", Op::Erfc},   {fn::Erf, Op::Erf},     {fn::Erfc, Op::Erfc},
};

// Scans kUnary linearly and returns the first match; both spellings of erf and erfc map to the
// same opcode. An unknown name gives nullopt, and jit_compile_node then tries atan2 and hypot
// before falling back to NaN.
std::optional<Op> unary_op(const std::string& name) {
    for (const NamedOp& u : kUnary) {
        if (name == u.name) return u.op;
    }
    return std::nullopt;
}

// Evaluates the constant at 53 bits, the width of a double's significand, then converts it.
double constant_double(NamedConstant c) { return constant_value(c, 53).to_double(); }

void emit(JitCompiler& c, JitInstruction i) { c.program.code.push_back(i); }
void emit(JitCompiler& c, Op op) { c.program.code.push_back(JitInstruction::make(op)); }

// Returns v's index in the constant pool, appending v when absent. Equal values share one index,
// so the pool holds distinct values in order of first request. In exact mode jit_compile fills the
// pool through jit_collect_constants before any code is emitted, so indices follow the depth-first
// order of the expression's numbers.
std::uint32_t pool_index(JitCompiler& c, const Rational& v) {
    auto& pool = c.program.constants;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (pool[i] == v) return static_cast<std::uint32_t>(i);
    }
    pool.push_back(v);
    return static_cast<std::uint32_t>(pool.size() - 1);
}

// Converts a value for an immediate operand; a value that try_to_double rejects goes on to
// to_double, which raises the error.
double to_immediate(const Rational& v) {
    double d = 0;
    if (v.try_to_double(d)) return d;
    return v.to_double();  // Error 300 beyond double range
}

// Exact mode keeps the rational in the pool, so evaluate_exact sees it without rounding. Double
// mode inlines the double, which the peephole pass can then fold.
void emit_constant(JitCompiler& c, const Rational& v) {
    if (c.exact) {
        emit(c, JitInstruction::indexed(Op::PushConstant, pool_index(c, v)));
    } else {
        emit(c, JitInstruction::immediate(to_immediate(v)));
    }
}

// Slots are assigned in order of first use, so program.variables lists variables in the order
// their first PushVariable was emitted. jit_evaluate and JitEvaluator index values by these slots.
std::uint32_t slot_of(JitCompiler& c, const std::string& name) {
    auto& vars = c.program.variables;
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (vars[i] == name) return static_cast<std::uint32_t>(i);
    }
    vars.push_back(name);
    return static_cast<std::uint32_t>(vars.size() - 1);
}

bool is_immediate(const JitInstruction& i) { return i.op() == Op::PushImmediate; }

// The peephole rules (double mode), each instruction against the end of
// the output as rewritten so far, first match wins:
//  1. push a, push b, Add/Mul  -> push a+b / a*b
//  2. push c, Neg              -> push -c
//  3. Neg, Neg                 -> nothing
//  4. push 1, Mul -> nothing;  push -1, Mul -> Neg
//  5. push 0, Add              -> nothing
//  6. Exp, Log -> nothing (log(exp(x)) = x); Ceil, Floor -> Ceil.
//     Log, Exp is kept: exp(log(x)) is NaN, not x, for x < 0.
std::vector<JitInstruction> peephole(const std::vector<JitInstruction>& code) {
    // Each rule checks the end of out, not of code, so rewrites cascade: push 1, push 2, Add, push
    // 3, Add becomes push 3, push 3, Add and then a single push 6.
    std::vector<JitInstruction> out;
    out.reserve(code.size());
    for (const JitInstruction& in : code) {
        const Op op = in.op();
        const std::size_t n = out.size();
        // Rule 1: the two immediates are the last outputs, so the second is dropped and the first
        // is overwritten with the result. For example, push 2, push 3, Mul becomes push 6.
        if ((op == Op::Add || op == Op::Mul) && n >= 2 && is_immediate(out[n - 1]) && is_immediate(out[n - 2])) {
            const double a = out[n - 2].operand.immediate, b = out[n - 1].operand.immediate;
            out.pop_back();
            out.back().operand.immediate = op == Op::Add ? a + b : a * b;
            continue;
        }
        // Rule 2: the pushed immediate is negated in place and the Neg is not kept.
        if (op == Op::Neg && n >= 1 && is_immediate(out[n - 1])) {
            out.back().operand.immediate = -out.back().operand.immediate;
            continue;
        }
        // Rule 3: the earlier Neg is removed and this one is not kept.
        if (op == Op::Neg && n >= 1 && out[n - 1].op() == Op::Neg) {
            out.pop_back();
            continue;
        }
        // Rule 4 is reached only when rule 1 did not fire, so the value below the immediate is
        // computed at run time. x·1 drops the push, and x·(-1) turns the push into Neg.
        if (op == Op::Mul && n >= 1 && is_immediate(out[n - 1])) {
            if (out.back().operand.immediate == 1.0) {
                out.pop_back();
                continue;
            }
            if (out.back().operand.immediate == -1.0) {
                out.back() = JitInstruction::make(Op::Neg);
                continue;
            }
        }
        // Rule 5: x + 0 drops the push. Because -0.0 == 0.0 holds, an immediate -0 is dropped as
        // well.
        if (op == Op::Add && n >= 1 && is_immediate(out[n - 1]) && out.back().operand.immediate == 0.0) {
            out.pop_back();
            continue;
        }
        // Rule 6: the preceding Exp is removed and the Log is not kept.
        if (op == Op::Log && n >= 1 && out[n - 1].op() == Op::Exp) {
            out.pop_back();
            continue;
        }
        // Ceil already yields an integer, so a Floor right after it is dropped.
        if (op == Op::Floor && n >= 1 && out[n - 1].op() == Op::Ceil) continue;
        out.push_back(in);
    }
    return out;
}

// True for a symbol that constant_symbol recognises. Such symbols compile to a double immediate,
// so they are kept out of exact mode and out of polynomial variables.
bool constant_name(const Expr& e) { return e.is_symbol() && constant_symbol(e.name()).has_value(); }

}  // namespace

const JitCache& jit_thread_cache() { return t_cache; }

// An expression with no operands counts as capable.
bool jit_operands_exact_capable(const Expr& e) {
    for (const Expr& op : e.operands()) {
        if (!jit_is_exact_capable(op)) return false;
    }
    return true;
}

// Exact mode needs every instruction to have a rational meaning in evaluate_exact. Constant names
// would push non-integer doubles and functions would emit transcendental opcodes, and
// evaluate_exact rejects both. So any such node anywhere puts the whole expression in double mode.
bool jit_is_exact_capable(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
            return true;
        case ExprKind::Symbol:
            return !constant_name(e);
        case ExprKind::Add:
        case ExprKind::Mul:
            return jit_operands_exact_capable(e);
        case ExprKind::Pow:
            // Only an integer numeric exponent is allowed, matching evaluate_exact's exponent
            // check; x^(1/2) or x^y is not capable.
            return e.operand_count() == 2 && e.operand(1).is_number() && expr_numeric_value(e.operand(1)).is_integer() &&
                   jit_is_exact_capable(e.operand(0));
        case ExprKind::Function:
            return false;
    }
    return false;
}

// A number at the root is pooled directly. Otherwise numeric operands are pooled and the other
// operands are recursed into, depth first. This only fixes the pool order; emit_constant later
// finds each value through pool_index.
void jit_collect_constants(JitCompiler& compiler, const Expr& e) {
    if (e.is_number()) {
        pool_index(compiler, expr_numeric_value(e));
        return;
    }
    for (const Expr& op : e.operands()) {
        if (op.is_number()) {
            pool_index(compiler, expr_numeric_value(op));
        } else {
            jit_collect_constants(compiler, op);
        }
    }
}

// Each pass peels one level of x·(c + rest) and appends c, until it meets x·c with c a number,
// which ends the list. Example: with the caller's c0 = 2, the product x·(3 + x·5) appends 3, then
// 5, giving [2, 3, 5]. On false the vector may already hold some coefficients, but nothing has
// been emitted and the caller discards it.
bool jit_collect_horner_coefficients(const Expr& product, const std::string& variable,
                                     std::vector<Rational>& coefficients) {
    Expr p = product;
    for (;;) {
        // Every level must be a two-factor product with the variable itself as one factor.
        if (!p.is_mul() || p.operand_count() != 2) return false;
        auto is_x = [&](const Expr& e) { return e.is_symbol() && e.name() == variable; };
        Expr s;
        if (is_x(p.operand(0))) {
            s = p.operand(1);
        } else if (is_x(p.operand(1))) {
            s = p.operand(0);
        } else {
            return false;
        }
        if (s.is_number()) {
            coefficients.push_back(expr_numeric_value(s));
            return true;
        }
        // The inner sum must be a number plus a non-number, and that non-number becomes the next
        // product to peel.
        if (!s.is_add() || s.operand_count() != 2 || !s.operand(0).is_number() || s.operand(1).is_number()) return false;
        coefficients.push_back(expr_numeric_value(s.operand(0)));
        p = s.operand(1);
    }
}

namespace {

// c[0] + x (c[1] + x (... + x c[n])) for the variable in slot s, n >= 1; a
// zero coefficient adds nothing.
void jit_emit_horner(JitCompiler& compiler, std::uint32_t s, const std::vector<Rational>& c) {
    // c must have at least two entries. Trace for c = [2, 3, 5]: push x, push 5, Mul gives 5x. k =
    // 1 adds 3 and multiplies by x. k = 0 adds 2, giving 2 + x(3 + 5x) with never more than two
    // values on the stack. The leading coefficient is emitted even when it is zero.
    const std::size_t n = c.size() - 1;
    emit(compiler, JitInstruction::indexed(Op::PushVariable, s));
    emit_constant(compiler, c[n]);
    emit(compiler, Op::Mul);
    // Counts k from n - 1 down to 0.
    for (std::size_t k = n; k-- > 0;) {
        if (!c[k].is_zero()) {
            emit_constant(compiler, c[k]);
            emit(compiler, Op::Add);
        }
        // No multiplication by x follows the constant term.
        if (k > 0) {
            emit(compiler, JitInstruction::indexed(Op::PushVariable, s));
            emit(compiler, Op::Mul);
        }
    }
}

}  // namespace

// Accepts only the shape c0 + x·(…) with the number first; the coefficient list starts with c0.
bool jit_try_compile_horner(JitCompiler& compiler, const Expr& sum, const std::string& variable) {
    if (!sum.is_add() || sum.operand_count() != 2 || !sum.operand(0).is_number()) return false;
    std::vector<Rational> c{expr_numeric_value(sum.operand(0))};
    if (!jit_collect_horner_coefficients(sum.operand(1), variable, c)) return false;
    jit_emit_horner(compiler, slot_of(compiler, variable), c);
    return true;
}

// The first symbol met fixes the variable. Every term must be a number, x^k, or a number times x^k
// in that variable, with 1 ≤ k ≤ kMaxHornerDegree. Terms of equal degree are added into one
// coefficient.
bool jit_try_compile_polynomial_sum(JitCompiler& compiler, const Expr& sum) {
    if (!sum.is_add() || sum.operand_count() < 2) return false;
    std::string var;
    std::vector<std::pair<Rational, std::uint64_t>> terms;
    std::uint64_t degree = 0;
    // c * x^k with k a positive integer, or a number (k = 0).
    auto power_of = [&](const Expr& t, std::uint64_t& k) {
        const Expr* base = &t;
        k = 1;
        if (t.is_pow()) {
            if (t.operand_count() != 2 || !t.operand(1).is_integer()) return false;
            const mpz_class& n = t.operand(1).integer_value();
            // This bound also limits the coefficient vector allocated below.
            if (n < 1 || n > kMaxHornerDegree) return false;
            k = n.get_ui();
            base = &t.operand(0);
        }
        if (!base->is_symbol() || constant_name(*base)) return false;
        if (var.empty()) var = base->name();
        return base->name() == var;
    };
    for (const Expr& t : sum.operands()) {
        std::uint64_t k = 0;
        if (t.is_number()) {
            terms.emplace_back(expr_numeric_value(t), 0);
            continue;
        }
        // The coefficient must come first in a two-factor product.
        if (t.is_mul() && t.operand_count() == 2 && t.operand(0).is_number() && power_of(t.operand(1), k)) {
            terms.emplace_back(expr_numeric_value(t.operand(0)), k);
        } else if (power_of(t, k)) {
            terms.emplace_back(Rational(1), k);
        } else {
            return false;
        }
        degree = std::max(degree, k);
    }
    // Dense enough that Horner's rule does less work than the powers.
    if (degree < 2 || degree > 4 * terms.size() + 8) return false;
    // Under the density check, x^10 + x + 1 (3 terms, bound 20) passes and fills 11 coefficients,
    // while x^100 + 1 (bound 16) is rejected. Degrees below 2 are left to the plain Add chain.
    std::vector<Rational> c(degree + 1, Rational(0));
    for (const auto& [v, k] : terms) c[k] = c[k] + v;
    // slot_of runs only after every check has passed, so a rejected sum assigns no variable slot.
    jit_emit_horner(compiler, slot_of(compiler, var), c);
    return true;
}

// depth only records the deepest node; jit_validate later allows a stack of max_depth + 4 values.
void jit_compile_node(JitCompiler& compiler, const Expr& e, std::uint64_t depth) {
    if (depth > compiler.max_depth) compiler.max_depth = depth;
    const ExprKind kind = e.kind();
    // A sum or product made only of numbers is folded to one exact constant before anything else,
    // so 2 + 3 compiles to a single push.
    if (kind == ExprKind::Add || kind == ExprKind::Mul) {
        bool numbers = true;
        for (const Expr& op : e.operands()) numbers = numbers && op.is_number();
        if (numbers) {
            Rational v(kind == ExprKind::Add ? 0 : 1);
            for (const Expr& op : e.operands())
                v = kind == ExprKind::Add ? v + expr_numeric_value(op) : v * expr_numeric_value(op);
            emit_constant(compiler, v);
            return;
        }
    }
    switch (kind) {
        case ExprKind::Integer:
        case ExprKind::Rational:
            emit_constant(compiler, expr_numeric_value(e));
            return;
        case ExprKind::Symbol:
            // Constant names push their double value. jit_is_exact_capable excludes them, so this
            // happens only in double mode.
            if (std::optional<NamedConstant> c = constant_symbol(e.name())) {
                emit(compiler, JitInstruction::immediate(constant_double(*c)));
                return;
            }
            emit(compiler, JitInstruction::indexed(Op::PushVariable, slot_of(compiler, e.name())));
            return;
        case ExprKind::Add:
            // Horner's rule is tried only when exactly one variable slot is already assigned, and
            // only with that variable. If it is not tried or fails, the dense-polynomial form is
            // tried next. If both fail, the sum becomes a left-to-right chain a, b, Add, c, Add,
            // and so on.
            if (compiler.program.variables.size() == 1 &&
                jit_try_compile_horner(compiler, e, compiler.program.variables[0]))
                return;
            if (jit_try_compile_polynomial_sum(compiler, e)) return;
            jit_compile_node(compiler, e.operand(0), depth + 1);
            for (std::size_t i = 1; i < e.operand_count(); ++i) {
                jit_compile_node(compiler, e.operand(i), depth + 1);
                emit(compiler, Op::Add);
            }
            return;
        case ExprKind::Mul: {
            // A leading factor of -1 is dropped and a trailing Neg is emitted instead: -1·x·y
            // compiles to x, y, Mul, Neg.
            const bool negated = e.operand_count() >= 2 && e.operand(0).is_number() &&
                                 expr_numeric_value(e.operand(0)) == Rational(-1);
            const std::size_t first = negated ? 1 : 0;
            jit_compile_node(compiler, e.operand(first), depth + 1);
            for (std::size_t i = first + 1; i < e.operand_count(); ++i) {
                jit_compile_node(compiler, e.operand(i), depth + 1);
                emit(compiler, Op::Mul);
            }
            if (negated) emit(compiler, Op::Neg);
            return;
        }
        // The base is compiled first and the exponent second, so Pow takes the lower stack value
        // as base.
        case ExprKind::Pow:
            jit_compile_node(compiler, e.operand(0), depth + 1);
            jit_compile_node(compiler, e.operand(1), depth + 1);
            emit(compiler, Op::Pow);
            return;
        case ExprKind::Function: {
            const std::string& name = e.name();
            const std::size_t n = e.operand_count();
            // A call with no operands may name a constant, such as Pi().
            if (n == 0) {
                if (std::optional<NamedConstant> c = constant_call(name)) {
                    emit(compiler, JitInstruction::immediate(constant_double(*c)));
                    return;
                }
            }
            if (std::optional<Op> op = unary_op(name)) {
                // A table function called with no operands is applied to 0.
                if (n == 0) {
                    emit(compiler, JitInstruction::immediate(0.0));
                } else {
                    jit_compile_node(compiler, e.operand(0), depth + 1);
                }
                emit(compiler, *op);
                return;
            }
            // atan2 and hypot need exactly two operands; with any other count they fall through to
            // NaN.
            if ((name == fn::atan2 || name == "hypot") && n == 2) {
                jit_compile_node(compiler, e.operand(0), depth + 1);
                jit_compile_node(compiler, e.operand(1), depth + 1);
                emit(compiler, name == fn::atan2 ? Op::Atan2 : Op::Hypot);
                return;
            }
            // An unknown function compiles to a NaN immediate without its operands, so the program
            // stays valid.
            emit(compiler, JitInstruction::immediate(std::numeric_limits<double>::quiet_NaN()));
            return;
        }
    }
}

JitProgram jit_compile(Context& context, const Expr& e) {
    if (!e) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    // The hash only selects candidates. Equality of the root expressions confirms a hit, and the
    // cached program is returned as a copy.
    const std::uint64_t key = e.hash();
    for (const JitCacheEntry& entry : t_cache.entries) {
        if (entry.key == key && entry.root == e) return entry.program;
    }
    JitCompiler compiler;
    // The mode is fixed before emission, because emit_constant and the peephole decision both read
    // it.
    compiler.exact = jit_is_exact_capable(e);
    if (compiler.exact) jit_collect_constants(compiler, e);
    jit_compile_node(compiler, e, 1);
    emit(compiler, Op::End);
    // The peephole pass rewrites PushImmediate only, so it runs in double mode only.
    if (!compiler.exact && compiler.program.code.size() >= 2) compiler.program.code = peephole(compiler.program.code);
    compiler.program.max_depth = compiler.max_depth;
    compiler.program.exact = compiler.exact;
    // The entry is built from a copy of the program, so moving compiler.program into the return
    // value leaves the cached program whole. The manager pointer keeps alive the arena that holds
    // e's nodes.
    JitCacheEntry entry{key, context.expr_manager_shared(), e, compiler.program};
    // Entries are appended until the cache holds kJitCacheSize, then overwritten round-robin at
    // cursor, oldest first. Any error above is thrown before this point, which leaves the cache
    // unchanged.
    if (t_cache.entries.size() < kJitCacheSize) {
        t_cache.entries.push_back(std::move(entry));
    } else {
        t_cache.entries[t_cache.cursor] = std::move(entry);
        t_cache.cursor = (t_cache.cursor + 1) % kJitCacheSize;
    }
    return std::move(compiler.program);
}

}  // namespace tovalix
