/*
 * Carries out arithmetic in an order reduced modulo p, together with linear algebra over GF(p).
 * multiplication_table turns a basis into integer structure constants. order_mul_mod_p and
 * order_pow_mod_p then work from the table alone, without the field. kernel_mod_p finds null
 * spaces by Gauss-Jordan elimination, and SubspaceModP grows a reduced echelon basis one vector at
 * a time. Residues are brought into [0, p) by floor remainder, so negative intermediate values
 * come out nonnegative.
 */
#include "numberfield/order_mod_p.h"

#include <utility>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

// The table is n by n by n with n the number of elements, while c has the basis's rank entries, so
// the two counts must match.
MultiplicationTable multiplication_table(const NumberField& K, const OrderBasis& basis, const BasisList& elements) {
    const std::size_t n = elements.size();
    MultiplicationTable T(n, std::vector<std::vector<mpz_class>>(n));
    for (std::size_t i = 0; i < n; ++i) {
        // Multiplication is commutative, so each product is computed once for j >= i and stored at
        // both T[i][j] and T[j][i].
        for (std::size_t j = i; j < n; ++j) {
            const std::vector<Rational> c = basis.coordinates(K.mul(elements[i], elements[j]));
            std::vector<mpz_class> z(n);
            for (std::size_t k = 0; k < n; ++k) {
                if (!c[k].is_integer()) {
                    throw Error(ErrorCode::kInvalidArgument, "maximal_order: non-integral multiplication table");
                }
                z[k] = c[k].numerator();
            }
            T[i][j] = z;
            T[j][i] = std::move(z);
        }
    }
    return T;
}

namespace {

void reduce_residue(mpz_class& x, const mpz_class& p) {
    // Floor remainder keeps results in [0, p) for negative x too, e.g. -3 mod 5 gives 2.
    mpz_fdiv_r(x.get_mpz_t(), x.get_mpz_t(), p.get_mpz_t());
}

}  // namespace

ResidueVector order_mul_mod_p(const ResidueVector& x, const ResidueVector& y, const MultiplicationTable& T,
                              const mpz_class& p) {
    const std::size_t n = x.size();
    ResidueVector z(n);
    mpz_class c;
    for (std::size_t i = 0; i < n; ++i) {
        if (sgn(x[i]) == 0) continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (sgn(y[j]) == 0) continue;
            c = x[i] * y[j];
            const std::vector<mpz_class>& t = T[i][j];
            for (std::size_t k = 0; k < n; ++k) {
                // z accumulates x_i y_j T[i][j][k] unreduced; reducing once at the end gives the
                // same residues with fewer divisions.
                if (sgn(t[k]) != 0) mpz_addmul(z[k].get_mpz_t(), t[k].get_mpz_t(), c.get_mpz_t());
            }
        }
    }
    for (auto& v : z) reduce_residue(v, p);
    return z;
}

ResidueVector order_pow_mod_p(const ResidueVector& x, const mpz_class& e, const ResidueVector& one,
                              const MultiplicationTable& T, const mpz_class& p) {
    ResidueVector r = one;
    ResidueVector b = x;
    const std::size_t bits = mpz_sizeinbase(e.get_mpz_t(), 2);
    if (sgn(e) == 0) return r;
    // Binary powering from the low bit. For e = 5 (binary 101): i = 0 gives r = x and b = x^2; i =
    // 1 gives b = x^4; i = 2 gives r = x^5.
    for (std::size_t i = 0; i < bits; ++i) {
        if (mpz_tstbit(e.get_mpz_t(), i)) r = order_mul_mod_p(r, b, T, p);
        // The last squaring would be unused, so it is skipped.
        if (i + 1 < bits) b = order_mul_mod_p(b, b, T, p);
    }
    return r;
}

