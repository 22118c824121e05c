// Fuzz target: hand-built bytecode programs through the validator and all three evaluators; the two double evaluators must agree.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/error.h"
#include "numeric/jit_evaluate.h"
#include "numeric/jit_program.h"

namespace {

using namespace tovalix;

// Layout: byte 0 the number of variables (mod 4), byte 1 bit 0 the exact
// flag, byte 2 max_depth, byte 3 the number of pool constants (mod 4); then
// 9 bytes per instruction: the opcode and the 8 bytes of its operand.
JitProgram decode(const std::uint8_t* data, std::size_t size) {
    JitProgram p;
    if (size < 4) return p;
    for (int i = 0; i < data[0] % 4; ++i) p.variables.push_back(std::string(1, static_cast<char>('x' + i)));
    p.exact = (data[1] & 1) != 0;
    p.max_depth = data[2];
    const Rational pool[] = {Rational(3), Rational(mpz_class(-2), mpz_class(7)), Rational(0), Rational(mpz_class("123456789012345678901234567890"))};
    for (int i = 0; i < data[3] % 4; ++i) p.constants.push_back(pool[i]);
    for (std::size_t at = 4; at + 9 <= size; at += 9) {
        JitInstruction in;
        in.opcode = data[at];
        std::memcpy(&in.operand.bits, data + at + 1, 8);
        p.code.push_back(in);
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JitProgram p = decode(data, size);
    try {
        jit_validate(p);
    } catch (const Error&) {
        // the evaluators must refuse it as well
        try {
            jit_evaluate(p, {});
            __builtin_trap();
        } catch (const Error&) {
        }
        return 0;
    }
    std::unordered_map<std::string, double> dbl;
    std::unordered_map<std::string, Rational> exact;
    double slots[4] = {0.5, -2.0, 3.0, 1e-3};
    for (std::size_t i = 0; i < p.variables.size(); ++i) {
        dbl[p.variables[i]] = slots[i];
        exact[p.variables[i]] = Rational(static_cast<long>(i) - 1);
    }
    double a = 0;
    try {
        a = jit_evaluate(p, dbl);
    } catch (const Error&) {
        return 0;  // a pool constant beyond double range
    }
    const double b = JitEvaluator(p)(slots);
    if (!(a == b || (std::isnan(a) && std::isnan(b)))) {
        std::fprintf(stderr, "jit_evaluate %.17g, JitEvaluator %.17g\n", a, b);
        __builtin_trap();
    }
    try {
        evaluate_exact(p, exact);
    } catch (const Error&) {
    }
    return 0;
}
