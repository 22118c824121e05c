// Evaluation of bytecode programs: in doubles, in exact rationals, and the compiler's self-test.
#include "numeric/jit_evaluate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "numeric/jit_compile.h"

namespace tovalix {

namespace {

using Op = JitOpcode;

// Every structural rejection of a program throws kInvalidArgument with this prefix.
[[noreturn]] void invalid(const std::string& why) {
    throw Error(ErrorCode::kInvalidArgument, "invalid JIT program: " + why);
}

// Stack effect of an opcode: values popped and pushed.
void effect(Op op, int& pops, int& pushes) {
    switch (op) {
        case Op::PushImmediate:
        case Op::PushConstant:
        case Op::PushVariable:
            pops = 0;
            pushes = 1;
            return;
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Pow:
        case Op::Atan2:
        case Op::Hypot:
            pops = 2;
            pushes = 1;
            return;
        case Op::End:
            pops = 0;
            pushes = 0;
            return;
        default:
            pops = 1;
            pushes = 1;
            return;
    }
}

// The double operation of opcodes 3..31.
inline double apply(Op op, double a, double b) {
    switch (op) {
        case Op::Add: return a + b;
        case Op::Sub: return a - b;
        case Op::Mul: return a * b;
        case Op::Div: return a / b;
        case Op::Pow: return std::pow(a, b);
        case Op::Atan2: return std::atan2(a, b);
        case Op::Hypot: return std::hypot(a, b);
        default: return 0;
    }
}

// Standard library semantics apply, so log of a negative number gives NaN and std::round rounds
// halves away from zero.
inline double apply1(Op op, double a) {
    switch (op) {
        case Op::Neg: return -a;
        case Op::Sin: return std::sin(a);
        case Op::Cos: return std::cos(a);
        case Op::Tan: return std::tan(a);
        case Op::Asin: return std::asin(a);
        case Op::Acos: return std::acos(a);
        case Op::Atan: return std::atan(a);
        case Op::Sinh: return std::sinh(a);
        case Op::Cosh: return std::cosh(a);
        case Op::Tanh: return std::tanh(a);
        case Op::Exp: return std::exp(a);
        case Op::Log: return std::log(a);
        case Op::Log2: return std::log2(a);
        case Op::Log10: return std::log10(a);
        case Op::Sqrt: return std::sqrt(a);
        case Op::Cbrt: return std::cbrt(a);
        case Op::Abs: return std::fabs(a);
        case Op::Floor: return std::floor(a);
        case Op::Ceil: return std::ceil(a);
        case Op::Round: return std::round(a);
        case Op::Erf: return std::erf(a);
        case Op::Erfc: return std::erfc(a);
        default: return 0;
    }
}

// The loop shared by jit_evaluate and JitEvaluator, for a validated program:
// slots[i] is the value of variable i, pool[k] of constant k.
double run(const JitProgram& p, const double* slots, const double* pool, double* stack) {
    std::size_t top = 0;  // number of values
    for (const JitInstruction& in : p.code) {
        const Op op = in.op();
        switch (op) {
            case Op::PushImmediate:
                stack[top++] = in.operand.immediate;
                break;
            case Op::PushConstant:
                stack[top++] = pool[in.operand.index];
                break;
            case Op::PushVariable:
                stack[top++] = slots[in.operand.index];
                break;
            case Op::Add:
                --top;
                stack[top - 1] += stack[top];
                break;
            case Op::Mul:
                --top;
                stack[top - 1] *= stack[top];
                break;
            case Op::Sub:
            case Op::Div:
            case Op::Pow:
            case Op::Atan2:
            case Op::Hypot:
                --top;
                stack[top - 1] = apply(op, stack[top - 1], stack[top]);
                break;
            case Op::End:
                return top ? stack[top - 1] : 0.0;
            default:
                stack[top - 1] = apply1(op, stack[top - 1]);
                break;
        }
    }
    // Gives the same result if the code runs out without an End, which validation rules out.
    return top ? stack[top - 1] : 0.0;
}

// Makes double copies of the constant pool, index for index, for PushConstant to read.
std::vector<double> pool_doubles(const JitProgram& p) {
    std::vector<double> pool;
    pool.reserve(p.constants.size());
    for (const Rational& r : p.constants) pool.push_back(r.to_double());
    return pool;
}

}  // namespace

// Simulates the stack depth through the code up to the first End; anything after End is never
// checked and never run. Example: push x, Add, End fails with stack underflow, because Add needs
// two values. End is accepted at any depth, including 0.
void jit_validate(const JitProgram& p) {
    if (p.code.empty()) invalid("no code");
    if (p.max_depth > kMaxJitDepth) invalid("max_depth too large");
    // This is the same bound the evaluators allocate, max_depth + 4.
    const std::uint64_t capacity = p.max_depth + 4;
    std::uint64_t depth = 0;
    for (const JitInstruction& in : p.code) {
        // The range check comes before op(), so no out-of-range byte is treated as an opcode.
        if (in.opcode > kJitLastOpcode) invalid("opcode " + std::to_string(in.opcode) + " out of range");
        const Op op = in.op();
        if (op == Op::PushVariable && in.operand.index >= p.variables.size()) invalid("variable slot out of range");
        if (op == Op::PushConstant && in.operand.index >= p.constants.size()) invalid("constant index out of range");
        if (op == Op::End) return;
        int pops = 0, pushes = 0;
        effect(op, pops, pushes);
        if (depth < static_cast<std::uint64_t>(pops)) invalid("stack underflow");
        depth = depth - static_cast<std::uint64_t>(pops) + static_cast<std::uint64_t>(pushes);
        if (depth > capacity) invalid("stack deeper than max_depth + 4");
    }
    invalid("no End");
}

// Validates and allocates on every call; JitEvaluator does this work once for repeated evaluation.
double jit_evaluate(const JitProgram& program, const std::unordered_map<std::string, double>& bindings) {
    jit_validate(program);
    std::vector<double> slots;
    slots.reserve(program.variables.size());
    for (const std::string& name : program.variables) {
        auto it = bindings.find(name);
        // A variable missing from bindings reads as NaN, which usually carries through to the
        // result. Bindings for names the program does not use are ignored.
        slots.push_back(it == bindings.end() ? std::numeric_limits<double>::quiet_NaN() : it->second);
    }
    const std::vector<double> pool = pool_doubles(program);
    std::vector<double> stack(program.max_depth + 4, 0.0);
    return run(program, slots.data(), pool.data(), stack.data());
}

namespace {

// The steps of the fused form: opcodes 3..31 keep their numbers.
enum FusedOp : std::uint8_t {
    kPushValue = 100,  // push value
    kPushSlot,         // push the variable in slot
    kAddValue,         // top += value
    kMulValue,         // top *= value
    kAddSlot,          // top += variable
    kMulSlot,          // top *= variable
    kStop,
};

}  // namespace

// Validates the program, then fuses a push followed by Add or Mul into one step that updates the
// top in place, provided a value is already below it. Example: push x, push 2, Mul, push 1, Add,
// End becomes kPushSlot x, kMulValue 2, kAddValue 1, kStop. depth tracks the stack as jit_validate
// does, and fused steps leave it unchanged.
JitEvaluator::JitEvaluator(JitProgram program) : program_(std::move(program)) {
    jit_validate(program_);
    constants_ = pool_doubles(program_);
    const auto& code = program_.code;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const Op op = code[i].op();
        Step s{};
        const bool next_fuses =
            i + 1 < code.size() && (code[i + 1].op() == Op::Add || code[i + 1].op() == Op::Mul) && depth >= 1;
        if (op == Op::PushImmediate || op == Op::PushConstant) {
            s.value = op == Op::PushImmediate ? code[i].operand.immediate : constants_[code[i].operand.index];
            if (next_fuses) {
                s.op = code[i + 1].op() == Op::Add ? kAddValue : kMulValue;
                // Skips the Add or Mul that was just fused.
                ++i;
            } else {
                s.op = kPushValue;
                ++depth;
            }
        } else if (op == Op::PushVariable) {
            s.slot = code[i].operand.index;
            if (next_fuses) {
                s.op = code[i + 1].op() == Op::Add ? kAddSlot : kMulSlot;
                ++i;
            } else {
                s.op = kPushSlot;
                ++depth;
            }
        } else if (op == Op::End) {
            s.op = kStop;
            steps_.push_back(s);
            break;
        } else {
            int pops = 0, pushes = 0;
            effect(op, pops, pushes);
            depth = depth - static_cast<std::size_t>(pops) + static_cast<std::size_t>(pushes);
            s.op = code[i].opcode;
        }
        // In operator() the top lives in acc and n equals depth, so depth + 1 slots are enough.
        stack_size_ = std::max(stack_size_, depth + 1);
        steps_.push_back(s);
    }
    // A program that reaches End with nothing on the stack returns 0, as run does.
    empty_result_ = depth == 0;
}