std::vector<ResidueVector> kernel_mod_p(std::vector<ResidueVector> rows, const mpz_class& p) {
    const std::size_t r = rows.size();
    const std::size_t s = r ? rows[0].size() : 0;
    if (r == 0 || s == 0) return {};
    for (auto& row : rows) {
        if (row.size() != s) throw Error(ErrorCode::kDimensionMismatch, "kernel_mod_p: rows of different lengths");
        for (auto& v : row) reduce_residue(v, p);
    }
    std::vector<std::size_t> pivot_of_row;
    std::vector<bool> is_pivot(s, false);
    std::size_t i = 0;
    mpz_class inv, e;
    // Row i takes the first nonzero entry of column j among rows i..r-1, is scaled to 1, and
    // column j is cleared in every other row, which leaves the rows in reduced echelon form.
    for (std::size_t j = 0; j < s && i < r; ++j) {
        std::size_t k = i;
        while (k < r && sgn(rows[k][j]) == 0) ++k;
        if (k == r) continue;
        std::swap(rows[k], rows[i]);
        // mpz_invert fails only when the pivot shares a factor with p.
        if (!mpz_invert(inv.get_mpz_t(), rows[i][j].get_mpz_t(), p.get_mpz_t())) {
            throw Error(ErrorCode::kDomainError, "kernel_mod_p: the modulus is not a prime");
        }
        for (auto& v : rows[i]) {
            v *= inv;
            reduce_residue(v, p);
        }
        for (std::size_t m = 0; m < r; ++m) {
            if (m == i || sgn(rows[m][j]) == 0) continue;
            e = rows[m][j];
            for (std::size_t f = 0; f < s; ++f) {
                if (sgn(rows[i][f]) == 0) continue;
                mpz_submul(rows[m][f].get_mpz_t(), e.get_mpz_t(), rows[i][f].get_mpz_t());
                reduce_residue(rows[m][f], p);
            }
        }
        // pivot_of_row[t] is the pivot column of row t.
        pivot_of_row.push_back(j);
        is_pivot[j] = true;
        ++i;
    }
    std::vector<ResidueVector> kernel;
    for (std::size_t j = 0; j < s; ++j) {
        if (is_pivot[j]) continue;
        ResidueVector v(s);
        v[j] = 1;
        for (std::size_t t = 0; t < pivot_of_row.size(); ++t) {
            // Row t reads x_pivot + sum over free f of rows[t][f] x_f = 0. With x_j = 1 and the
            // other free columns 0, this gives -rows[t][j]; e.g. p = 5 and the row [1, 2, 3] give
            // (3, 1, 0) and (2, 0, 1).
            v[pivot_of_row[t]] = -rows[t][j];
            reduce_residue(v[pivot_of_row[t]], p);
        }
        kernel.push_back(std::move(v));
    }
    return kernel;
}

ResidueVector SubspaceModP::reduce(ResidueVector v) const {
    for (auto& x : v) reduce_residue(x, p_);
    for (std::size_t t = 0; t < rows_.size(); ++t) {
        // c is a copy because v at this pivot becomes zero inside the loop. One pass suffices
        // because each basis row is zero at the other rows' pivots.
        const mpz_class c = v[pivots_[t]];
        if (sgn(c) == 0) continue;
        for (std::size_t f = 0; f < n_; ++f) {
            if (sgn(rows_[t][f]) == 0) continue;
            mpz_submul(v[f].get_mpz_t(), c.get_mpz_t(), rows_[t][f].get_mpz_t());
            reduce_residue(v[f], p_);
        }
    }
    return v;
}

bool SubspaceModP::contains(const ResidueVector& v) const {
    // A vector is a member exactly when nothing survives the reduction.
    for (const auto& x : reduce(v)) {
        if (sgn(x) != 0) return false;
    }
    return true;
}

bool SubspaceModP::add(const ResidueVector& v) {
    ResidueVector w = reduce(v);
    std::size_t piv = 0;
    while (piv < n_ && sgn(w[piv]) == 0) ++piv;
    // The first nonzero entry of the reduced vector becomes the new pivot; it is at none of the
    // existing pivots, since reduce zeroed those.
    if (piv == n_) return false;
    mpz_class inv;
    mpz_invert(inv.get_mpz_t(), w[piv].get_mpz_t(), p_.get_mpz_t());
    for (auto& x : w) {
        x *= inv;
        reduce_residue(x, p_);
    }
    // keep the basis reduced: clear the new pivot from the other rows
    for (auto& row : rows_) {
        // This is a copy because row[piv] changes in the loop. Since w is zero at the old pivots,
        // every existing row keeps its leading 1.
        const mpz_class c = row[piv];
        if (sgn(c) == 0) continue;
        for (std::size_t f = 0; f < n_; ++f) {
            if (sgn(w[f]) == 0) continue;
            mpz_submul(row[f].get_mpz_t(), c.get_mpz_t(), w[f].get_mpz_t());
            reduce_residue(row[f], p_);
        }
    }
    // rows_ is in insertion order, not sorted by pivot column; pivots_ stays parallel to it.
    rows_.push_back(std::move(w));
    pivots_.push_back(piv);
    return true;
}

}  // namespace tovalix
