// The classical groups over a prime field as sets of matrices.
#include "groups/matrix_group.h"

#include <string>

#include "base/error.h"
#include "groups/classical_orders.h"
#include "groups/group_limits.h"
#include "matrix/modular_elimination.h"

namespace tovalix {

namespace {

// Only the size and the smallest modulus are checked here. Primality is not tested. Each factory
// runs this before the private constructor builds the field.
void require_size(std::uint64_t n, std::uint64_t q) {
    if (n < 1 || q < 2) throw Error(ErrorCode::kInvalidArgument, "MatrixGroup: n >= 1 and q >= 2 required");
}

// ModularRing takes a signed 64-bit modulus, so q at or above 2^63 is refused here; the cast below
// would otherwise make it negative.
ModularRing prime_field(std::uint64_t q) {
    if (q >= (std::uint64_t{1} << 63)) {
        throw Error(ErrorCode::kDomainError, "MatrixGroup: modulus " + std::to_string(q) + " is not a prime below 2^63");
    }
    return ModularRing(static_cast<std::int64_t>(q), "MatrixGroup");
}

// X^T * J * X - J, entry by entry, in the field.
bool preserves(const ModularRing& F, const ModMatrix& X, const ModMatrix& J) {
    // Builds T = J * X first, then compares each sum over l of X[l][j] * T[l][k] with J[j][k].
    // Every entry passes through reduce_word, so words at or above the modulus are read by their
    // residue. The comparison stops at the first differing entry.
    const std::size_t n = X.size();
    ModMatrix T(n, std::vector<std::uint64_t>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                T[i][j] = F.add(T[i][j], F.mul(F.reduce_word(J[i][k]), F.reduce_word(X[k][j])));
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t k = 0; k < n; ++k) {
            std::uint64_t s = 0;
            for (std::size_t l = 0; l < n; ++l) s = F.add(s, F.mul(F.reduce_word(X[l][j]), T[l][k]));
            if (s != F.reduce_word(J[j][k])) return false;
        }
    }
    return true;
}

}  // namespace

// The factories finish their own checks before this runs, so a q too large for prime_field is
// refused only after them.
MatrixGroup::MatrixGroup(std::uint64_t n, std::uint64_t q, Kind kind) : n_(n), field_(prime_field(q)), kind_(kind) {}

MatrixGroup MatrixGroup::general_linear(std::uint64_t n, std::uint64_t q) {
    require_size(n, q);
    return MatrixGroup(n, q, GL);
}

MatrixGroup MatrixGroup::special_linear(std::uint64_t n, std::uint64_t q) {
    require_size(n, q);
    return MatrixGroup(n, q, SL);
}

MatrixGroup MatrixGroup::symplectic(std::uint64_t m, std::uint64_t q) {
    if (q % 2 == 0) throw Error(ErrorCode::kInvalidArgument, "symplectic: q must be odd");
    // Refusing m above UINT64_MAX / 2 keeps 2 * m from wrapping. An m of 0 gives size 0, which
    // require_size refuses.
    if (m > UINT64_MAX / 2) throw Error(ErrorCode::kInvalidArgument, "symplectic: m is too large");
    require_size(2 * m, q);
    return MatrixGroup(2 * m, q, Sp);
}

MatrixGroup MatrixGroup::orthogonal(std::uint64_t n, std::uint64_t q) {
    if (q % 2 == 0) throw Error(ErrorCode::kInvalidArgument, "orthogonal: q must be odd");
    // Both parity tests come before require_size, so n = 0 is refused as even rather than as too
    // small.
    if (n % 2 == 0) throw Error(ErrorCode::kInvalidArgument, "orthogonal: n must be odd");
    require_size(n, q);
    return MatrixGroup(n, q, O);
}

void MatrixGroup::require_shape(const ModMatrix& X) const {
    bool ok = X.size() == n_;
    // ok is carried through every row, so a ragged matrix with the right row count is refused too.
    for (const auto& row : X) ok = ok && row.size() == n_;
    if (!ok) {
        throw Error(ErrorCode::kDimensionMismatch,
                    "MatrixGroup: a matrix of size " + std::to_string(n_) + " x " + std::to_string(n_) + " is required");
    }
}

