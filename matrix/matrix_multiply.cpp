// Exact product of rational matrices by the row-oriented triple loop.
#include "matrix/matrix_multiply.h"

#include "base/error.h"

namespace tovalix {

RationalMatrix matrix_multiply(const RationalMatrix& a, const RationalMatrix& b) {
    if (a.cols() != b.rows()) throw Error(error_code::kDomainError, "matrix multiply mismatch");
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
                pd[i * n + j] += x * y;
            }
        }
    }
    return p;
}

}  // namespace tovalix
