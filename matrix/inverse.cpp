// Inverse and rank of rational matrices.
#include "matrix/inverse.h"

#include <algorithm>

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

std::size_t rank(const RationalMatrix& a) {
    const IntegerSystem s = integer_system(a, nullptr);
    const std::size_t m = s.rows, n = s.cols;
    if (m == 0 || n == 0) return 0;
    // The rank modulo a prime is at most the rank: a minor that is not zero
    // modulo p is not zero. So a full rank modulo p is the rank, at the cost
    // of one elimination on words; only a smaller one needs the exact
    // elimination below to tell a rank-deficient matrix from a prime that
    // divides every maximal minor.
    const HalfWordField F(half_word_prime(0));
    std::vector<uint64_t> residues(m * n);
    for (std::size_t k = 0; k < m * n; ++k) residues[k] = mpz_fdiv_ui(s.a[k].get_mpz_t(), F.modulus());
    if (rank_mod(std::move(residues), m, n, F) == std::min(m, n)) return std::min(m, n);
    // Bareiss's fraction-free elimination on the rows made integral, columns
    // without a pivot skipped: integers only, every division exact, so no
    // fraction grows as in the reduced echelon form.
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

}  // namespace tovalix
