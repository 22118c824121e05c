// The expression compiler: expressions to bytecode programs, with a per-thread cache.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "numeric/jit_program.h"

namespace tovalix {

// The state of one compilation.
struct JitCompiler {
    JitProgram program;
    std::uint64_t max_depth = 0;  // greatest depth passed to jit_compile_node
    bool exact = false;           // the mode, fixed before the first node
};

// One cached program. The root expression is kept (with the manager that
// owns its nodes) so that a hash hit is confirmed by comparing expressions:
// two expressions with equal hashes never share a program. The root's nodes
// live in the manager's arena, so the root is always let go first: members
// are destroyed in reverse order (root before manager), and the assignment
// releases the old root before it drops the old manager (a defaulted one
// assigns in declaration order and would free the arena under the root).
struct JitCacheEntry {
    JitCacheEntry(std::uint64_t k, std::shared_ptr<ExprManager> m, Expr r, JitProgram p)
        : key(k), manager(std::move(m)), root(std::move(r)), program(std::move(p)) {}
    JitCacheEntry(JitCacheEntry&&) noexcept = default;
    JitCacheEntry& operator=(JitCacheEntry&& other) noexcept {
        root = std::move(other.root);
        manager = std::move(other.manager);
        key = other.key;
        program = std::move(other.program);
        return *this;
    }
    JitCacheEntry(const JitCacheEntry&) = delete;
    JitCacheEntry& operator=(const JitCacheEntry&) = delete;
    ~JitCacheEntry() = default;

    std::uint64_t key = 0;
    std::shared_ptr<ExprManager> manager;
    Expr root;
    JitProgram program;
};

// The cache of the calling thread: at most 256 entries in the order stored;
// once full, `cursor` names the entry replaced next (oldest first).
struct JitCache {
    std::vector<JitCacheEntry> entries;
    std::uint64_t cursor = 0;
};

inline constexpr std::size_t kJitCacheSize = 256;

// The compiled program of e, from the calling thread's cache or freshly
// compiled (then stored). Exact mode when e is exact-capable: numbers go to
// the constant pool and the program also runs in evaluate_exact; double mode
// otherwise: numbers become immediates and a peephole pass shortens the code.
// Function names map to opcodes by exact comparison: sin cos tan asin acos
// atan sinh cosh tanh exp log log2 log10 sqrt cbrt abs floor ceil round erf
// erfc (also Erf, Erfc, as the parser writes them) with one operand, atan2
// and hypot with two; Pi() and the constant symbols pi, Pi, PI, e, E,
// EulerGamma and Catalan are their double values. Any other call compiles to
// NaN. Errors: Error 100 for an empty expression, Error 300 for a number
// beyond double range (numerator or denominator above 1020 bits); the cache
// is then unchanged.
JitProgram jit_compile(Context& context, const Expr& e);

// The calling thread's cache (for inspection by tests).
const JitCache& jit_thread_cache();

// Whether e compiles in exact mode: numbers and symbols (the constant names
// excepted), sums and products of such, and powers of such with an integer
// number as exponent; any function call puts the whole expression in
// double mode.
bool jit_is_exact_capable(const Expr& e);
bool jit_operands_exact_capable(const Expr& e);

// Enters the distinct numbers of e, in order of first occurrence (depth
// first), into the constant pool.
void jit_collect_constants(JitCompiler& compiler, const Expr& e);

// Appends the code of one node; the root is compiled at depth 1.
void jit_compile_node(JitCompiler& compiler, const Expr& e, std::uint64_t depth);

// A flat Horner sequence for a sum c0 + x·(c1 + x·(c2 + … + x·cn)) (x on
// either side of each product); false, with nothing emitted, for other shapes.
bool jit_try_compile_horner(JitCompiler& compiler, const Expr& sum, const std::string& variable);
bool jit_collect_horner_coefficients(const Expr& product, const std::string& variable,
                                     std::vector<Rational>& coefficients);

// A sum of terms c·x^k in one variable (the canonical form of a polynomial),
// dense enough, as the Horner sequence of its coefficients; false, with
// nothing emitted, for other sums. Evaluates with no power calls and two
// values on the stack.
bool jit_try_compile_polynomial_sum(JitCompiler& compiler, const Expr& sum);

}  // namespace tovalix
