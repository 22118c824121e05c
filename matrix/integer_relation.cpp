// Integer relations among real values, short vectors, and the block and
// deep-insertion variants of LLL reduction.
#include "matrix/integer_relation.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/rational.h"
#include "numbertheory/lattice_reduction.h"

namespace tovalix {

namespace {

constexpr uint32_t kMaxBlockTours = 10;
constexpr unsigned kMaxDeepInsertions = 5;
// Window reductions and short vectors use the strong parameter.
constexpr int32_t kStrongDelta = 990000;

// The integer nearest to 10^12 x, halves away from zero, exactly.
mpz_class scaled_nearest(double x) {
    // v is 10^12 x as an exact rational.
    const Rational v = Rational(x) * Rational(mpz_class("1000000000000"));
    const mpz_class& p = v.numerator();
    const mpz_class& q = v.denominator();
    // This computes floor((2|p| + q) / (2q)) = floor(|p|/q + 1/2) and then restores the sign. 5/2
    // gives 12 / 4 = 3, and -5/2 gives -3.
    mpz_class r = 2 * abs(p) + q, two_q = 2 * q;
    mpz_fdiv_q(r.get_mpz_t(), r.get_mpz_t(), two_q.get_mpz_t());
    return sgn(p) < 0 ? mpz_class(-r) : r;
}

mpz_class norm_squared(const IntegerRow& row) {
    mpz_class s = 0;
    for (const mpz_class& x : row) mpz_addmul(s.get_mpz_t(), x.get_mpz_t(), x.get_mpz_t());
    return s;
}

// The working state of a variant: integer rows (input times `scale`) and the
// composed transform.
struct Work {
    std::vector<IntegerRow> rows, transform;
    mpz_class scale;
    std::size_t cols = 0;
    bool complete = true;

    Work(const RationalMatrix& input) : cols(input.cols()) {
        scale = rational_matrix_to_integer_rows(input, rows);
        transform.assign(rows.size(), IntegerRow(rows.size(), 0));
        for (std::size_t i = 0; i < rows.size(); ++i) transform[i][i] = 1;
    }

    uint64_t reduce(int32_t d) {
        // The same row operations are applied to transform, so transform times the scaled input
        // stays equal to rows.
        const LatticeReductionStats s = lll_reduce_rows(rows, &transform, d, lll_pass_limit());
        complete = complete && s.complete;
        return s.swaps;
    }

