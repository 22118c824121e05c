// Inverse and rank of rational matrices.
#include "matrix/inverse.h"

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/multimodular.h"

namespace tovalix {

namespace {

// From this size on the modular inverse is faster: Gauss-Jordan over the
// rationals carries fractions whose size grows with every step.
constexpr std::size_t kInverseCrtMinimumSize = 12;

}  // namespace

RationalMatrix inverse(const RationalMatrix& a) {
    if (a.rows() != a.cols()) throw Error(ErrorCode::kDomainError, "inverse requires square matrix");
    if (a.rows() >= kInverseCrtMinimumSize) return inverse_crt(a);
    return inverse_gauss_jordan(a);
}

RationalMatrix inverse_gauss_jordan(const RationalMatrix& a) {
    if (a.rows() != a.cols()) throw Error(ErrorCode::kDomainError, "inverse requires square matrix");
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

std::size_t rank(const RationalMatrix& a) { return rref(a).rank; }

}  // namespace tovalix
