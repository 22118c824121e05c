// Modular symbols of weight k for Γ0(N): Manin symbols modulo the Manin
// relations, the cuspidal subspace (kernel of the boundary map) and the trace
// of the Hecke operator T_p on it.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>

namespace tovalix {

struct ModularSymbolsResult {
    // dim S_k(Γ0(N)): half the dimension of the cuspidal modular symbols.
    std::uint64_t dimension = 0;
    // The trace of T_p on S_k(Γ0(N)); for p | N the operator is U_p (Merel's
    // full set of matrices of determinant p). With dimension 1 it is the
    // eigenvalue a_p of the one newform or oldform; otherwise a trace only.
    mpz_class trace;
    std::string method;
};

// The largest level handled: the relations of P¹(Z/NZ) and their sparse
// elimination grow with the index of Γ0(N).
inline constexpr std::uint64_t kMaxModularSymbolsLevel = 100000;

// The cuspidal modular symbols of weight k (even, >= 2) and level N >= 1 and
// the trace of T_p (p >= 2 prime or not: T_n for any n >= 2 by Merel's
// matrices). Computed modulo 62-bit primes: each prime's cuspidal dimension is
// checked against the dimension formula (a prime where the rank drops is
// skipped), and enough primes are combined that their product exceeds twice
// Deligne's bound dim·σ0(p)·p^((k-1)/2) on the trace, so the symmetric residue
// is the trace. Errors 100: N < 1, k odd or k < 2, p < 2; 300: N beyond
// kMaxModularSymbolsLevel, or p·k too large for Merel's set.
ModularSymbolsResult modular_symbols_hecke(std::uint64_t n, std::uint64_t p, std::uint64_t k);

// Weight 2 and T_max(p, 2).
ModularSymbolsResult modular_symbols_weight2(std::uint64_t n, std::uint64_t p);
// Weight 2 and T_2.
ModularSymbolsResult modular_symbols_weight2_t2(std::uint64_t n);

}  // namespace tovalix
