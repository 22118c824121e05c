// Bytecode programs of the expression compiler: the instruction set, the program value and its validation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"

namespace tovalix {

// Opcodes 0..32. In the stack effects below, a is the value below the top
// and b the top; two-operand opcodes pop b, then a, and push the result.
enum class JitOpcode : std::uint8_t {
    PushImmediate = 0,  // push operand.immediate (double mode)
    PushConstant = 1,   // push constants[operand.index]
    PushVariable = 2,   // push the value bound to variables[operand.index]
    Add = 3,
    Sub = 4,
    Mul = 5,
    Div = 6,
    Pow = 7,
    Neg = 8,
    Sin = 9,
    Cos = 10,
    Tan = 11,
    Asin = 12,
    Acos = 13,
    Atan = 14,
    Sinh = 15,
    Cosh = 16,
    Tanh = 17,
    Exp = 18,
    Log = 19,
    Log2 = 20,
    Log10 = 21,
    Sqrt = 22,
    Cbrt = 23,
    Abs = 24,
    Floor = 25,
    Ceil = 26,
    Round = 27,
    Erf = 28,
    Erfc = 29,
    Atan2 = 30,
    Hypot = 31,
    End = 32,
};

inline constexpr std::uint8_t kJitLastOpcode = 32;

struct JitInstruction {
    std::uint8_t opcode = static_cast<std::uint8_t>(JitOpcode::End);
    union Operand {
        double immediate;
        std::uint32_t index;
        std::uint64_t bits;
    } operand{.bits = 0};

    static JitInstruction make(JitOpcode op) {
        JitInstruction i;
        i.opcode = static_cast<std::uint8_t>(op);
        return i;
    }
    static JitInstruction immediate(double v) {
        JitInstruction i = make(JitOpcode::PushImmediate);
        i.operand.immediate = v;
        return i;
    }
    static JitInstruction indexed(JitOpcode op, std::uint32_t index) {
        JitInstruction i = make(op);
        i.operand.index = index;
        return i;
    }
    JitOpcode op() const { return static_cast<JitOpcode>(opcode); }
};

// A compiled expression, a plain value: copies share nothing. The evaluators
// size their stack as max_depth + 4 entries.
struct JitProgram {
    std::vector<JitInstruction> code;
    std::vector<std::string> variables;  // slot i is variables[i], unique names
    std::vector<Rational> constants;     // the exact pool (empty in double mode)
    std::uint64_t max_depth = 0;
    bool exact = false;
};

// The largest max_depth a program may declare (its stack is allocated from it).
inline constexpr std::uint64_t kMaxJitDepth = std::uint64_t{1} << 20;

// Checks a program before it is run, since a JitProgram is a public value
// that need not come from jit_compile: code not empty and holding End, every
// opcode at most 32, every PushVariable and PushConstant index in range,
// max_depth at most kMaxJitDepth, and, run from the start to the first End,
// no pop from an empty stack and never more than max_depth + 4 values.
// Error 100 "invalid JIT program: <reason>" otherwise.
void jit_validate(const JitProgram& program);

}  // namespace tovalix
