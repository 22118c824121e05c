// The modular curve X0(N): index, elliptic points, cusps and genus, and the
// dimensions of spaces of modular forms for Γ0(N), Γ1(N) and Γ0(N) with a
// quadratic character, all from the factorisation of N.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <utility>

#include "numbertheory/quadratic_forms.h"

namespace tovalix {

struct X0GenusData {
    mpz_class genus;
    mpz_class cusps;
    mpz_class e2;     // elliptic points of order 2
    mpz_class e3;     // elliptic points of order 3
    mpz_class index;  // [SL2(Z) : Γ0(N)] = N·∏_{p | N} (1 + 1/p)
};

// The invariants of X0(N) for N >= 1: g = 1 + μ/12 - e2/4 - e3/3 - c/2, with
// c = Σ_{d | N} φ(gcd(d, N/d)) = ∏_{p^r || N} Σ_{i=0}^{r} φ(p^min(i, r-i)).
// Error 100 for N < 1; the factorisation's errors pass through.
X0GenusData x0_genus_invariants(const mpz_class& n);

// The number of cusps of X0(N) (N >= 1).
mpz_class gamma0_cusp_count(const mpz_class& n);

// (dim M_k(Γ0(N)), dim S_k(Γ0(N))) for N >= 1 and k >= 0: (1, 0) for k = 0,
// (0, 0) for odd k, (g + c - 1, g) for k = 2, and for even k >= 4
// S = (k-1)(g-1) + ⌊k/4⌋e2 + ⌊k/3⌋e3 + (k/2 - 1)c, M = S + c.
std::pair<mpz_class, mpz_class> modular_forms_dimensions(std::uint64_t k, const mpz_class& n);

// dim S_k(Γ0(N)) and dim M_k(Γ0(N)), the second and first entries above.
mpz_class cusp_forms_dimension_gamma0(std::uint64_t k, const mpz_class& n);
mpz_class modular_forms_dimension_gamma0(std::uint64_t k, const mpz_class& n);

// dim S_k(Γ1(N)) for k >= 2 (odd k included) and N >= 1; for k = 2 the genus
// of X1(N). N <= 2 is Γ0(N). 0 for k < 2. Error 100 for N < 1.
mpz_class cusp_forms_dimension_gamma1(std::uint64_t k, const mpz_class& n);

// The largest level of the quadratic-character formula, whose character sums
// visit every residue modulo N.
inline constexpr std::uint64_t kMaxQuadraticCharacterLevel = 10000000;

// dim S_k(Γ0(N), χ_D) for the Kronecker character χ_D = (D/·) of a
// fundamental discriminant D (D = 1 is the trivial character), by the
// Cohen-Oesterlé formula; 0 unless χ_D(-1) = sign D equals (-1)^k, and 0 for
// k < 2. Errors 100: N < 1, D not a fundamental discriminant, or a conductor
// |D| that does not divide N (χ_D is then no character modulo N); 300 for
// N > kMaxQuadraticCharacterLevel.
mpz_class cusp_forms_dimension_quadratic_character(std::uint64_t k, const mpz_class& n, const mpz_class& d);

}  // namespace tovalix
