// One-sided Jacobi singular value decomposition.
#include "matrix/svd.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tovalix {

namespace {

// When rotations keep firing, the sweep cap bounds the run. A matrix that has not converged after
// 100 sweeps is used as it stands, with no error.
constexpr int kMaxSweeps = 100;
constexpr double kOrthogonality = 1e-14;
constexpr double kZeroValue = 1e-300;
constexpr double kRankThreshold = 1e-12;

}  // namespace

SvdResult numeric_svd(const RationalMatrix& a) {
    SvdResult result;
    const std::size_t m = a.rows(), n = a.cols();
    if (m == 0 || n == 0) return result;
    // W is a row-major copy of a, with entry (k, j) at W[k*n+j]. V starts as the n x n identity
    // and takes every rotation applied to W's columns, so W = a·V holds up to rounding throughout.
    std::vector<double> W(m * n), V(n * n, 0.0);
    for (std::size_t k = 0; k < m * n; ++k) W[k] = a.data()[k].to_double();
    for (std::size_t j = 0; j < n; ++j) V[j * n + j] = 1.0;

    // A single column has no pair, so the loop is skipped and its singular value is just its
    // length.
    for (int sweep = 0; n > 1 && sweep < kMaxSweeps; ++sweep) {
        bool rotated = false;
        for (std::size_t p = 0; p + 1 < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                // alpha and beta are the squared lengths of columns q and p, and gamma is their
                // dot product.
                double alpha = 0, beta = 0, gamma = 0;
                for (std::size_t k = 0; k < m; ++k) {
                    alpha += W[k * n + q] * W[k * n + q];
                    beta += W[k * n + p] * W[k * n + p];
                    gamma += W[k * n + p] * W[k * n + q];
                }
                if (alpha * beta == 0.0 || gamma == 0.0) continue;
                if (std::sqrt(alpha * beta) * kOrthogonality > std::fabs(gamma)) continue;
                // t is the smaller root of t² + 2ζt − 1 = 0, an angle of at most 45 degrees, which
                // makes the new gamma zero. For example, alpha = beta gives ζ = 0, t = 1 and c = s
                // = 1/√2.
                const double zeta = (alpha - beta) / (2 * gamma);
                const double t = (zeta >= 0 ? 1.0 : -1.0) / (std::fabs(zeta) + std::sqrt(1 + zeta * zeta));
                const double c = 1 / std::sqrt(1 + t * t), s = c * t;
                for (std::size_t k = 0; k < m; ++k) {
                    const double wp = W[k * n + p], wq = W[k * n + q];
                    W[k * n + p] = c * wp - s * wq;
                    W[k * n + q] = s * wp + c * wq;
                }
                // Rotating V's columns the same way keeps W = a·V, so V's columns become the right
                // singular vectors.
                for (std::size_t k = 0; k < n; ++k) {
                    const double vp = V[k * n + p], vq = V[k * n + q];
                    V[k * n + p] = c * vp - s * vq;
                    V[k * n + q] = s * vp + c * vq;
                }
                rotated = true;
            }
        }
        // A sweep with no rotation means every pair passed the tests, so a further sweep would
        // change nothing.
        if (!rotated) break;
    }

    std::vector<double> sigma(n);
    for (std::size_t j = 0; j < n; ++j) {
        double s = 0;
        for (std::size_t k = 0; k < m; ++k) s += W[k * n + j] * W[k * n + j];
        sigma[j] = std::sqrt(s);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting is by decreasing length. Stability keeps equal values in their original column
    // order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return sigma[x] > sigma[y]; });

    result.u = RationalMatrix(m, n);
    result.v = RationalMatrix(n, n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t g = order[k];
        const double value = sigma[g];
        result.singular_values.push_back(value);
        if (value > kZeroValue) {
            for (std::size_t l = 0; l < m; ++l) result.u.at(l, k) = Rational(W[l * n + g] / value);
        }
        // Column g of V becomes row k of result.v, so v holds the transposed rotations with their
        // columns reordered.
        for (std::size_t l = 0; l < n; ++l) result.v.at(k, l) = Rational(V[l * n + g]);
        // Because values are sorted decreasing, the rank is the count of leading values above the
        // threshold.
        if (value > kRankThreshold) ++result.rank;
    }
    return result;
}

}  // namespace tovalix
