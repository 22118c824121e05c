// H¹ and H² of a permutation group with coefficients in F_p by streaming
// elimination of the cocycle conditions.
#include "groups/group_cohomology.h"

#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "groups/element_table.h"
#include "groups/group_limits.h"
#include "matrix/modular_elimination.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {
constexpr std::size_t kNoPivot = static_cast<std::size_t>(-1);

// F_p for the cohomology: a composite p has no field (a pivot may lack an
// inverse) and p <= 1 none at all, so neither gives a dimension.
ModularRing cohomology_field(int64_t p) {
    if (p < 2 || !is_prime_u64_deterministic(static_cast<uint64_t>(p)))
        throw Error(ErrorCode::kInvalidArgument, std::to_string(p) + " is not a prime");
    return ModularRing::of_known_prime(static_cast<uint64_t>(p));
}
}  // namespace

StreamingEchelon::StreamingEchelon(const ModularRing& field, std::size_t columns)
    : field_(field), work_(columns, 0), pivot_of_column_(columns, kNoPivot) {
    free_columns_.reserve(columns);
    for (std::size_t c = 0; c < columns; ++c) free_columns_.push_back(c);
}

void StreamingEchelon::add_row(const std::vector<std::pair<std::size_t, uint64_t>>& entries) {
    const ModularRing& F = field_;
    for (const auto& [c, v] : entries) work_[c] = F.add(work_[c], F.reduce_word(v));
    // The stored rows are reduced: each is zero at every other pivot column,
    // so clearing the row's pivot entries touches only the free columns.
    for (const auto& [c, v] : entries) {
        const std::size_t r = pivot_of_column_[c];
        if (r == kNoPivot || work_[c] == 0) continue;
        const uint64_t f = work_[c];
        work_[c] = 0;
        const std::vector<uint64_t>& row = pivot_rows_[r];
        check_wall_clock_limit(free_columns_.size());
        for (std::size_t l : free_columns_)
            if (row[l]) work_[l] = F.sub(work_[l], F.mul(f, row[l]));
    }
    std::size_t lead = kNoPivot, lead_pos = 0;
    for (std::size_t k = 0; k < free_columns_.size(); ++k)
        if (work_[free_columns_[k]]) {
            lead = free_columns_[k];
            lead_pos = k;
            break;
        }
    if (lead != kNoPivot) {
        const uint64_t inv = F.inv(work_[lead]);
        std::vector<uint64_t> row(work_.size(), 0);
        // The new row is sparse while few pivots exist, so the other rows are
        // updated at its nonzero places only.
        std::vector<std::size_t> support;
        for (std::size_t l : free_columns_)
            if (work_[l]) {
                row[l] = F.mul(work_[l], inv);
                support.push_back(l);
            }
        for (std::vector<uint64_t>& other : pivot_rows_) {
            const uint64_t f = other[lead];
            if (f == 0) continue;
            check_wall_clock_limit(support.size());
            for (std::size_t l : support) other[l] = F.sub(other[l], F.mul(f, row[l]));
        }
        free_columns_.erase(free_columns_.begin() + static_cast<std::ptrdiff_t>(lead_pos));
        pivot_of_column_[lead] = pivot_rows_.size();
        pivot_rows_.push_back(std::move(row));
    }
    for (const auto& [c, v] : entries) work_[c] = 0;
    for (std::size_t l : free_columns_) work_[l] = 0;
    if (lead != kNoPivot) work_[lead] = 0;
}

std::vector<std::vector<uint64_t>> group_multiplication_table(const PermutationGroup& group) {
    ElementTable table(group);
    const std::size_t n = table.size();
    std::vector<std::vector<uint64_t>> t(n, std::vector<uint64_t>(n));
    for (std::size_t b = 0; b < n; ++b) {
        const std::vector<uint32_t>& column = table.column(b);
        for (std::size_t a = 0; a < n; ++a) t[a][b] = column[a];
    }
    return t;
}

