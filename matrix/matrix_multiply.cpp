// Exact products of rational matrices: plain, blocked and Strassen; the commutator.
#include "matrix/matrix_multiply.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"

namespace tovalix {

namespace {

// Fixed cutoffs: tiles pay off once every dimension exceeds one tile, and
// Strassen's extra additions only from size 256 on.
constexpr std::size_t kTile = 48;
constexpr std::size_t kStrassenFrom = 256;

// The limbs of the widest numerator or denominator among the entries.
std::size_t widest_entry_limbs(const RationalMatrix& a) {
    std::size_t w = 0;
    for (const Rational& x : a.data()) {
        w = std::max(w, mpz_size(x.numerator().get_mpz_t()));
        w = std::max(w, mpz_size(x.denominator().get_mpz_t()));
    }
    return w;
}

// Entries of a product carry the digits of both factors: repeated squaring
// doubles them at each step, so a few dozen products of a small matrix would
// need more memory than the machine has, and one product of two such entries
// runs longer than any deadline can interrupt. The product is weighed before
// it is computed, and its loops poll the deadline by the size of the entries.
void weigh_product(const RationalMatrix& a, const RationalMatrix& b, std::size_t& step_work) {
    const std::size_t limbs = widest_entry_limbs(a) + widest_entry_limbs(b) + 1;
    // A numerator and a denominator of that many limbs per entry.
    const std::size_t entry_bytes = memory_product(2 * limbs, sizeof(mp_limb_t)) + sizeof(Rational);
    require_memory(memory_product(memory_product(a.rows(), b.cols()), entry_bytes), "the matrix product");
    step_work = limbs;
}

RationalMatrix plain_product(const RationalMatrix& a, const RationalMatrix& b, std::size_t step_work) {
    const std::size_t m = a.rows(), k = a.cols(), n = b.cols();
    RationalMatrix p(m, n);
    auto& pd = p.data();
    const auto& ad = a.data();
    const auto& bd = b.data();
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t l = 0; l < k; ++l) {
            const Rational& x = ad[i * k + l];
            if (x.is_zero()) continue;
            for (std::size_t j = 0; j < n; ++j) {
                const Rational& y = bd[l * n + j];
                if (y.is_zero()) continue;
                check_wall_clock_limit(step_work);
                pd[i * n + j] += x * y;
            }
        }
    }
    return p;
}

RationalMatrix blocked_product(const RationalMatrix& a, const RationalMatrix& b, std::size_t step_work) {
    const std::size_t m = a.rows(), k = a.cols(), n = b.cols();
    RationalMatrix p(m, n);
    auto& pd = p.data();
    const auto& ad = a.data();
    const auto& bd = b.data();
    // One panel of b, column by column, so the inner loop reads consecutive slots.
    std::vector<Rational> panel(k * kTile);
    for (std::size_t r0 = 0; r0 < m; r0 += kTile) {
        const std::size_t r1 = std::min(r0 + kTile, m);
        for (std::size_t c0 = 0; c0 < n; c0 += kTile) {
            const std::size_t w = std::min(kTile, n - c0);
            for (std::size_t t = 0; t < w; ++t) {
                for (std::size_t l = 0; l < k; ++l) panel[t * k + l] = bd[l * n + c0 + t];
            }
            for (std::size_t i = r0; i < r1; ++i) {
                for (std::size_t l = 0; l < k; ++l) {
                    const Rational& x = ad[i * k + l];
                    if (x.is_zero()) continue;
                    check_wall_clock_limit(memory_product(w, step_work));
                    for (std::size_t t = 0; t < w; ++t) {
                        const Rational& y = panel[t * k + l];
                        if (!y.is_zero()) pd[i * n + c0 + t] += x * y;
                    }
                }
            }
        }
    }
    return p;
}

RationalMatrix quadrant(const RationalMatrix& a, std::size_t r0, std::size_t c0, std::size_t h) {
    RationalMatrix q(h, h);
    for (std::size_t i = 0; i < h; ++i) {
        for (std::size_t j = 0; j < h; ++j) q.data()[i * h + j] = a.data()[(r0 + i) * a.cols() + c0 + j];
    }
    return q;
}

// a with zero rows and columns appended up to size n.
RationalMatrix padded(const RationalMatrix& a, std::size_t n) {
    RationalMatrix p(n, n);
    for (std::size_t i = 0; i < a.rows(); ++i) {
        for (std::size_t j = 0; j < a.cols(); ++j) p.data()[i * n + j] = a.data()[i * a.cols() + j];
    }
    return p;
}

}  // namespace