// values[i] is the value of variable slot i, in the order of the program's variables. With x = 3,
// the example above runs as follows: kPushSlot stores the initial acc 0 in stack[0] and sets acc =
// 3, kMulValue makes 6, kAddValue makes 7, and kStop returns 7. That spilled 0 is never read,
// because a valid binary step needs two values.
double JitEvaluator::operator()(const double* values) const {
    if (empty_result_) return 0.0;
    // Small programs keep their stack on the machine stack.
    constexpr std::size_t kLocal = 64;
    double local[kLocal];
    std::vector<double> heap;
    double* stack = local;
    // Stacks larger than kLocal slots are allocated on the heap on every call.
    if (stack_size_ > kLocal) {
        heap.assign(stack_size_, 0.0);
        stack = heap.data();
    }
    std::size_t n = 0;  // values below the top, which lives in acc
    double acc = 0;
    for (const Step& s : steps_) {
        switch (s.op) {
            case kPushValue:
                stack[n++] = acc;
                acc = s.value;
                break;
            case kPushSlot:
                stack[n++] = acc;
                acc = values[s.slot];
                break;
            case kAddValue:
                acc += s.value;
                break;
            case kMulValue:
                acc *= s.value;
                break;
            case kAddSlot:
                acc += values[s.slot];
                break;
            case kMulSlot:
                acc *= values[s.slot];
                break;
            case kStop:
                return acc;
            case static_cast<std::uint8_t>(Op::Add):
                // stack[n - 1] is the lower value and acc the top, so binary steps keep run's
                // operand order; Sub, for example, gives lower - top.
                acc = stack[--n] + acc;
                break;
            case static_cast<std::uint8_t>(Op::Mul):
                acc = stack[--n] * acc;
                break;
            case static_cast<std::uint8_t>(Op::Sub):
            case static_cast<std::uint8_t>(Op::Div):
            case static_cast<std::uint8_t>(Op::Pow):
            case static_cast<std::uint8_t>(Op::Atan2):
            case static_cast<std::uint8_t>(Op::Hypot):
                acc = apply(static_cast<Op>(s.op), stack[--n], acc);
                break;
            default:
                acc = apply1(static_cast<Op>(s.op), acc);
                break;
        }
    }
    return acc;
}