std::size_t cohomology_rank_mod_p(std::vector<std::vector<int64_t>>& M, int64_t p) {
    const ModularRing F = cohomology_field(p);
    if (M.empty() || M[0].empty()) return 0;
    const std::size_t cols = M[0].size();
    std::vector<std::vector<uint64_t>> rows(M.size());
    for (std::size_t i = 0; i < M.size(); ++i) {
        if (M[i].size() != cols)
            throw Error(ErrorCode::kInvalidArgument, "cohomology_rank_mod_p: rows of unequal length");
        rows[i].resize(cols);
        for (std::size_t j = 0; j < cols; ++j) rows[i][j] = F.from_signed(M[i][j]);
    }
    const std::size_t rank = reduced_echelon_mod_p(F, rows).size();
    // The rows past the rank of a reduced form are zero.
    for (std::size_t i = 0; i < M.size(); ++i)
        for (std::size_t j = 0; j < cols; ++j) M[i][j] = i < rank ? static_cast<int64_t>(rows[i][j]) : 0;
    return rank;
}

uint64_t group_cohomology_h1(const PermutationGroup& group, int64_t p) {
    const ModularRing F = cohomology_field(p);
    require_search_order(group_order(group), "group_cohomology_h1");
    ElementTable table(group);
    const std::size_t n = table.size();
    if (n <= 1) return 0;
    const std::size_t m = n - 1;
    const uint64_t minus_one = F.neg(1);
    StreamingEchelon rows(F, m);
    std::vector<std::pair<std::size_t, uint64_t>> entries;
    for (std::size_t h = 1; h < n; ++h) {
        const std::vector<uint32_t>& column = table.column(h);
        for (std::size_t g = 1; g < n; ++g) {
            // f(gh) - f(g) - f(h) = 0; pairs with the identity say nothing.
            entries.clear();
            if (column[g] != 0) entries.emplace_back(column[g] - 1, 1);
            entries.emplace_back(g - 1, minus_one);
            entries.emplace_back(h - 1, minus_one);
            rows.add_row(entries);
        }
    }
    return m - rows.rank();
}

uint64_t group_cohomology_h2(const PermutationGroup& group, int64_t p) {
    const ModularRing F = cohomology_field(p);
    const mpz_class order = group_order(group);
    if (cmp(order, static_cast<unsigned long>(kCohomologyH2MaxOrder)) > 0)
        throw Error(ErrorCode::kResourceLimit, "group_cohomology_h2: the group has " + order.get_str() +
                                                   " elements, more than the limit " +
                                                   std::to_string(kCohomologyH2MaxOrder));
    ElementTable table(group);
    const std::size_t n = table.size();
    if (n <= 1) return 0;
    const std::size_t m = n - 1;
    const uint64_t minus_one = F.neg(1);
    auto cell = [m](std::size_t x, std::size_t y) { return (x - 1) * m + (y - 1); };
    // Normalised 2-cocycles: f(a,b) + f(ab,c) - f(a,bc) - f(b,c) = 0 for a, b,
    // c != 1 (a cochain vanishing on pairs with the identity).
    StreamingEchelon cocycles(F, m * m);
    std::vector<std::pair<std::size_t, uint64_t>> entries;
    for (std::size_t a = 1; a < n; ++a)
        for (std::size_t b = 1; b < n; ++b) {
            const std::size_t ab = table.product(a, b);
            for (std::size_t c = 1; c < n; ++c) {
                const std::size_t bc = table.product(b, c);
                entries.clear();
                entries.emplace_back(cell(a, b), 1);
                if (ab != 0) entries.emplace_back(cell(ab, c), 1);
                if (bc != 0) entries.emplace_back(cell(a, bc), minus_one);
                entries.emplace_back(cell(b, c), minus_one);
                cocycles.add_row(entries);
            }
        }
    // Coboundaries of the cochains φ = [g = E_i]: φ(j) + φ(k) - φ(jk).
    StreamingEchelon coboundaries(F, m * m);
    for (std::size_t i = 1; i < n; ++i) {
        entries.clear();
        for (std::size_t j = 1; j < n; ++j)
            for (std::size_t k = 1; k < n; ++k) {
                if (i == j) entries.emplace_back(cell(j, k), 1);
                if (i == k) entries.emplace_back(cell(j, k), 1);
                if (i == table.product(j, k)) entries.emplace_back(cell(j, k), minus_one);
            }
        coboundaries.add_row(entries);
    }
    return m * m - cocycles.rank() - coboundaries.rank();
}

}  // namespace tovalix