    LLLResult result(double delta, uint64_t count) const {
        LLLResult r;
        // The basis is divided back by scale; the transform is already integral.
        r.basis = integer_rows_to_rational_matrix(rows, cols, scale);
        r.transform = integer_rows_to_rational_matrix(transform, rows.size(), 1);
        r.delta = delta;
        r.swaps = count;
        r.complete = complete;
        return r;
    }
};

}  // namespace

std::vector<mpz_class> find_integer_relation(const std::vector<double>& x, double tolerance) {
    const std::size_t n = x.size();
    if (n <= 1) return {mpz_class(1)};
    for (const double v : x) {
        if (!std::isfinite(v)) throw Error(ErrorCode::kInvalidArgument, "find_integer_relation: the values must be finite");
    }
    // Row j is e_j followed by the scaled x_j. For x = (1, 2), the rows are (1, 0, 10^12) and (0,
    // 1, 2*10^12). The relation (2, -1) is the short vector (2, -1, 0), so the reduction finds it
    // in the first n coordinates.
    RationalMatrix lattice(n, n + 1);
    for (std::size_t j = 0; j < n; ++j) {
        lattice.at(j, j) = Rational(1);
        lattice.at(j, n) = Rational(scaled_nearest(x[j]));
    }
    const LLLResult reduced = lll_reduce(lattice, 0.75);
    double best = 1e100;
    std::vector<mpz_class> relation;
    for (std::size_t r = 0; r < n; ++r) {
        std::vector<mpz_class> c(n);
        bool all_zero = true;
        for (std::size_t i = 0; i < n; ++i) {
            // The lattice is integral, so every basis entry is an integer and its numerator is its
            // value.
            c[i] = reduced.basis.at(r, i).numerator();
            all_zero = all_zero && sgn(c[i]) == 0;
        }
        if (all_zero) continue;
        double sum = 0;
        // The coefficients go through double, so huge coefficients make the residual approximate.
        for (std::size_t i = 0; i < n; ++i) sum += mpz_get_d(c[i].get_mpz_t()) * x[i];
        const double residual = std::fabs(sum);
        // The strict < means a later row must be strictly better, so ties keep the earlier row.
        if (residual < best && residual < tolerance) {
            best = residual;
            relation = std::move(c);
        }
    }
    if (relation.empty()) return std::vector<mpz_class>(n, mpz_class(0));
    return relation;
}

std::vector<mpz_class> lll_shortest_vector(const RationalMatrix& input) {
    const LLLResult reduced = lll_reduce(input, 0.99);
    std::vector<mpz_class> out;
    for (std::size_t c = 0; c < input.cols(); ++c) out.push_back(reduced.basis.at(0, c).numerator());
    return out;
}

LLLResult block_lll_reduce(const RationalMatrix& input, uint32_t beta, double delta) {
    if (beta <= 2 || input.rows() < 3) return lll_reduce(input, delta);
    const int32_t d = lll_delta_millionths(delta, "block_lll_reduce");
    Work w(input);
    w.reduce(d);
    const std::size_t n = w.rows.size();
    uint64_t windows = 0;
    // Tours stop once no window exchanged rows. With fewer than beta rows, no window fits and no
    // tour runs.
    for (uint32_t tour = 0; tour < kMaxBlockTours && n >= beta; ++tour) {
        bool changed = false;
        for (std::size_t s = 0; s + beta <= n; ++s) {
            // The window's rows and their transform rows, reduced together.
            std::vector<IntegerRow> rows(w.rows.begin() + s, w.rows.begin() + s + beta);
            std::vector<IntegerRow> trans(w.transform.begin() + s, w.transform.begin() + s + beta);
            const LatticeReductionStats st = lll_reduce_rows(rows, &trans, kStrongDelta, lll_pass_limit());
            w.complete = w.complete && st.complete;
            for (std::size_t i = 0; i < beta; ++i) {
                w.rows[s + i] = std::move(rows[i]);
                w.transform[s + i] = std::move(trans[i]);
            }
            ++windows;
            changed = changed || st.swaps > 0;
        }
        if (!changed) break;
        // After a tour that changed something, the whole basis is reduced again with the caller's
        // delta.
        w.reduce(d);
    }
    return w.result(delta, windows);
}

LLLResult deep_insertion_lll_reduce(const RationalMatrix& input, double delta) {
    if (input.rows() < 3) return lll_reduce(input, delta);
    const int32_t d = lll_delta_millionths(delta, "deep_insertion_lll_reduce");
    Work w(input);
    // The count starts with the first reduction's swaps; later reductions add only one per
    // insertion.
    uint64_t count = w.reduce(d);
    const std::size_t n = w.rows.size();
    unsigned insertions = 0;
    bool inserted = true;
    while (inserted && insertions < kMaxDeepInsertions) {
        inserted = false;
        for (std::size_t i = 1; i < n && !inserted; ++i) {
            const mpz_class ni = norm_squared(w.rows[i]);
            for (std::size_t j = 0; j < i; ++j) {
                // In integers, 4 n_i >= 3 n_j means |b_i|^2 >= 0.75 |b_j|^2 with no rounding. Both
                // norms carry scale squared, so the test is the same as for the unscaled rows.
                if (4 * ni >= 3 * norm_squared(w.rows[j])) continue;
                // Row i moves to position j; rows j .. i-1 move down by one.
                std::rotate(w.rows.begin() + j, w.rows.begin() + i, w.rows.begin() + i + 1);
                std::rotate(w.transform.begin() + j, w.transform.begin() + i, w.transform.begin() + i + 1);
                w.reduce(d);
                ++count;
                ++insertions;
                inserted = true;
                // The break leaves the j loop, and inserted ends the i loop, so each pass makes at
                // most one insertion and then scans again from i = 1.
                break;
            }
        }
    }
    return w.result(delta, count);
}

}  // namespace tovalix