// Accepts only programs compiled in exact mode. A variable missing from bindings reads as 0, not
// as NaN as in jit_evaluate.
Rational evaluate_exact(const JitProgram& p, const std::unordered_map<std::string, Rational>& bindings) {
    if (!p.exact) throw Error(ErrorCode::kUnsupported, "evaluate_exact requires expression compiled in exact mode");
    jit_validate(p);
    std::vector<const Rational*> slots;
    for (const std::string& name : p.variables) {
        auto it = bindings.find(name);
        slots.push_back(it == bindings.end() ? nullptr : &it->second);
    }
    std::vector<Rational> stack(p.max_depth + 4, Rational(0));
    std::size_t top = 0;
    for (const JitInstruction& in : p.code) {
        const Op op = in.op();
        switch (op) {
            case Op::PushImmediate: {
                // The exact-mode compiler emits numbers as PushConstant; an immediate is accepted
                // only when it is an integer value that converts to long without loss.
                const double v = in.operand.immediate;
                // 2^63 is the first double beyond the 64-bit range
                if (!std::isfinite(v) || std::trunc(v) != v || std::fabs(v) >= 9223372036854775808.0)
                    invalid("immediate is not a finite integer in the 64-bit range");
                stack[top++] = Rational(mpz_class(static_cast<long>(v)));
                break;
            }
            case Op::PushConstant:
                stack[top++] = p.constants[in.operand.index];
                break;
            case Op::PushVariable:
                stack[top++] = slots[in.operand.index] ? *slots[in.operand.index] : Rational(0);
                break;
            case Op::Add:
                --top;
                stack[top - 1] = stack[top - 1] + stack[top];
                break;
            case Op::Sub:
                --top;
                stack[top - 1] = stack[top - 1] - stack[top];
                break;
            case Op::Mul:
                --top;
                stack[top - 1] = stack[top - 1] * stack[top];
                break;
            case Op::Div:
                --top;
                // Division by an exact zero throws instead of producing infinity or NaN.
                if (stack[top].is_zero()) throw Error(ErrorCode::kDivisionByZero, "division by zero in JIT evaluation");
                stack[top - 1] = stack[top - 1] / stack[top];
                break;
            // The exponent must be an integer whose magnitude fits unsigned long and does not
            // exceed kMaxPowerExponent, and a zero base with a negative exponent throws. A
            // negative exponent computes the positive power and takes its reciprocal: 2^-3 gives
            // 8, then 1/8.
            case Op::Pow: {
                --top;
                const Rational& b = stack[top];
                if (!b.is_integer()) throw Error(ErrorCode::kUnsupported, "non-integer exponent in exact JIT mode");
                const mpz_class& n = b.numerator();
                mpz_class m = abs(n);
                if (!m.fits_ulong_p() || m.get_ui() > kMaxPowerExponent)
                    throw Error(ErrorCode::kResourceLimit, "the exponent " + n.get_str() + " exceeds the limit of " +
                                                               std::to_string(kMaxPowerExponent));
                if (b.is_negative() && stack[top - 1].is_zero())
                    throw Error(ErrorCode::kDivisionByZero, "division by zero in JIT evaluation");
                Rational r = rational_pow(stack[top - 1], m.get_ui());
                stack[top - 1] = b.is_negative() ? r.reciprocal() : r;
                break;
            }
            case Op::Neg:
                stack[top - 1] = -stack[top - 1];
                break;
            case Op::End:
                return top ? stack[top - 1] : Rational(0);
            // The one-operand functions, Atan2 and Hypot have no exact meaning here.
            default:
                throw Error(ErrorCode::kInternalError, "transcendental opcode in exact-mode JIT bytecode");
        }
    }
    // Reached only if the code lacks End, which jit_validate rejects.
    return Rational(0);
}