RationalMatrix matrix_multiply(const RationalMatrix& a, const RationalMatrix& b) {
    if (a.cols() != b.rows()) throw Error(ErrorCode::kDomainError, "matrix multiply mismatch");
    const std::size_t m = a.rows(), k = a.cols(), n = b.cols();
    std::size_t step_work = 0;
    weigh_product(a, b, step_work);
    if (m == k && k == n && k >= kStrassenFrom) return strassen_multiply(a, b);
    if (m > kTile && k > kTile && n > kTile) return blocked_product(a, b, step_work);
    return plain_product(a, b, step_work);
}

RationalMatrix strassen_multiply(const RationalMatrix& a, const RationalMatrix& b) {
    const std::size_t n = a.rows();
    if (n <= kTile) {
        std::size_t step_work = 0;
        weigh_product(a, b, step_work);
        return plain_product(a, b, step_work);
    }
    if (n % 2 == 1) {
        // An odd size: one zero row and column make the quadrants cover everything.
        const RationalMatrix full = strassen_multiply(padded(a, n + 1), padded(b, n + 1));
        RationalMatrix p(n, n);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) p.data()[i * n + j] = full.data()[i * (n + 1) + j];
        }
        return p;
    }
    const std::size_t h = n / 2;
    const RationalMatrix A11 = quadrant(a, 0, 0, h), A12 = quadrant(a, 0, h, h), A21 = quadrant(a, h, 0, h),
                         A22 = quadrant(a, h, h, h);
    const RationalMatrix B11 = quadrant(b, 0, 0, h), B12 = quadrant(b, 0, h, h), B21 = quadrant(b, h, 0, h),
                         B22 = quadrant(b, h, h, h);
    const RationalMatrix M1 = strassen_multiply(matrix_add(A11, A22), matrix_add(B11, B22));
    const RationalMatrix M2 = strassen_multiply(matrix_add(A21, A22), B11);
    const RationalMatrix M3 = strassen_multiply(A11, matrix_subtract(B12, B22));
    const RationalMatrix M4 = strassen_multiply(A22, matrix_subtract(B21, B11));
    const RationalMatrix M5 = strassen_multiply(matrix_add(A11, A12), B22);
    const RationalMatrix M6 = strassen_multiply(matrix_subtract(A21, A11), matrix_add(B11, B12));
    const RationalMatrix M7 = strassen_multiply(matrix_subtract(A12, A22), matrix_add(B21, B22));
    RationalMatrix p(n, n);
    for (std::size_t r = 0; r < h; ++r) {
        for (std::size_t c = 0; c < h; ++c) {
            const std::size_t q = r * h + c;
            p.data()[r * n + c] = ((M1.data()[q] + M4.data()[q]) - M5.data()[q]) + M7.data()[q];
            p.data()[r * n + c + h] = M3.data()[q] + M5.data()[q];
            p.data()[(r + h) * n + c] = M2.data()[q] + M4.data()[q];
            p.data()[(r + h) * n + c + h] = ((M1.data()[q] - M2.data()[q]) + M3.data()[q]) + M6.data()[q];
        }
    }
    return p;
}

RationalMatrix lie_bracket(const RationalMatrix& a, const RationalMatrix& b) {
    const std::size_t n = a.rows();
    if (a.cols() != n || b.rows() != n || b.cols() != n) {
        throw Error(ErrorCode::kDimensionMismatch, "lie_bracket: square matrices of equal size");
    }
    RationalMatrix p(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            Rational s(0), t(0);
            for (std::size_t l = 0; l < n; ++l) {
                s += a.data()[i * n + l] * b.data()[l * n + j];
                t += b.data()[i * n + l] * a.data()[l * n + j];
            }
            p.data()[i * n + j] = s - t;
        }
    }
    return p;
}

std::string calibrate_matrix_thresholds(bool run_timings) {
    std::string report = "Matrix threshold calibration:\n";
    if (run_timings) {
        for (std::size_t n : {32u, 64u, 128u, 256u, 512u, 1024u}) {
            RationalMatrix A(n, n), B(n, n);
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = 0; j < n; ++j) {
                    A.data()[i * n + j] = Rational(static_cast<long>((7 * i + 1 + 13 * j) % 100));
                    B.data()[i * n + j] = Rational(static_cast<long>((11 * i + 5 + 3 * j) % 100));
                }
            }
            const auto t0 = std::chrono::system_clock::now();
            (void)matrix_multiply(A, B);
            const auto t1 = std::chrono::system_clock::now();
            const double us = std::chrono::duration<double, std::nano>(t1 - t0).count() / 1000.0;
            char line[96];
            std::snprintf(line, sizeof line, "  n=%zu: %.1f \u03bcs (%s)\n", n, us, n >= 512 ? "Strassen" : "standard");
            report += line;
        }
    }
    report += "  Thresholds: Strassen \u2265 512, CRT determinant \u2265 8";
    return report;
}

}  // namespace tovalix
