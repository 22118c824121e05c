// Inverse and rank of rational matrices.
#include "matrix/inverse.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/modular_elimination.h"
#include "matrix/multimodular.h"

namespace tovalix {

namespace {

// From this size on the modular inverse is faster: Gauss-Jordan over the
// rationals carries fractions whose size grows with every step.
constexpr std::size_t kInverseCrtMinimumSize = 12;

}  // namespace

RationalMatrix inverse(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "inverse");
    if (a.rows() >= kInverseCrtMinimumSize) return inverse_crt(a);
    return inverse_gauss_jordan(a);
}

RationalMatrix inverse_gauss_jordan(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "inverse");
    const std::size_t n = a.rows();
    RationalMatrix m(n, 2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) m.data()[i * 2 * n + j] = a.data()[i * n + j];
        m.data()[i * 2 * n + n + i] = Rational(1);
    }
    RrefResult r = rref(m);
    std::size_t left = 0;
    for (std::size_t c : r.pivot_columns)
        if (c < n) ++left;
    if (left < n) throw Error(ErrorCode::kDomainError, "singular matrix");
    RationalMatrix inv(n, n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) inv.data()[i * n + j] = std::move(r.reduced.data()[i * 2 * n + n + j]);
    return inv;
}

namespace {

// Below this many entries the exact elimination is cheaper than the primes
// the modular rank may need to prove a deficient rank.
constexpr std::size_t kModularRankMinimumEntries = 144;

// The ceiling of the Euclidean length of every row, largest first.
std::vector<mpz_class> row_norms_descending(const IntegerSystem& s) {
    std::vector<mpz_class> norms(s.rows);
    mpz_class sum, rem;
    for (std::size_t i = 0; i < s.rows; ++i) {
        sum = 0;
        for (std::size_t j = 0; j < s.cols; ++j) {
            const mpz_class& v = s.a[i * s.cols + j];
            mpz_addmul(sum.get_mpz_t(), v.get_mpz_t(), v.get_mpz_t());
        }
        mpz_sqrtrem(norms[i].get_mpz_t(), rem.get_mpz_t(), sum.get_mpz_t());
        if (rem != 0) norms[i] += 1;
    }
    std::sort(norms.begin(), norms.end(), [](const mpz_class& x, const mpz_class& y) { return x > y; });
    return norms;
}

// The rank by elimination modulo word primes. Each rank modulo p is at most
// the rank (a minor that is not zero modulo p is not zero), so the largest
// one seen, r, is a lower bound, and the rank once it is full. Were the rank
// above r, some (r+1) x (r+1) minor would be a non-zero integer divisible by
// every prime tried (modulo each, all such minors vanish), so at least their
// product; by Hadamard's inequality it is at most the product of the r + 1
// longest rows. Once the primes' product exceeds that bound the rank is r:
// a proof, not a guess. Polls the deadline in every elimination.
std::size_t rank_multimodular(const IntegerSystem& s) {
    const std::size_t m = s.rows, n = s.cols, full = std::min(m, n);
    const std::vector<mpz_class> norms = row_norms_descending(s);
    std::vector<uint64_t> residues(m * n);
    std::size_t best = 0, bound_rank = SIZE_MAX;
    mpz_class product = 1, bound;
    for (std::size_t i = 0;; ++i) {
        const HalfWordField F(half_word_prime(i));
        for (std::size_t k = 0; k < m * n; ++k) residues[k] = mpz_fdiv_ui(s.a[k].get_mpz_t(), F.modulus());
        best = std::max(best, rank_mod(residues, m, n, F));
        if (best == full) return best;
        mpz_mul_ui(product.get_mpz_t(), product.get_mpz_t(), F.modulus());
        if (bound_rank != best) {
            bound = 1;
            for (std::size_t k = 0; k <= best; ++k) bound *= norms[k];
            bound_rank = best;
        }
        if (product > bound) return best;
    }
}

// Bareiss's fraction-free elimination on the rows made integral, columns
// without a pivot skipped: integers only, every division exact, so no
// fraction grows as in the reduced echelon form.
std::size_t rank_fraction_free(const IntegerSystem& s) {
    const std::size_t m = s.rows, n = s.cols;
    std::vector<mpz_class> M = s.a;
    mpz_class prev = 1, t;
    std::size_t r = 0;
    for (std::size_t c = 0; c < n && r < m; ++c) {
        std::size_t p = r;
        while (p < m && M[p * n + c] == 0) ++p;
        if (p == m) continue;
        if (p != r)
            for (std::size_t j = c; j < n; ++j) std::swap(M[p * n + j], M[r * n + j]);
        const mpz_class v = M[r * n + c];
        for (std::size_t i = r + 1; i < m; ++i) {
            // A row is n - c products of integers as long as the determinant
            // so far: late rows take milliseconds each.
            check_wall_clock_limit_now();
            const mpz_class f = M[i * n + c];
            for (std::size_t j = c + 1; j < n; ++j) {
                t = v * M[i * n + j] - f * M[r * n + j];
                mpz_divexact(M[i * n + j].get_mpz_t(), t.get_mpz_t(), prev.get_mpz_t());
            }
            M[i * n + c] = 0;
        }
        prev = v;
        ++r;
    }
    return r;
}

}  // namespace

std::size_t rank(const RationalMatrix& a) {
    const IntegerSystem s = integer_system(a, nullptr);
    if (s.rows == 0 || s.cols == 0) return 0;
    if (s.rows * s.cols < kModularRankMinimumEntries) return rank_fraction_free(s);
    return rank_multimodular(s);
}

}  // namespace tovalix