// Returns an empty string when all checks pass, otherwise the message of the first failing check.
// Any exception is caught and reported as text.
std::string jit_self_test() {
    auto fmt = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", v);
        return std::string(buf);
    };
    // A result counts as wrong when it is not finite or differs from want by more than 1e-10.
    auto off = [](double v, double want) { return !std::isfinite(v) || std::fabs(v - want) > 1e-10; };
    try {
        Context ctx;
        const Expr x = make_symbol(ctx, "x");
        const Expr two = make_small_integer(ctx, 2);
        // S1
        Expr e = make_add(ctx, {x, x, make_mul(ctx, {two, x})});
        double v = jit_evaluate(jit_compile(ctx, e), {{"x", 3.0}});
        if (off(v, 12)) return "JIT self-test [S1]: 4*3 expected 12, got " + fmt(v);
        // S2
        v = jit_evaluate(jit_compile(ctx, make_pow(ctx, x, two)), {{"x", 3.0}});
        if (off(v, 9)) return "JIT self-test [S2]: 3^2 expected 9, got " + fmt(v);
        // S3
        e = make_add(ctx, {make_mul(ctx, {two, x}), make_mul(ctx, {make_small_integer(ctx, 3), x})});
        v = jit_evaluate(jit_compile(ctx, e), {{"x", 5.0}});
        if (off(v, 25)) return "JIT self-test [S3]: 2*5+3*5 expected 25, got " + fmt(v);
        // S4
        v = jit_evaluate(jit_compile(ctx, make_small_integer(ctx, 42)), {});
        if (off(v, 42)) return "JIT self-test [S4]: constant 42 expected, got " + fmt(v);
        // S5
        e = make_add(ctx, {make_symbol(ctx, "a"), make_symbol(ctx, "b")});
        // The second compile of the same expression is served from the thread's cache, so the two
        // lengths must agree.
        if (jit_compile(ctx, e).code.size() != jit_compile(ctx, e).code.size())
            return "JIT self-test [S5]: cache hit produced different bytecode lengths";
        // S6
        JitProgram p = jit_compile(ctx, make_mul(ctx, {x, make_number_node(ctx, Rational(mpz_class(2), mpz_class(3)))}));
        // (2/3)·x has only numbers, a symbol and a product, so it compiles in exact mode, and
        // evaluate_exact returns exactly 6 for x = 9.
        if (!p.exact) return "JIT self-test [S6]: (2/3)*x should be exact-capable";
        Rational r = evaluate_exact(p, {{"x", Rational(9)}});
        if (r != Rational(6)) return "JIT self-test [S6]: (2/3)*9 expected 6, got " + r.to_string();
        // S7: plain sum nodes, which a canonical sum would collect into 21*x
        e = x;
        // make_add_node builds nested two-operand sums that neither Horner form accepts, so they
        // compile to a chain of 21 pushes and 20 Adds.
        for (int i = 0; i < 20; ++i) e = make_add_node(ctx, {e, x});
        if (jit_compile(ctx, e).code.size() < 20) return "JIT self-test [S7]: deep expr should have ≥20 instructions";
        // S8
        p = jit_compile(ctx, make_add(ctx, {two, make_small_integer(ctx, 3)}));
        // 2 + 3 folds to one constant, so only a push and End are expected.
        if (p.code.size() > 3)
            return "JIT self-test [S8]: 2+3 should fold, got " + std::to_string(p.code.size()) + " instrs";
    } catch (const std::exception& ex) {
        return std::string("JIT self-test exception: ") + ex.what();
    }
    return {};
}

}  // namespace tovalix
