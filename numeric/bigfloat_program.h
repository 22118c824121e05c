// A straight-line MPFR program compiled from an expression, for inner loops that evaluate one expression many times.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "expr/expr.h"

namespace tovalix {

// The expression as a list of MPFR operations on registers of one precision.
// Every operation rounds to nearest; unlike evaluate_bigfloat no error bound
// is carried, so the value is that of the rounded operations (the right
// tool where the method's own error dwarfs rounding, as in Runge-Kutta
// steps). Parts free of the inputs are evaluated once, when compiling, by
// evaluate_numeric_bigfloat. The constants pi, e, ... keep their meaning.
// Functions: exp log sin cos tan sqrt abs sinh cosh tanh atan directly, the
// rest through evaluate_real_function. Values outside the real numbers are
// NaN.
class BigFloatProgram {
public:
    // Errors when compiling: Error 100 "missing numeric value for symbol
    // <name>" for a symbol that is neither an input nor a constant; Error 400
    // "numeric evaluation unsupported for <name>" for an unknown function.
    BigFloatProgram(const Expr& e, const std::vector<std::string>& inputs, std::size_t precision);

    // The value at these inputs (one per input name, in order); Error 100
    // for another count. Not for concurrent use of one program.
    const BigFloat& evaluate(const std::vector<BigFloat>& inputs);

private:
    enum class OpKind { add, mul, pow_int, pow_root, pow, unary, call };
    struct Op {
        OpKind kind;
        int dest;
        std::vector<int> args;
        long n = 0;  // pow_int: the exponent; pow_root: the root's index (exponent n/q kept in m)
        long m = 0;
        int (*unary)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t) = nullptr;
        std::string name;
    };
    int compile(const Expr& e, std::vector<std::pair<const void*, int>>& seen);
    int new_register();

    std::size_t precision_;
    std::vector<std::string> inputs_;
    std::vector<BigFloat> registers_;
    std::vector<int> input_registers_;
    std::vector<Op> ops_;
    int result_ = 0;
};

}  // namespace tovalix
