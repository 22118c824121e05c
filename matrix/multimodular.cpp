// Determinant and solve of rational matrices by elimination modulo word primes
// and Chinese remaindering.
#include "matrix/multimodular.h"

#include <gmpxx.h>

#include <cstdint>
#include <optional>

#include "base/chinese_remainder.h"
#include "base/error.h"
#include "base/random.h"
#include "matrix/determinant.h"
#include "matrix/dixon_solve.h"
#include "matrix/matrix_norms.h"
#include "matrix/modular_elimination.h"

namespace tovalix {

namespace {

// Below this many primes' worth of Hadamard bound the determinant is taken
// modulo every prime the bound asks for; above it a linear solve first finds
// a large divisor of the determinant. The solve costs about three modular
// eliminations (the inverse modulo its prime) and n^2 word operations per
// digit of its lifting, so it pays once the primes it saves outnumber those.
constexpr std::size_t kDeterminantDivisorMinimumPrimes = 8;

// A right-hand side for the divisor's solve: small entries from the seeded
// generator, so a run is repeatable. Any b gives a divisor (and so a right
// answer); for all but a thin set of b it is the largest invariant factor of
// the matrix, which is nearly all of the determinant for most matrices.
std::vector<mpz_class> divisor_right_hand_side(std::size_t n) {
    RandomSource random;
    std::vector<mpz_class> b(n);
    for (mpz_class& v : b) v = static_cast<long>(random.uniform(0, 200)) - 100;
    return b;
}

}  // namespace

Rational determinant_crt(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "determinant_crt");
    const std::size_t n = a.rows();
    if (n <= 3) return determinant(a);
    IntegerSystem s = integer_system(a, nullptr);
    const mpz_class bound = integer_hadamard_bound(s.a, n, n, n);
    if (bound == 0) return Rational(0);  // a zero row
    // det = divisor * q. The divisor is the least common denominator of the
    // solution of A x = b (by Cramer's rule it divides det A, and the solve
    // verified its solution in exact integers), so |q| < bound / (2 divisor)
    // and q is read from its residues once their modulus exceeds
    // bound / divisor: the answer rests on the Hadamard bound alone, no
    // probabilistic early termination.
    mpz_class divisor = 1, q_bound = bound;
    mpz_class X = 0, M = 1;
    const auto add_residue = [&](uint32_t det_mod_p, const HalfWordField& F) {
        const uint32_t d = static_cast<uint32_t>(mpz_fdiv_ui(divisor.get_mpz_t(), F.modulus()));
        if (d == 0) return;  // p divides the divisor: q mod p is not known
        crt_extend(X, M, inverse_mod_prime(M, F), F.mul(det_mod_p, F.inv(d)), F);
        mpz_mul_ui(M.get_mpz_t(), M.get_mpz_t(), F.modulus());
    };
    std::size_t dixon_prime = SIZE_MAX;
    if (mpz_sizeinbase(bound.get_mpz_t(), 2) > kDeterminantDivisorMinimumPrimes * HalfWordField::kBits) {
        s.b = divisor_right_hand_side(n);
        std::optional<DixonSolution> x = solve_integer_system_dixon(s);
        s.b.clear();
        if (x) {
            divisor = std::move(x->den);
            mpz_cdiv_q(q_bound.get_mpz_t(), bound.get_mpz_t(), divisor.get_mpz_t());
            const HalfWordField F(x->prime);
            add_residue(x->det_mod_prime, F);
            for (std::size_t i = 0; i < 3; ++i)
                if (half_word_prime(i) == x->prime) dixon_prime = i;
        }
    }
    for (std::size_t i = 0; M <= q_bound; ++i) {
        if (i == dixon_prime) continue;
        const HalfWordField F(half_word_prime(i));
        add_residue(determinant_mod(reduce_mod(s, F), F), F);
    }
    to_symmetric_residue(X, M);
    X *= divisor;
    return Rational(std::move(X), std::move(s.row_scale));
}

