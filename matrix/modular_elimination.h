// Dense linear algebra modulo a word prime, and integer copies of rational systems:
// the kernels of the multi-modular and p-adic solvers.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "matrix/rational_matrix.h"
#include "poly/modular_int.h"

namespace tovalix {

// GF(p) for a prime p below 2^28: a product of two residues is below 2^56,
// so 255 of them can be added in one 64-bit word before a reduction. The
// eliminations below rest on that: their inner loops multiply and add
// without reducing, and reduce a whole block now and then.
class HalfWordField {
public:
    static constexpr unsigned kBits = 28;
    // Products that may be added to a reduced value before it must be reduced again.
    static constexpr unsigned kLazyTerms = 250;

    // p must be a prime below 2^28.
    explicit HalfWordField(uint32_t p) noexcept
        : p_(p), inv_(static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 64) / p)) {}

    uint32_t modulus() const noexcept { return p_; }
    // x mod p for any word: the quotient estimate from the reciprocal is at
    // most one too small, so one correction suffices.
    uint32_t reduce(uint64_t x) const noexcept {
        const uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(x) * inv_) >> 64);
        uint64_t r = x - q * p_;
        if (r >= p_) r -= p_;
        return static_cast<uint32_t>(r);
    }
    uint32_t mul(uint32_t a, uint32_t b) const noexcept { return reduce(static_cast<uint64_t>(a) * b); }
    uint32_t add(uint32_t a, uint32_t b) const noexcept { return a + b >= p_ ? a + b - p_ : a + b; }
    uint32_t sub(uint32_t a, uint32_t b) const noexcept { return a >= b ? a - b : a + p_ - b; }
    uint32_t neg(uint32_t a) const noexcept { return a == 0 ? 0 : p_ - a; }
    // The inverse of a non-zero residue (extended Euclid).
    uint32_t inv(uint32_t a) const noexcept;

private:
    uint32_t p_;
    uint64_t inv_;  // floor(2^64 / p)
};

// The primes below 2^28, from the largest down; the list is fixed, so the
// modular algorithms that walk it are reproducible.
uint32_t half_word_prime(std::size_t index);

// A square n x n matrix modulo a prime: row-major words, residues once reduced.
struct ModularMatrix {
    std::size_t n = 0;
    std::vector<uint64_t> data;
    uint64_t& at(std::size_t i, std::size_t j) { return data[i * n + j]; }
    uint64_t at(std::size_t i, std::size_t j) const { return data[i * n + j]; }
};

// An integer system (A | b) equivalent to a rational one: every row of the
// augmented matrix multiplied by the lcm of its denominators. The solutions
// are the same; det of the rational A = det(a) / row_scale.
struct IntegerSystem {
    std::size_t rows = 0, cols = 0;
    std::vector<mpz_class> a;  // row-major
    std::vector<mpz_class> b;  // empty when no right-hand side was given
    mpz_class row_scale = 1;   // the product of the row multipliers
};

IntegerSystem integer_system(const RationalMatrix& a, const std::vector<Rational>* b);

// The residues of the square integer matrix modulo F's prime.
ModularMatrix reduce_mod(const IntegerSystem& s, const HalfWordField& F);

// The rank modulo p of the rows x cols row-major matrix a (residues in
// [0, p)), by forward elimination. Polls the wall-clock deadline.
std::size_t rank_mod(std::vector<uint64_t> a, std::size_t rows, std::size_t cols, const HalfWordField& F);

// det(m) mod p by Gaussian elimination (m is consumed).
uint32_t determinant_mod(ModularMatrix m, const HalfWordField& F);
// det(m) mod the ring's prime for a square matrix of words (reduced here; m
// is consumed): the primes beyond HalfWordField's range, one product at a
// time in 128 bits.
uint64_t determinant_mod(std::vector<std::vector<uint64_t>> m, const ModularRing& F);

// m^-1 mod p by Gauss-Jordan, and det(m) mod p through `det` when that is
// not null; nothing when m is singular modulo p.
std::optional<ModularMatrix> inverse_mod(ModularMatrix m, const HalfWordField& F, uint32_t* det = nullptr);

// The x with m * x = b mod p; nothing when m is singular modulo p.
std::optional<std::vector<uint32_t>> solve_mod(ModularMatrix m, std::vector<uint32_t> b, const HalfWordField& F);

// The exact bound 2 * prod_i ceil(||row i of the columns [0, cols)||_2) of the
// integer rows (Hadamard's inequality, no floating point): every minor of
// those columns is below half of it in absolute value.
mpz_class integer_hadamard_bound(const std::vector<mpz_class>& rows_data, std::size_t rows, std::size_t stride,
                                 std::size_t cols);

// Bounds of the square system s with its right-hand side: D of |det a|, N of
// every |det a_j| (a with column j replaced by b). The solutions x_j =
// det a_j / det a are recovered from their residues modulo any M above
// needed() = 2 N D by rational reconstruction.
struct CramerBounds {
    mpz_class N, D;
    mpz_class needed() const { return 2 * N * D; }
};
CramerBounds cramer_bounds(const IntegerSystem& s);

// Entries of at most this many bits let A * x_i (digits below 2^28) be formed
// in 128-bit words: |sum| < n 2^(28 + 62) stays below 2^127 for n below 2^24.
inline constexpr std::size_t kSmallLiftEntryBits = 62;

// z := v.
void mpz_set_int128(mpz_class& z, __int128 v);

// Dixon's p-adic lifting of a x = b for the square system s, with C the
// inverse of a modulo F's prime p. Each digit x_i = C r mod p is followed by
// r := (r - a x_i) / p, r starting as b; x = sum x_i p^i modulo p^k.
class PadicLifting {
public:
    PadicLifting(const IntegerSystem& s, const ModularMatrix& C, const HalfWordField& F);
    // The next digit (valid until the next call).
    const std::vector<uint64_t>& next_digit();

private:
    const IntegerSystem& s_;
    const ModularMatrix& C_;
    const HalfWordField& F_;
    std::size_t n_;
    bool small_;                    // a fits kSmallLiftEntryBits: a x_i in 128-bit words
    bool tiny_;                     // a fits 32 bits: a x_i in 64-bit words, summed by blocks
    std::vector<int64_t> a_small_;
    std::vector<int32_t> a_tiny_;
    std::vector<uint32_t> c_words_, rp_words_;  // C and r mod p as 32-bit words
    std::vector<int32_t> xi_words_;
    std::vector<mpz_class> r_;
    std::vector<uint64_t> rp_, xi_;
    mpz_class t_;
};

// rows (each of the same length, residues in [0, p)) brought to reduced
// echelon form over F in place by Gauss-Jordan elimination, the zero rows
// dropped: the pivot columns, one per remaining row. Polls the thread's
// wall-clock deadline.
std::vector<std::size_t> reduced_echelon_mod_p(const ModularRing& F, std::vector<std::vector<uint64_t>>& rows);

// x in [0, m) moved to the symmetric range: x - m when x > m / 2.
void to_symmetric_residue(mpz_class& x, const mpz_class& m);

// The fraction n / d with n = d * u mod m, |n| <= N and 0 < d <= D, when there
// is one (Wang's rational reconstruction; 2 N D < m makes it unique); nothing
// otherwise.
std::optional<Rational> rational_reconstruction(const mpz_class& u, const mpz_class& m, const mpz_class& N,
                                                const mpz_class& D);

}  // namespace tovalix
