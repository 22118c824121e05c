// Products with vectors, norms and the Hadamard bound of rational matrices.
#include "matrix/matrix_norms.h"

#include <cmath>

#include "base/error.h"

namespace tovalix {

// Each entry sums a(i, j) * x[j] along row i of the row-major data; a matrix with no rows gives an
// empty vector, and one with no columns gives entries of 0.
std::vector<Rational> matrix_vector_product(const RationalMatrix& a, const std::vector<Rational>& x) {
    if (x.size() != a.cols()) throw Error(ErrorCode::kDomainError, "matrix dimension mismatch");
    std::vector<Rational> out;
    out.reserve(a.rows());
    for (std::size_t i = 0; i < a.rows(); ++i) {
        Rational s(0);
        for (std::size_t j = 0; j < a.cols(); ++j) s = s + a.data()[i * a.cols() + j] * x[j];
        out.push_back(std::move(s));
    }
    return out;
}

Rational dot_product(const std::vector<Rational>& u, const std::vector<Rational>& v) {
    if (u.size() != v.size()) throw Error(ErrorCode::kDomainError, "vector length mismatch");
    Rational s(0);
    for (std::size_t i = 0; i < u.size(); ++i) s = s + u[i] * v[i];
    return s;
}

Rational norm_squared(const std::vector<Rational>& v) {
    Rational s(0);
    for (const Rational& x : v) s = s + x * x;
    return s;
}

// Each entry goes through value, which uses try_to_double and falls back to to_double when that
// reports failure. For [[1, -2], [3, 4]], kind 0 gives max(4, 6) = 6, kind 1 gives max(3, 7) = 7
// and kind 2 gives sqrt(30). An empty matrix gives 0.0 for every kind.
double matrix_norm(const RationalMatrix& a, int kind) {
    auto value = [](const Rational& r) {
        double d;
        return r.try_to_double(d) ? d : r.to_double();
    };
    const std::size_t m = a.rows(), n = a.cols();
    double best = 0.0;
    if (kind == 0) {
        for (std::size_t j = 0; j < n; ++j) {
            double s = 0.0;
            for (std::size_t i = 0; i < m; ++i) s += std::fabs(value(a.data()[i * n + j]));
            if (s > best) best = s;
        }
    } else if (kind == 1) {
        for (std::size_t i = 0; i < m; ++i) {
            double s = 0.0;
            for (std::size_t j = 0; j < n; ++j) s += std::fabs(value(a.data()[i * n + j]));
            if (s > best) best = s;
        }
    } else if (kind == 2) {
        double s = 0.0;
        for (const Rational& r : a.data()) {
            const double d = value(r);
            s += d * d;
        }
        best = std::sqrt(s);
    }
    return best;
}

mpz_class hadamard_bound(const RationalMatrix& a) {
    require_square_matrix(a.rows(), a.cols(), "hadamard_bound");
    mpz_class bound = 1, s, r;
    const std::size_t n = a.cols();
    // Each row contributes the ceiling of the square root of its numerators' squares. Row (3, 4)
    // has s = 25 and r = 5 exactly. Row (1, 1) has s = 2 with floor root 1, and since 1 * 1 != 2,
    // r becomes 2.
    for (std::size_t i = 0; i < a.rows(); ++i) {
        s = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const mpz_class& v = a.data()[i * n + j].numerator();
            s += v * v;
        }
        // ceil(sqrt(s)): the floor would let the product fall below |det|.
        mpz_sqrt(r.get_mpz_t(), s.get_mpz_t());
        if (r * r != s) r += 1;
        bound *= r;
    }
    return 2 * bound;
}

}  // namespace tovalix
