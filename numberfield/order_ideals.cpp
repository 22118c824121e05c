/*
 * Represents an order by a matrix whose columns are its basis elements in field coordinates, and
 * keeps its inverse to turn field elements into order coordinates. Ideals are built from integer
 * generator vectors in those coordinates. hermite_normal_form cuts the generators down to n rows,
 * and ideal_basis_from_generators maps each row back to a field element. Principal, product and
 * two-element ideals differ only in which products they feed in as generators. Membership, norm
 * and valuation first re-express an ideal basis in order coordinates; each function builds its own
 * OrderBasis from the order's basis list.
 */
#include "numberfield/order_ideals.h"

#include <cstdlib>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/hermite_form.h"
#include "matrix/inverse.h"

namespace tovalix {

OrderBasis::OrderBasis(const BasisList& basis) : n_(basis.size()) {
    matrix_ = RationalMatrix(n_, n_);
    for (std::size_t j = 0; j < n_; ++j) {
        if (basis[j].size() != n_) {
            throw Error(ErrorCode::kDimensionMismatch, "order basis: element of length " +
                                                           std::to_string(basis[j].size()) + " in a basis of " +
                                                           std::to_string(n_) + " elements");
        }
        // Column j holds basis[j], so matrix_ times order coordinates gives field coordinates, and
        // inverse_ reverses that.
        for (std::size_t i = 0; i < n_; ++i) matrix_.at(i, j) = basis[j][i];
    }
    inverse_ = tovalix::inverse(matrix_);
}

std::vector<Rational> OrderBasis::coordinates(const FieldCoordinates& v) const {
    if (v.size() != n_) {
        throw Error(ErrorCode::kDimensionMismatch, "order basis: coordinate vector of length " +
                                                       std::to_string(v.size()) + " for degree " +
                                                       std::to_string(n_));
    }
    std::vector<Rational> c(n_);
    for (std::size_t i = 0; i < n_; ++i) {
        for (std::size_t j = 0; j < n_; ++j) {
            // c = inverse_ * v; zero entries of v are skipped to avoid rational products.
            if (!v[j].is_zero()) c[i] += inverse_.at(i, j) * v[j];
        }
    }
    return c;
}

FieldCoordinates OrderBasis::element(const std::vector<mpz_class>& c) const {
    FieldCoordinates v(n_);
    for (std::size_t k = 0; k < n_; ++k) {
        if (sgn(c[k]) == 0) continue;
        const Rational ck(c[k]);
        for (std::size_t j = 0; j < n_; ++j) {
            // v = matrix_ * c, skipping zero coefficients and zero matrix entries.
            if (!matrix_.at(j, k).is_zero()) v[j] += matrix_.at(j, k) * ck;
        }
    }
    return v;
}

std::vector<mpz_class> order_coordinates(const OrderBasis& order, const FieldCoordinates& v) {
    const std::vector<Rational> c = order.coordinates(v);
    std::vector<mpz_class> r(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        // Throws when v lies outside the lattice spanned by the order basis, e.g. half of a basis
        // element, whose coordinate is 1/2.
        if (!c[i].is_integer()) throw Error(ErrorCode::kInvalidArgument, "ideal generator not integral");
        r[i] = c[i].numerator();
    }
    return r;
}

std::vector<std::vector<mpz_class>> hermite_normal_form(const std::vector<std::vector<mpz_class>>& generators,
                                                        std::size_t n) {
    // Fewer than n generators cannot span a rank-n lattice. An empty result signals failure to the
    // caller, as do a failed echelon and a zero diagonal entry.
    if (n == 0 || generators.size() < n) return {};
    RationalMatrix a(generators.size(), n);
    for (std::size_t g = 0; g < generators.size(); ++g) {
        if (generators[g].size() != n) {
            throw Error(ErrorCode::kDimensionMismatch, "hermite_normal_form: generator of length " +
                                                           std::to_string(generators[g].size()) + " for rank " +
                                                           std::to_string(n));
        }
        for (std::size_t c = 0; c < n; ++c) a.at(g, c) = Rational(generators[g][c]);
    }
    const IntegerEchelonResult e = integer_echelon_with_transform(a);
    if (!e.ok) return {};
    // full rank: the pivots sit on the diagonal of the first n rows
    std::vector<std::vector<mpz_class>> h(n, std::vector<mpz_class>(n));
    for (std::size_t i = 0; i < n; ++i) {
        if (e.H.at(i, i).is_zero()) return {};
        for (std::size_t c = 0; c < n; ++c) h[i][c] = e.H.at(i, c).numerator();
    }
    return h;
}

BasisList ideal_basis_from_generators(const OrderBasis& order, const std::vector<std::vector<mpz_class>>& generators) {
    const auto h = hermite_normal_form(generators, order.size());
    // Generators that do not span full rank, such as those of the zero ideal, end here.
    if (h.empty()) throw Error(ErrorCode::kInvalidArgument, "ideal HNF failed");
    BasisList basis;
    basis.reserve(h.size());
    for (const auto& row : h) basis.push_back(order.element(row));
    return basis;
}

BasisList principal_ideal(const NumberField& K, const FieldCoordinates& a, const BasisList& order) {
    const OrderBasis O(order);
    std::vector<std::vector<mpz_class>> gens;
    // The products a*w over the order basis span a·O as a lattice; order_coordinates throws if a*w
    // leaves the order.
    for (const auto& w : order) gens.push_back(order_coordinates(O, K.mul(a, w)));
    return ideal_basis_from_generators(O, gens);
}

BasisList ideal_product(const NumberField& K, const BasisList& A, const BasisList& B, const BasisList& order) {
    const OrderBasis O(order);
    std::vector<std::vector<mpz_class>> gens;
    for (const auto& a : A) {
        // Every pairwise product is a generator, e.g. two rank-3 bases give 9 rows for the HNF.
        for (const auto& b : B) gens.push_back(order_coordinates(O, K.mul(a, b)));
    }
    return ideal_basis_from_generators(O, gens);
}

BasisList two_element_ideal(const NumberField& K, const BasisList& order, const mpz_class& p,
                            const FieldCoordinates& beta) {
    const OrderBasis O(order);
    std::vector<std::vector<mpz_class>> gens;
    // Each row has p at position i, so pO lies in the lattice and the HNF always gets at least n
    // generators.
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::vector<mpz_class> e(order.size());
        e[i] = p;
        gens.push_back(std::move(e));
    }
    for (const auto& w : order) gens.push_back(order_coordinates(O, K.mul(beta, w)));
    return ideal_basis_from_generators(O, gens);
}