RationalMatrix inverse_crt(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "inverse");
    const std::size_t n = a.rows();
    // A' = diag(s) A is integral and A^-1 = adj(A') diag(s) / det(A'). Every
    // cofactor and the determinant lie below half the bound (a non-singular
    // matrix has no zero row, so leaving a row out cannot raise the product).
    const IntegerSystem s = integer_system(a, nullptr);
    std::vector<mpz_class> scale(n);
    for (std::size_t i = 0; i < n; ++i) {
        mpz_class l = 1;
        for (std::size_t j = 0; j < n; ++j)
            mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), a.data()[i * n + j].denominator().get_mpz_t());
        scale[i] = l;
    }
    const mpz_class bound = integer_hadamard_bound(s.a, n, n, n);
    if (bound == 0) throw Error(ErrorCode::kDomainError, "singular matrix");
    std::vector<mpz_class> adj(n * n, mpz_class(0));
    mpz_class det = 0, M = 1, skipped = 1;
    for (std::size_t i = 0; M <= bound; ++i) {
        const HalfWordField F(half_word_prime(i));
        uint32_t d = 0;
        const std::optional<ModularMatrix> inv = inverse_mod(reduce_mod(s, F), F, &d);
        if (!inv) {
            // p divides det(A'); when the primes that do exceed the bound,
            // det(A') is 0 (its size is below half the bound).
            mpz_mul_ui(skipped.get_mpz_t(), skipped.get_mpz_t(), F.modulus());
            if (skipped > bound) throw Error(ErrorCode::kDomainError, "singular matrix");
            continue;
        }
        const uint32_t M_inverse = inverse_mod_prime(M, F);
        crt_extend(det, M, M_inverse, d, F);
        for (std::size_t k = 0; k < n * n; ++k)
            crt_extend(adj[k], M, M_inverse, F.mul(static_cast<uint32_t>(inv->data[k]), d), F);
        mpz_mul_ui(M.get_mpz_t(), M.get_mpz_t(), F.modulus());
    }
    to_symmetric_residue(det, M);
    RationalMatrix r(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            mpz_class& v = adj[i * n + j];
            to_symmetric_residue(v, M);
            r.at(i, j) = Rational(v * scale[j], mpz_class(det));
        }
    }
    return r;
}

LinearSolveResult solve_multimodular(const RationalMatrix& a, const std::vector<Rational>& b, std::size_t max_primes) {
    if (a.rows() != a.cols() || b.size() != a.rows()) {
        LinearSolveResult bad;
        bad.status = 1;
        return bad;
    }
    const std::size_t n = a.rows();
    if (n <= 8) return solve_rational_system(a, b);
    const std::size_t budget = (max_primes >= 1 && max_primes <= 16) ? max_primes : 8;
    const IntegerSystem s = integer_system(a, &b);
    // Cramer: x_j = det(A_j) / det(A), A_j with column j replaced by b. Each
    // row of A_j is no longer than the same row of (A | b).
    const CramerBounds bounds = cramer_bounds(s);
    const mpz_class& N = bounds.N;
    const mpz_class& D = bounds.D;
    const mpz_class needed = bounds.needed();
    std::vector<mpz_class> X(n, mpz_class(0));
    mpz_class M = 1;
    std::size_t used = 0;
    for (std::size_t i = 0; i < budget && M <= needed; ++i) {
        const HalfWordField F(half_word_prime(i));
        std::vector<uint32_t> rhs(n);
        for (std::size_t k = 0; k < n; ++k) rhs[k] = static_cast<uint32_t>(mpz_fdiv_ui(s.b[k].get_mpz_t(), F.modulus()));
        const std::optional<std::vector<uint32_t>> x = solve_mod(reduce_mod(s, F), std::move(rhs), F);
        if (!x) continue;  // singular modulo this prime (or over Q)
        const uint32_t M_inverse = inverse_mod_prime(M, F);
        for (std::size_t k = 0; k < n; ++k) crt_extend(X[k], M, M_inverse, (*x)[k], F);
        mpz_mul_ui(M.get_mpz_t(), M.get_mpz_t(), F.modulus());
        ++used;
    }
    if (used == 0 || M <= needed) return solve_rational_system(a, b);
    LinearSolveResult res;
    res.rank = n;
    res.particular.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::optional<Rational> v = rational_reconstruction(X[k], M, N, D);
        if (!v) return solve_rational_system(a, b);
        res.particular.push_back(std::move(*v));
    }
    if (matrix_vector_product(a, res.particular) != b) return solve_rational_system(a, b);
    for (std::size_t k = 0; k < n; ++k) res.pivot_columns.push_back(k);
    return res;
}

}  // namespace tovalix
