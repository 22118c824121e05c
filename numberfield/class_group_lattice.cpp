// h', the class group and the regulator from the relations.
#include "numberfield/class_group_lattice.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "matrix/hermite_form.h"
#include "matrix/integer_pivot_elimination.h"
#include "matrix/integer_smith_form.h"
#include "matrix/lattice_reduction_rational.h"
#include "numbertheory/lattice_reduction.h"

namespace tovalix::class_group_detail {

namespace {

// |det| of a square matrix of BigFloats by elimination with partial pivoting.
BigFloat absolute_determinant(std::vector<std::vector<BigFloat>> a, std::size_t precision) {
    const std::size_t r = a.size();
    BigFloat det(1L, precision);
    for (std::size_t c = 0; c < r; ++c) {
        std::size_t best = c;
        for (std::size_t i = c + 1; i < r; ++i) {
            if (abs(a[i][c]) > abs(a[best][c])) best = i;
        }
        if (a[best][c].is_zero()) return BigFloat(0L, precision);
        std::swap(a[best], a[c]);
        for (std::size_t i = c + 1; i < r; ++i) {
            const BigFloat q = a[i][c] / a[c][c];
            for (std::size_t j = c; j < r; ++j) a[i][j] -= q * a[c][j];
        }
        det *= a[c][c];
    }
    return abs(det);
}

mpz_class rational_to_integer(const Rational& q) {
    if (!q.is_integer()) throw Error(ErrorCode::kInternalError, "number_field_class_group: fractional transform");
    return q.numerator();
}

// Kernel entries below this many bits leave the logarithms of the units
// exact to far more digits than the regulator needs; longer ones are
// reduced first.
constexpr std::size_t kShortKernelBits = 32;

}  // namespace

RelationLattice solve_relations(const std::vector<Relation>& rels, std::size_t k, const FieldEmbeddings& E) {
    RelationLattice out;
    const std::size_t m = rels.size();
    const std::size_t rank = E.r1 + E.r2 - 1;
    std::vector<std::vector<mpz_class>> kernel;
    // Most columns go by pivots +-1 at little cost; the Hermite form (whose
    // transform grows fast with the size of the matrix) sees the rest.
    std::vector<std::vector<mpz_class>> exponents;
    exponents.reserve(m);
    for (const auto& r : rels) exponents.push_back(r.exponents);
    UnitPivotElimination S = eliminate_unit_pivots(exponents, k);
    const std::size_t m2 = S.remainder.size(), k2 = S.remaining_columns.size();
    out.hnf_rows = std::move(S.pivot_combinations);
    out.hnf_columns = S.pivot_columns;
    // Rows that the elimination cleared are units at once, with short
    // exponents; only the others go to the Hermite form, whose transform
    // grows fast with its size.
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < m2; ++i) {
        bool zero = true;
        for (const auto& x : S.remainder[i]) zero = zero && x == 0;
        if (zero) {
            kernel.push_back(std::move(S.remainder_combinations[i]));
        } else {
            live.push_back(i);
        }
    }
    const std::size_t m3 = live.size();
    // sum_t c_t (combination of live row t): a product of the relations
    const auto compose = [&](const std::vector<mpz_class>& c) {
        std::vector<mpz_class> row(m);
        for (std::size_t t = 0; t < m3; ++t) {
            if (c[t] == 0) continue;
            const std::vector<mpz_class>& comb = S.remainder_combinations[live[t]];
            for (std::size_t j = 0; j < m; ++j) {
                if (comb[j] != 0) row[j] += c[t] * comb[j];
            }
        }
        return row;
    };
    if (k2 == 0) {
        out.full_rank = true;
        out.h = 1;
    } else {
        if (m3 < k2) return out;
        RationalMatrix A(m3, k2);
        for (std::size_t i = 0; i < m3; ++i) {
            for (std::size_t j = 0; j < k2; ++j) A.at(i, j) = Rational(S.remainder[live[i]][j]);
        }
        const IntegerEchelonResult hnf = integer_echelon_with_transform(A);
        std::size_t nonzero = 0;
        while (nonzero < m3) {
            bool any = false;
            for (std::size_t j = 0; j < k2 && !any; ++j) any = !hnf.H.at(nonzero, j).is_zero();
            if (!any) break;
            ++nonzero;
        }
        if (nonzero < k2) {
            out.hnf_rows.clear();
            out.hnf_columns.clear();
            return out;
        }
        out.full_rank = true;
        std::vector<std::vector<mpz_class>> square(k2, std::vector<mpz_class>(k2));
        for (std::size_t i = 0; i < k2; ++i) {
            for (std::size_t j = 0; j < k2; ++j) square[i][j] = rational_to_integer(hnf.H.at(i, j));
        }
        out.h = 1;
        for (std::size_t i = 0; i < k2; ++i) out.h *= square[i][i];
        out.invariants = smith_normal_form(square);
        std::vector<std::vector<mpz_class>> dense_kernel;
        for (std::size_t i = 0; i < m3; ++i) {
            std::vector<mpz_class> c(m3);
            for (std::size_t t = 0; t < m3; ++t) c[t] = rational_to_integer(hnf.U.at(i, t));
            if (i < k2) {
                out.hnf_rows.push_back(compose(c));
                out.hnf_columns.push_back(S.remaining_columns[i]);
            } else {
                dense_kernel.push_back(std::move(c));
            }
        }
        // The Hermite transform's kernel rows are long: reduced where they
        // are short vectors of m3 entries, before they become products of
        // all the relations.
        std::size_t kernel_bits = 0;
        for (const auto& row : dense_kernel) {
            for (const auto& x : row) kernel_bits = std::max<std::size_t>(kernel_bits, mpz_sizeinbase(x.get_mpz_t(), 2));
        }
        if (kernel_bits > kShortKernelBits) lll_reduce_rows(dense_kernel, nullptr, 990000, lll_pass_limit());
        for (const auto& c : dense_kernel) kernel.push_back(compose(c));
    }
    const std::size_t P = E.precision;
    out.regulator = BigFloat(1L, P);
    if (rank == 0) return out;
    if (kernel.size() < rank) {
        out.full_rank = false;
        return out;
    }
    // Each kernel vector is a unit; they are added one at a time to a basis
    // of the lattice of their logarithms. With t vectors in hand, the rows
    // (2^(P/2) log u_i | W e_i) under LLL put the torsion combinations
    // (logarithm 0, so a real part of rounding size) first and leave a basis
    // of the lattice they span in the other rows. The weight W = 2^(P/3)
    // makes W^2 far exceed the scaled logarithms: the rounding errors in the
    // torsion rows' real parts then cannot drive size reduction to huge
    // combinations, and those rows, of length about W, stay far shorter than
    // the units. Small LLLs of at most rank + 1 rows, one per kernel vector,
    // cost far less than one over the whole kernel.
    BigFloat scale(1L, P);
    mpfr_mul_2ui(scale.get(), scale.get(), P / 2, MPFR_RNDN);
    mpz_class weight = 1;
    weight <<= static_cast<mp_bitcnt_t>(P / 3);
    mpz_class small = 1;
    small <<= static_cast<mp_bitcnt_t>(P / 4);
    for (const auto& kernel_row : kernel) {
        std::vector<BigFloat> logs(rank, BigFloat(0L, P));
        for (std::size_t j = 0; j < m; ++j) {
            if (kernel_row[j] == 0) continue;
            const BigFloat c(Rational(kernel_row[j]), P);
            for (std::size_t t = 0; t < rank; ++t) logs[t] += c * rels[j].logs[t];
        }
        std::vector<std::vector<mpz_class>> exps = out.unit_exponents;
        std::vector<std::vector<BigFloat>> vals = out.unit_logs;
        exps.push_back(kernel_row);
        vals.push_back(std::move(logs));
        const std::size_t t_count = exps.size();
        std::vector<IntegerRow> rows(t_count);
        for (std::size_t i = 0; i < t_count; ++i) {
            for (std::size_t t = 0; t < rank; ++t) {
                mpz_class z;
                mpfr_get_z(z.get_mpz_t(), (vals[i][t] * scale).get(), MPFR_RNDN);
                rows[i].push_back(z);
            }
            for (std::size_t j = 0; j < t_count; ++j) rows[i].push_back(i == j ? weight : mpz_class(0));
        }
        lll_reduce_rows(rows, nullptr, 990000, lll_pass_limit());
        out.unit_exponents.clear();
        out.unit_logs.clear();
        for (const auto& row : rows) {
            bool torsion = true;
            for (std::size_t t = 0; t < rank && torsion; ++t) {
                torsion = mpz_cmpabs(row[t].get_mpz_t(), small.get_mpz_t()) < 0;
            }
            if (torsion) continue;
            std::vector<mpz_class> e(m, 0);
            std::vector<BigFloat> v(rank, BigFloat(0L, P));
            for (std::size_t i = 0; i < t_count; ++i) {
                const mpz_class c = row[rank + i] / weight;
                if (c == 0) continue;
                for (std::size_t j = 0; j < m; ++j) e[j] += c * exps[i][j];
                const BigFloat cf(Rational(c), P);
                for (std::size_t t = 0; t < rank; ++t) v[t] += cf * vals[i][t];
            }
            out.unit_exponents.push_back(std::move(e));
            out.unit_logs.push_back(std::move(v));
        }
        if (out.unit_logs.size() > rank) {
            throw Error(ErrorCode::kInternalError,
                        "number_field_class_group: more independent units than the unit rank (precision lost)");
        }
    }
    if (out.unit_logs.size() != rank) {
        out.full_rank = false;
        out.unit_exponents.clear();
        out.unit_logs.clear();
        return out;
    }
    out.regulator = absolute_determinant(out.unit_logs, P);
    return out;
}

}  // namespace tovalix::class_group_detail