std::uint64_t MatrixGroup::determinant(const ModMatrix& X) const {
    require_shape(X);
    return determinant_mod(X, field_);
}

bool MatrixGroup::contains(const ModMatrix& X) const {
    // determinant runs require_shape, so a misshapen X throws rather than giving false. A zero
    // determinant excludes X from every kind, GL included.
    const std::uint64_t d = determinant(X);
    if (d == 0) return false;
    switch (kind_) {
        case SL: return d == 1;
        case Sp: {
            const std::size_t m = n_ / 2;
            // J = [[0, I_m], [-I_m, 0]], with -1 stored as modulus - 1. For n = 4, J[0][2] =
            // J[1][3] = 1 and J[2][0] = J[3][1] = q - 1.
            ModMatrix J(n_, std::vector<std::uint64_t>(n_, 0));
            for (std::size_t i = 0; i < m; ++i) {
                J[i][m + i] = 1;
                J[m + i][i] = field_.modulus() - 1;
            }
            return preserves(field_, X, J);
        }
        case O: return preserves(field_, X, identity());
        case GL: return true;
    }
    return true;
}

std::vector<ModMatrix> MatrixGroup::elements() const {
    mpz_class tries;
    // q^(n^2) is counted in GMP so it cannot overflow before require_element_listing weighs it.
    mpz_ui_pow_ui(tries.get_mpz_t(), field_.modulus(), n_ * n_);
    require_element_listing(tries, "MatrixGroup elements");
    const std::uint64_t q = field_.modulus();
    std::vector<ModMatrix> out;
    ModMatrix X(n_, std::vector<std::uint64_t>(n_, 0));
    for (;;) {
        if (contains(X)) out.push_back(X);
        // An odometer: entry e sits at row e / n, column e % n, and rises by one; on reaching q it
        // resets to 0 and carries on. For n = 1, q = 2 it tests 0 (singular) and 1, then the carry
        // runs out and the list returns.
        std::size_t e = 0;
        for (; e < n_ * n_; ++e) {
            std::uint64_t& x = X[e / n_][e % n_];
            if (++x < q) break;
            x = 0;
        }
        if (e == n_ * n_) return out;
    }
}

ModMatrix MatrixGroup::multiply(const ModMatrix& A, const ModMatrix& B) const {
    require_shape(A);
    require_shape(B);
    ModMatrix C(n_, std::vector<std::uint64_t>(n_, 0));
    for (std::size_t i = 0; i < n_; ++i)
        for (std::size_t k = 0; k < n_; ++k) {
            const std::uint64_t a = field_.reduce_word(A[i][k]);
            // Zero entries of A skip the inner loop; the product is not tested for membership.
            if (a == 0) continue;
            for (std::size_t j = 0; j < n_; ++j) C[i][j] = field_.add(C[i][j], field_.mul(a, field_.reduce_word(B[k][j])));
        }
    return C;
}

ModMatrix MatrixGroup::identity() const {
    ModMatrix I(n_, std::vector<std::uint64_t>(n_, 0));
    for (std::size_t i = 0; i < n_; ++i) I[i][i] = 1;
    return I;
}

mpz_class MatrixGroup::order() const {
    switch (kind_) {
        // n_ holds the full size 2m, so the formula gets m = n_ / 2.
        case Sp: return symplectic_order(n_ / 2, field_.modulus());
        case O: return orthogonal_order(n_, field_.modulus());
        case SL: return special_linear_order(n_, field_.modulus());
        case GL: break;
    }
    return general_linear_order(n_, field_.modulus());
}

bool preserves_form(const ModMatrix& X, const ModMatrix& J, std::int64_t q) {
    // A negative q becomes at least 2^63 in this cast and prime_field refuses it; the shape check
    // then needs X square and J the same size.
    const ModularRing F = prime_field(static_cast<std::uint64_t>(q));
    bool square = J.size() == X.size();
    for (const auto& row : X) square = square && row.size() == X.size();
    for (const auto& row : J) square = square && row.size() == X.size();
    if (!square) throw Error(ErrorCode::kDimensionMismatch, "preserves_form: X and J must be square of one size");
    return preserves(F, X, J);
}

}  // namespace tovalix