namespace {

// Column i holds the order coordinates of ideal[i]; throws unless the ideal has exactly n
// elements.
RationalMatrix ideal_matrix_in_order(const OrderBasis& O, const BasisList& ideal) {
    const std::size_t n = O.size();
    if (ideal.size() != n) {
        throw Error(ErrorCode::kDimensionMismatch, "ideal of " + std::to_string(ideal.size()) +
                                                       " elements in an order of rank " + std::to_string(n));
    }
    RationalMatrix b(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = order_coordinates(O, ideal[i]);
        for (std::size_t t = 0; t < n; ++t) b.at(t, i) = Rational(c[t]);
    }
    return b;
}

}  // namespace

bool ideal_contains(const BasisList& ideal, const FieldCoordinates& x, const BasisList& order) {
    const OrderBasis O(order);
    const auto c = order_coordinates(O, x);
    // x lies in the ideal exactly when the solution y of B y = c is integral, with B holding the
    // ideal basis as columns; x outside the order throws in order_coordinates.
    const RationalMatrix binv = inverse(ideal_matrix_in_order(O, ideal));
    const std::size_t n = O.size();
    for (std::size_t t = 0; t < n; ++t) {
        Rational y;
        for (std::size_t j = 0; j < n; ++j) {
            if (sgn(c[j]) != 0) y += binv.at(t, j) * Rational(c[j]);
        }
        if (!y.is_integer()) return false;
    }
    return true;
}

mpz_class ideal_norm(const BasisList& ideal, const BasisList& order) {
    const OrderBasis O(order);
    const Rational d = determinant(ideal_matrix_in_order(O, ideal));
    // The absolute determinant is the index of the ideal lattice in the order, e.g. 2O in a rank-2
    // order has B = 2I and norm 4.
    return abs(d.numerator());
}

uint32_t ideal_valuation(const NumberField& K, const BasisList& prime, const FieldCoordinates& x,
                         const BasisList& order) {
    BasisList cur = prime;
    uint32_t count = 0;
    // Returns the largest k with x in prime^k, testing prime, prime^2, … and stopping at 200; x =
    // 0 lies in every power and gives 200.
    while (count < 200 && ideal_contains(cur, x, order)) {
        ++count;
        cur = ideal_product(K, cur, prime, order);
    }
    return count;
}

mpz_class basis_discriminant(const NumberField& K, const BasisList& b) {
    const std::size_t m = b.size();
    RationalMatrix t(m, m);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = i; j < m; ++j) {
            // The trace form is symmetric, so only j >= i is computed and mirrored.
            t.at(i, j) = K.trace(K.mul(b[i], b[j]));
            t.at(j, i) = t.at(i, j);
        }
    }
    // An empty basis gets 1, the determinant of an empty matrix.
    if (m == 0) return 1;
    return determinant(t).numerator();
}

BasisList power_basis(const NumberField& K) {
    BasisList b;
    // One unit coordinate vector per degree position.
    for (std::size_t i = 0; i < K.degree(); ++i) {
        FieldCoordinates e(K.degree());
        e[i] = Rational(1);
        b.push_back(std::move(e));
    }
    return b;
}

}  // namespace tovalix
