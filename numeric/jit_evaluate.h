// Evaluation of bytecode programs: in doubles, in exact rationals, and the compiler's self-test.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/rational.h"
#include "numeric/jit_program.h"

namespace tovalix {

// The program in double arithmetic (libm: IEEE results, NaN and infinities,
// no error), its variables bound by name; an unbound variable is NaN. Both
// modes run. The program is validated first (jit_validate, Error 100).
// Error 300 for a pool constant beyond double range.
double jit_evaluate(const JitProgram& program, const std::unordered_map<std::string, double>& bindings);

// The program in exact rational arithmetic; an unbound variable is 0.
// Errors: Error 400 "evaluate_exact requires expression compiled in exact
// mode"; Error 100 from jit_validate, and "invalid JIT program: immediate is
// not a finite integer in the 64-bit range" for such a PushImmediate; Error
// 201 "division by zero in JIT evaluation" for a zero divisor and for 0 to a
// negative power; Error 400 "non-integer exponent in exact JIT mode"; Error
// 300 from rational_pow for exponents beyond 2147483647 or results beyond a
// million bits; Error 501 "transcendental opcode in exact-mode JIT bytecode"
// for opcodes 9 to 31 when reached. A program whose code ends without End
// gives 0.
Rational evaluate_exact(const JitProgram& program, const std::unordered_map<std::string, Rational>& bindings);

// A program prepared for many evaluations in doubles: validated and its
// constants converted once; values are passed by slot (values[i] for
// program.variables[i]), so a loop pays no name lookup.
class JitEvaluator {
public:
    explicit JitEvaluator(JitProgram program);
    const JitProgram& program() const { return program_; }
    // values must hold one entry per program variable.
    double operator()(const double* values) const;

    // The fused form run by operator(): a push followed by Add or Mul
    // becomes one step, and the top of the stack lives in a register.
    struct Step {
        std::uint8_t op;
        union {
            double value;
            std::uint32_t slot;
        };
    };

private:
    JitProgram program_;
    std::vector<double> constants_;
    std::vector<Step> steps_;
    std::size_t stack_size_ = 0;
    bool empty_result_ = false;  // End is reached with nothing on the stack
};

// Compiler, cache and both evaluators on eight fixed expressions; empty when
// all pass, else the message of the first failing check. A value passes only
// when it is finite and within 1e-10 of the expected one.
std::string jit_self_test();

}  // namespace tovalix
