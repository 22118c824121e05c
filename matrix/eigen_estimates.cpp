// QR eigenvalue estimates and Jacobi rotations in double precision.
#include "matrix/eigen_estimates.h"

#include <algorithm>
#include <cmath>

namespace tovalix {

namespace {

// A column norm or reflector length below this is treated as zero, and the reflection is skipped.
constexpr double kTiny = 1e-30;
// Relative size under which a subdiagonal entry counts as zero and splits the matrix; see
// negligible.
constexpr double kNegligible = 1e-12;
// Francis steps per row at most (30 suffice in practice; LAPACK allows 30 too).
constexpr std::size_t kMaxSteps = 30;

using Dense = std::vector<std::vector<double>>;

Dense to_doubles(const RationalMatrix& a) {
    Dense h(a.rows(), std::vector<double>(a.cols()));
    for (std::size_t i = 0; i < a.rows(); ++i)
        for (std::size_t j = 0; j < a.cols(); ++j) h[i][j] = a.at(i, j).to_double();
    return h;
}

// Similarity by Householder reflectors, so the eigenvalues are kept; afterwards every entry below
// the subdiagonal is zero. Column k is cleared below row k + 1. A column that is already clear is
// skipped, and n < 3 leaves H as it is.
void householder_hessenberg(Dense& H) {
    const std::size_t n = H.size();
    std::vector<double> v(n);
    for (std::size_t k = 0; k + 2 < n; ++k) {
        double sigma = 0;
        for (std::size_t i = k + 1; i < n; ++i) sigma += H[i][k] * H[i][k];
        if (sigma < kTiny) continue;
        const double x0 = H[k + 1][k];
        double alpha = std::sqrt(sigma);
        // Taking alpha against the sign of x0 keeps x0 - alpha free of cancellation.
        if (x0 > 0) alpha = -alpha;
        // Since sigma = alpha^2, ||v||^2 = (2 alpha^2 - 2 x0 alpha) / (4 r^2) = 1, so P = I - 2 v
        // v^T with no further scaling.
        const double r = std::sqrt((alpha * alpha - x0 * alpha) / 2);
        if (r < kTiny) continue;
        std::fill(v.begin(), v.end(), 0.0);
        v[k + 1] = (x0 - alpha) / (2 * r);
        for (std::size_t i = k + 2; i < n; ++i) v[i] = H[i][k] / (2 * r);
        // The left product starts at column k, because columns before k are already zero in rows k
        // + 1 and below.
        for (std::size_t j = k; j < n; ++j) {
            double s = 0;
            for (std::size_t i = k + 1; i < n; ++i) s += v[i] * H[i][j];
            for (std::size_t i = k + 1; i < n; ++i) H[i][j] -= 2 * v[i] * s;
        }
        // The right product covers every row, completing P H P.
        for (std::size_t i = 0; i < n; ++i) {
            double s = 0;
            for (std::size_t j = k + 1; j < n; ++j) s += H[i][j] * v[j];
            for (std::size_t j = k + 1; j < n; ++j) H[i][j] -= 2 * s * v[j];
        }
    }
}

// P = I - 2 v v^T / v^T v with P (x, y, z)^T along the first unit vector
// (len = 2 or 3 entries); v is returned with its scale 2 / v^T v.
struct Reflector {
    double v[3] = {0, 0, 0};
    double beta = 0;  // 0: the identity
};

// With len 2, P maps (x, y) to (alpha, 0). For x = 3, y = 4: norm 5, alpha -5, v = (8, 4), beta =
// 2 / 80. Then v·(3, 4) = 40, and (3, 4) - (40 / 40)(8, 4) = (-5, 0).
Reflector make_reflector(double x, double y, double z, int len) {
    Reflector r;
    const double norm = std::sqrt(x * x + y * y + z * z);
    if (norm < kTiny) return r;
    const double alpha = x > 0 ? -norm : norm;
    r.v[0] = x - alpha;
    r.v[1] = y;
    r.v[2] = len == 3 ? z : 0;
    const double vv = r.v[0] * r.v[0] + r.v[1] * r.v[1] + r.v[2] * r.v[2];
    // A v this short would make beta overflow, so the identity is returned instead.
    if (vv < kTiny * kTiny) return Reflector{};
    r.beta = 2 / vv;
    return r;
}

// H[first..first+len-1][cols] = P H[...][cols]
void apply_left(Dense& H, const Reflector& P, std::size_t first, int len, std::size_t c0, std::size_t c1) {
    if (P.beta == 0) return;
    for (std::size_t c = c0; c <= c1; ++c) {
        double s = 0;
        for (int i = 0; i < len; ++i) s += P.v[i] * H[first + i][c];
        s *= P.beta;
        for (int i = 0; i < len; ++i) H[first + i][c] -= s * P.v[i];
    }
}

// H[rows][first..first+len-1] = H[...] P
void apply_right(Dense& H, const Reflector& P, std::size_t first, int len, std::size_t r0, std::size_t r1) {
    if (P.beta == 0) return;
    for (std::size_t r = r0; r <= r1; ++r) {
        double s = 0;
        for (int i = 0; i < len; ++i) s += H[r][first + i] * P.v[i];
        s *= P.beta;
        for (int i = 0; i < len; ++i) H[r][first + i] -= s * P.v[i];
    }
}

// One Francis double-shift step on the unreduced block l..h (at least 3 x 3),
// the shifts the eigenvalues of the trailing 2 x 2 block (Golub and Van Loan,
// Matrix Computations, Algorithm 7.5.1). Only the block is updated: the
// eigenvalues of a block triangular matrix are those of its diagonal blocks.
void francis_step(Dense& H, std::size_t l, std::size_t h, bool exceptional) {
    // s and t are the sum and product of the two shifts: the trace and determinant of the trailing
    // 2 x 2 block. This keeps the double step in real arithmetic, even for a complex pair of
    // shifts.
    double s = H[h - 1][h - 1] + H[h][h];
    double t = H[h - 1][h - 1] * H[h][h] - H[h - 1][h] * H[h][h - 1];
    if (exceptional) {
        // An ad hoc shift breaks the cycles that the standard shift can fall into.
        const double w = std::fabs(H[h][h - 1]) + std::fabs(H[h - 1][h - 2]);
        s = 1.5 * w;
        t = w * w;
    }
    const std::size_t N = h - l + 1;
    // These are the only non-zero entries of the first column of H^2 - s H + t I, because H is
    // Hessenberg.
    double x = H[l][l] * H[l][l] + H[l][l + 1] * H[l + 1][l] - s * H[l][l] + t;
    double y = H[l + 1][l] * (H[l][l] + H[l + 1][l + 1] - s);
    double z = H[l + 1][l] * H[l + 2][l + 1];
    // Each reflector chases the bulge one row down. On the left it needs columns from first - 1,
    // and on the right it needs rows down to first + 3, clipped to the block.
    for (std::size_t k = 0; k + 2 < N; ++k) {
        const Reflector P = make_reflector(x, y, z, 3);
        const std::size_t first = l + k;
        apply_left(H, P, first, 3, l + (k > 0 ? k - 1 : 0), h);
        apply_right(H, P, first, 3, l, l + std::min(k + 3, N - 1));
        x = H[first + 1][first];
        y = H[first + 2][first];
        if (k + 3 < N) z = H[first + 3][first];
    }
    // The last step has only two rows left, so a 2-entry reflector clears the remaining bulge
    // entry. Any stale z is ignored.
    const Reflector P = make_reflector(x, y, 0, 2);
    apply_left(H, P, h - 1, 2, h - 2, h);
    apply_right(H, P, h - 1, 2, l, h);
}

// Requires k >= 1. The test is relative to the two neighbouring diagonal entries, so it does not
// depend on the scale of the matrix.
bool negligible(const Dense& H, std::size_t k) {
    return std::fabs(H[k][k - 1]) <= kNegligible * (std::fabs(H[k - 1][k - 1]) + std::fabs(H[k][k]));
}

}  // namespace

// An empty result comes back for a non-square or empty matrix. Otherwise there are n estimates
// after Hessenberg reduction and double-shift QR.
std::vector<double> qr_eigenvalue_estimates(const RationalMatrix& a) {
    if (a.rows() != a.cols() || a.rows() == 0) return {};
    Dense H = to_doubles(a);
    const std::size_t n = H.size();
    householder_hessenberg(H);
    std::vector<double> out;
    out.reserve(n);
    // Deflation from the bottom: a 1 x 1 block is a real estimate, a 2 x 2
    // block gives its two eigenvalues (the real part twice for a complex pair).
    std::size_t steps = 0, since_deflation = 0;
    for (std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(n) - 1; hi >= 0;) {
        const std::size_t h = static_cast<std::size_t>(hi);
        std::size_t l = h;
        while (l > 0 && !negligible(H, l)) --l;
        // The total budget is 30 n steps across the whole run. Once it is spent, each block is
        // read off as it stands.
        if (l == h || l + 1 == h || steps >= kMaxSteps * n) {
            if (l + 1 == h) {
                const double p = H[h - 1][h - 1], q = H[h - 1][h], r = H[h][h - 1], d = H[h][h];
                // disc = tr^2 - 4 det. For p = 1, q = 2, r = 3, d = 4: tr 5, disc 33, big ≈ 5.372,
                // and the other root is -2 / 5.372 ≈ -0.372.
                const double tr = p + d, disc = (p - d) * (p - d) + 4 * q * r;
                if (disc >= 0) {
                    const double root = std::sqrt(disc);
                    // The larger root first by formula, the smaller from the product, to avoid cancellation.
                    const double big = 0.5 * (tr + (tr >= 0 ? root : -root));
                    out.push_back(big);
                    out.push_back(big != 0 ? (p * d - q * r) / big : 0.5 * (tr - root));
                } else {
                    out.push_back(0.5 * tr);
                    out.push_back(0.5 * tr);
                }
                hi -= 2;
            } else if (l == h) {
                out.push_back(H[h][h]);
                hi -= 1;
            } else {
                // No convergence within the budget: the diagonal as it stands.
                for (std::size_t k = l; k <= h; ++k) out.push_back(H[k][k]);
                // When l is 0, hi becomes -1; the signed type lets the loop end there.
                hi = static_cast<std::ptrdiff_t>(l) - 1;
            }
            since_deflation = 0;
            continue;
        }
        ++steps;
        ++since_deflation;
        // Steps 10, 21, 32, ... after each deflation use the exceptional shift.
        francis_step(H, l, h, since_deflation % 11 == 10);
    }
    // Sorted by descending magnitude. The sort is stable, so equal magnitudes keep their deflation
    // order, bottom block first.
    std::stable_sort(out.begin(), out.end(), [](double x, double y) { return std::fabs(x) > std::fabs(y); });
    return out;
}

// Cyclic-free Jacobi: each iteration rotates away the largest off-diagonal entry among active
// rows. The input is read as symmetric, and V accumulates the rotations.
JacobiEigenResult jacobi_eigen_symmetric(const RationalMatrix& a, int max_iterations, double tolerance) {
    JacobiEigenResult result;
    if (a.rows() != a.cols() || a.rows() == 0) return result;
    Dense A = to_doubles(a);
    const std::size_t n = A.size();
    Dense V(n, std::vector<double>(n, 0.0));
    for (std::size_t k = 0; k < n; ++k) V[k][k] = 1.0;
    if (n == 1) {
        result.eigenvalues = {A[0][0]};
        result.eigenvectors = {{1.0}};
        result.converged = true;
        return result;
    }
    // A row leaves the pivot search once all its off-diagonal entries drop below the tolerance.
    std::vector<bool> active(n, true);
    std::size_t active_count = n;
    for (int i = 0; i < max_iterations; ++i) {
        std::size_t p = n, q = n;
        double largest = -1;
        for (std::size_t r = 0; r < n; ++r) {
            if (!active[r]) continue;
            for (std::size_t c = r + 1; c < n; ++c) {
                if (!active[c]) continue;
                if (std::fabs(A[r][c]) > largest) {
                    largest = std::fabs(A[r][c]);
                    p = r;
                    q = c;
                }
            }
        }
        // The loop stops when no active pair remains or the largest entry is under the tolerance;
        // iterations is then the number of rotations done.
        if (p == n || tolerance > largest) {
            result.converged = true;
            result.iterations = i;
            break;
        }
        // t is the smaller root of t^2 + 2 theta t - 1 = 0. This gives |t| <= 1, a rotation of at
        // most pi / 4 that zeroes A[p][q].
        const double theta = (A[q][q] - A[p][p]) / (2 * A[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        // The column rotation, then the row rotation, form J^T A J.
        for (std::size_t r = 0; r < n; ++r) {
            const double arp = A[r][p], arq = A[r][q];
            A[r][p] = c * arp - s * arq;
            A[r][q] = s * arp + c * arq;
        }
        for (std::size_t r = 0; r < n; ++r) {
            const double apr = A[p][r], aqr = A[q][r];
            A[p][r] = c * apr - s * aqr;
            A[q][r] = s * apr + c * aqr;
        }
        // V becomes V J, so column k of V follows diagonal entry k.
        for (std::size_t r = 0; r < n; ++r) {
            const double vrp = V[r][p], vrq = V[r][q];
            V[r][p] = c * vrp - s * vrq;
            V[r][q] = s * vrp + c * vrq;
        }
        // Only p and q are rechecked for deactivation; other rows stay active until they are a
        // pivot.
        for (std::size_t row : {p, q}) {
            if (!active[row]) continue;
            bool small = true;
            for (std::size_t k = 0; k < n && small; ++k) {
                if (k != row && std::fabs(A[k][row]) >= tolerance) small = false;
            }
            if (small) {
                active[row] = false;
                --active_count;
            }
        }
        // Fewer than two active rows leave no pair to rotate.
        if (active_count < 2) {
            result.converged = true;
            result.iterations = i;
            break;
        }
        // When the budget runs out, iterations equals max_iterations and converged stays false.
        if (i == max_iterations - 1) result.iterations = max_iterations;
    }
    result.eigenvalues.resize(n);
    result.eigenvectors.assign(n, std::vector<double>(n));
    for (std::size_t k = 0; k < n; ++k) {
        result.eigenvalues[k] = A[k][k];
        // eigenvectors[k] is column k of V, paired with eigenvalues[k]; neither is sorted.
        for (std::size_t m = 0; m < n; ++m) result.eigenvectors[k][m] = V[m][k];
    }
    return result;
}

}  // namespace tovalix
