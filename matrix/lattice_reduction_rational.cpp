// LLL reduction of the rows of a rational matrix, with the transformation.
#include "matrix/lattice_reduction_rational.h"

#include <cmath>
#include <string>

#include "base/error.h"
#include "base/resource_limits.h"
#include "numbertheory/lattice_reduction.h"

namespace tovalix {

// Multiplies every entry by the lcm of all denominators, so each row becomes integers in the same
// ratios, and returns that lcm. For example, entries 1/2 and 2/3 give scale 6 and integers 3 and
// 4. A matrix with no entries leaves scale at 1.
mpz_class rational_matrix_to_integer_rows(const RationalMatrix& input, std::vector<std::vector<mpz_class>>& rows) {
    mpz_class scale = 1;
    for (const Rational& x : input.data()) mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), x.denominator().get_mpz_t());
    rows.assign(input.rows(), std::vector<mpz_class>(input.cols()));
    for (std::size_t i = 0; i < input.rows(); ++i) {
        for (std::size_t j = 0; j < input.cols(); ++j) {
            const Rational& x = input.data()[i * input.cols() + j];
            // The division is exact because each denominator divides the lcm; multiplying by the
            // numerator then gives x times scale.
            mpz_divexact(rows[i][j].get_mpz_t(), scale.get_mpz_t(), x.denominator().get_mpz_t());
            rows[i][j] *= x.numerator();
        }
    }
    return scale;
}

// Divides each integer entry by scale; with scale 1 the integers pass through as they are, which
// is how the transform is read back.
RationalMatrix integer_rows_to_rational_matrix(const std::vector<std::vector<mpz_class>>& rows, std::size_t cols,
                                               const mpz_class& scale) {
    RationalMatrix out(rows.size(), cols);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < cols; ++j) out.at(i, j) = Rational(rows[i][j], scale);
    }
    return out;
}

int32_t lll_delta_millionths(double delta, const char* caller) {
    const double scaled = std::floor(1e6 * delta);
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0) {
        throw Error(ErrorCode::kInvalidArgument,
                    std::string(caller) + ": delta must be a finite number with |10^6 delta| below 2^31");
    }
    return static_cast<int32_t>(scaled);
}

uint64_t lll_pass_limit() {
    const std::size_t limit = ResourceLimits::global().max_lll_iterations;
    // A configured limit of 0 is raised to 1, so at least one pass always runs.
    return limit == 0 ? 1 : static_cast<uint64_t>(limit);
}

LLLResult lll_reduce(const RationalMatrix& input, double delta) {
    // Checked before the small case, so an invalid delta is refused even for zero or one row.
    const int32_t d = lll_delta_millionths(delta, "lll_reduce");
    LLLResult result;
    result.delta = delta;
    const std::size_t n = input.rows();
    if (n <= 1) {
        result.basis = input;
        result.transform = identity_matrix(n);
        return result;
    }
    // transform starts as the identity and receives the same row operations as rows. Since every
    // row is scaled alike, it ends with transform * input = basis.
    std::vector<std::vector<mpz_class>> rows, transform(n, std::vector<mpz_class>(n, 0));
    const mpz_class scale = rational_matrix_to_integer_rows(input, rows);
    for (std::size_t i = 0; i < n; ++i) transform[i][i] = 1;
    const LatticeReductionStats stats = lll_reduce_rows(rows, &transform, d, lll_pass_limit());
    result.basis = integer_rows_to_rational_matrix(rows, input.cols(), scale);
    // The transform was never scaled, so it is read back with scale 1.
    result.transform = integer_rows_to_rational_matrix(transform, n, 1);
    result.swaps = stats.swaps;
    result.complete = stats.complete;
    return result;
}

}  // namespace tovalix
