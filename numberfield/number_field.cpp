/*
 * Implements arithmetic in Q[x]/(f) on power-basis coordinate vectors. Every product goes through
 * reduce, which folds each power a^i with i >= n back down through the monic relation a^n = -(c0 +
 * ... + c(n-1) a^(n-1)). multiplication_columns builds the matrix of multiplication by an element:
 * inv solves a linear system with it, trace sums its diagonal and norm takes its determinant. The
 * discriminant comes from the traces of powers of the generator. require_field_polynomial adds the
 * checks the constructor leaves out: one variable, square-free and irreducible.
 */
#include "numberfield/number_field.h"

#include <utility>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/rational_matrix.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"

namespace tovalix {

NumberField::NumberField(const Poly<Rational>& f) {
    uint32_t d = 0;
    // The degree is the largest total degree over the terms, and each coefficient lands at its
    // exponent in the first variable; the zero polynomial gives c_ = [0] and fails the monic test.
    for (const auto& t : f.terms) d = std::max(d, t.monomial.total_degree());
    c_.assign(static_cast<std::size_t>(d) + 1, Rational());
    for (const auto& t : f.terms) c_[t.monomial.exponent_or_zero(0)] = t.coefficient;
    if (!c_.back().is_one()) {
        throw Error(ErrorCode::kInvalidArgument, "NumberField: defining polynomial must be monic and non-zero");
    }
    n_ = c_.size() - 1;
    // A monic constant is the polynomial 1, which defines no field.
    if (n_ == 0) throw Error(ErrorCode::kInvalidArgument, "NumberField: degree must be ≥ 1");
}

Poly<Rational> NumberField::defining_polynomial(const std::string& name) const {
    Poly<Rational> f;
    f.variables = {name};
    for (std::size_t i = 0; i < c_.size(); ++i) {
        Monomial m = Monomial::zeros(1);
        m.set_exponent(0, static_cast<uint32_t>(i));
        f.add_term(std::move(m), Rational(c_[i]));
    }
    return f;
}

bool NumberField::same_field(const NumberField& other) const noexcept {
    // Compares the defining coefficients exactly, so x^2+1 and x^2+4 count as different fields
    // even though they are isomorphic.
    if (this == &other) return true;
    if (c_.size() != other.c_.size()) return false;
    for (std::size_t i = 0; i < c_.size(); ++i) {
        if (!(c_[i] == other.c_[i])) return false;
    }
    return true;
}

void NumberField::require_length(const FieldCoordinates& v) const {
    if (v.size() != n_) {
        throw Error(ErrorCode::kDimensionMismatch, "NumberField: coordinate vector of length " +
                                                       std::to_string(v.size()) + " for degree " +
                                                       std::to_string(n_));
    }
}

FieldCoordinates NumberField::add(const FieldCoordinates& a, const FieldCoordinates& b) const {
    require_length(a);
    require_length(b);
    FieldCoordinates r(n_);
    for (std::size_t i = 0; i < n_; ++i) r[i] = a[i] + b[i];
    return r;
}

FieldCoordinates NumberField::sub(const FieldCoordinates& a, const FieldCoordinates& b) const {
    require_length(a);
    require_length(b);
    FieldCoordinates r(n_);
    for (std::size_t i = 0; i < n_; ++i) r[i] = a[i] - b[i];
    return r;
}

FieldCoordinates NumberField::scale(const FieldCoordinates& a, const Rational& c) const {
    require_length(a);
    FieldCoordinates r(n_);
    if (c.is_zero()) return r;
    for (std::size_t i = 0; i < n_; ++i) {
        if (!a[i].is_zero()) r[i] = a[i] * c;
    }
    return r;
}

FieldCoordinates NumberField::reduce(FieldCoordinates v) const {
    const std::size_t n = n_;
    // Walks from the top down because reducing a^i writes into indices i-n to i-1, which may still
    // be >= n and get reduced later. Example with f = x^2 + 1: (0, 0, 1) clears a^2 and subtracts
    // 1 at index 0, giving (-1, 0).
    for (std::size_t i = v.size(); i-- > n;) {
        if (v[i].is_zero()) continue;
        const Rational t = v[i];
        v[i] = Rational();
        // t a^i = -t (c0 + ... + c(n-1) a^(n-1)) a^(i-n)
        for (std::size_t j = 0; j < n; ++j) {
            if (!c_[j].is_zero()) v[i - n + j] -= t * c_[j];
        }
    }
    // Drops the zeroed high entries, or pads a short vector with zeros, so the result always has
    // exactly n entries.
    v.resize(n);
    return v;
}

FieldCoordinates NumberField::mul(const FieldCoordinates& a, const FieldCoordinates& b) const {
    require_length(a);
    require_length(b);
    // The schoolbook product of two polynomials of degree n-1 has 2n-1 coefficients; one reduce
    // brings it back to n.
    FieldCoordinates p(2 * n_ - 1);
    for (std::size_t j = 0; j < n_; ++j) {
        if (a[j].is_zero()) continue;
        for (std::size_t i = 0; i < n_; ++i) {
            if (!b[i].is_zero()) p[i + j] += a[j] * b[i];
        }
    }
    return reduce(std::move(p));
}

FieldCoordinates NumberField::one() const {
    FieldCoordinates r(n_);
    r[0] = Rational(1);
    return r;
}

FieldCoordinates NumberField::generator() const {
    // For n = 1, f = x + c0, so the generator is the rational -c0.
    if (n_ == 1) return FieldCoordinates{-c_[0]};
    FieldCoordinates r(n_);
    r[1] = Rational(1);
    return r;
}

FieldCoordinates NumberField::power(const FieldCoordinates& a, uint64_t e) const {
    FieldCoordinates result = one();
    FieldCoordinates base = a;
    require_length(base);
    // Square-and-multiply over the bits of e, lowest first; the squaring after the last bit is
    // skipped, and e = 0 returns one() without any multiplication.
    while (e) {
        if (e & 1) result = mul(result, base);
        e >>= 1;
        if (e) base = mul(base, base);
    }
    return result;
}

FieldCoordinates NumberField::inv(const FieldCoordinates& a) const {
    // Solve a * x = 1 through the multiplication matrix of a: it is singular
    // exactly when a is zero or a zero divisor (f reducible).
    const auto cols = multiplication_columns(a);
    RationalMatrix m(n_, n_ + 1);
    for (std::size_t i = 0; i < n_; ++i) {
        for (std::size_t j = 0; j < n_; ++j) m.at(j, i) = cols[i][j];
    }
    // Column n holds the coordinates of 1, so row reduction solves M x = 1.
    m.at(0, n_) = Rational(1);
    const RrefResult rr = rref(m);
    // An invertible M has its pivots in columns 0 to n-1. A singular M either loses rank or puts a
    // pivot in the augmented column, and both cases are refused.
    if (rr.rank != n_ || rr.pivot_columns.back() != n_ - 1) {
        throw Error(ErrorCode::kDivisionByZero, "NumberField::inv of zero");
    }
    FieldCoordinates x(n_);
    // Each reduced row says that x at its pivot column equals the augmented entry.
    for (std::size_t r = 0; r < n_; ++r) x[rr.pivot_columns[r]] = rr.reduced.at(r, n_);
    return x;
}

std::vector<std::vector<Rational>> NumberField::multiplication_columns(const FieldCoordinates& a) const {
    require_length(a);
    std::vector<std::vector<Rational>> cols;
    cols.reserve(n_);
    FieldCoordinates p = a;
    for (std::size_t i = 0; i < n_; ++i) {
        cols.push_back(p);
        if (i + 1 < n_) {
            // multiply by a: shift up one place and reduce
            FieldCoordinates next(n_ + 1);
            for (std::size_t j = 0; j < n_; ++j) next[j + 1] = p[j];
            p = reduce(std::move(next));
        }
    }
    return cols;
}

Rational NumberField::trace(const FieldCoordinates& a) const {
    const auto cols = multiplication_columns(a);
    Rational t;
    // Coordinate i of a * a^i is diagonal entry i of the multiplication matrix.
    for (std::size_t i = 0; i < n_; ++i) t += cols[i][i];
    return t;
}

Rational NumberField::norm(const FieldCoordinates& a) const {
    const auto cols = multiplication_columns(a);
    RationalMatrix m(n_, n_);
    for (std::size_t i = 0; i < n_; ++i) {
        // Entry m(j, i) is coordinate j of a * a^i, so the determinant is that of multiplication
        // by a.
        for (std::size_t j = 0; j < n_; ++j) m.at(j, i) = cols[i][j];
    }
    return determinant(m);
}

Rational NumberField::discriminant() const {
    // Tr(a^k) for k < 2n - 1, then the Hankel matrix of the power sums.
    std::vector<Rational> traces(2 * n_ - 1);
    FieldCoordinates p = one();
    const FieldCoordinates a = generator();
    for (std::size_t k = 0; k < traces.size(); ++k) {
        traces[k] = trace(p);
        if (k + 1 < traces.size()) p = mul(p, a);
    }
    RationalMatrix d(n_, n_);
    for (std::size_t j = 0; j < n_; ++j) {
        for (std::size_t i = 0; i < n_; ++i) d.at(j, i) = traces[i + j];
    }
    return determinant(d);
}

Poly<Rational> NumberField::minimal_polynomial(const FieldCoordinates& a) const {
    require_length(a);
    std::vector<FieldCoordinates> powers{one()};
    // Stops at the first k where 1, a, ..., a^k have rank k. Rank goes up by at most one per step
    // and cannot exceed n, so this happens at k = n at the latest. Example: a = 0 stops at k = 1
    // with lambda = (0), giving g = x.
    for (std::size_t k = 1; k <= n_; ++k) {
        powers.push_back(mul(powers.back(), a));
        RationalMatrix b(n_, k + 1);
        for (std::size_t c = 0; c <= k; ++c) {
            for (std::size_t r = 0; r < n_; ++r) b.at(r, c) = powers[c][r];
        }
        const RrefResult rr = rref(b);
        if (rr.rank != k) continue;
        std::vector<Rational> lambda(k);
        // The first k powers were independent, so the pivots are columns 0 to k-1 and lambda[j] is
        // the coefficient of a^j in a^k.
        for (std::size_t r = 0; r < k; ++r) lambda[rr.pivot_columns[r]] = rr.reduced.at(r, k);
        Poly<Rational> g;
        g.variables = {"x"};
        Monomial top = Monomial::zeros(1);
        top.set_exponent(0, static_cast<uint32_t>(k));
        g.add_term(std::move(top), Rational(1));
        for (std::size_t j = 0; j < k; ++j) {
            Monomial m = Monomial::zeros(1);
            m.set_exponent(0, static_cast<uint32_t>(j));
            // g = x^k minus the sum of lambda_j x^j.
            g.add_term(std::move(m), -lambda[j]);
        }
        return g;
    }
    throw Error(ErrorCode::kUnsupported, "NumberField::minimal_polynomial failed");
}

bool NumberField::is_algebraic_integer(const FieldCoordinates& a) const {
    const Poly<Rational> g = minimal_polynomial(a);
    for (const auto& t : g.terms) {
        // One fractional coefficient of the monic minimal polynomial is enough to rule out an
        // algebraic integer.
        if (!t.coefficient.is_integer()) return false;
    }
    return true;
}

void require_field_polynomial(const Poly<Rational>& f, const std::string& where) {
    for (const auto& t : f.terms) {
        // Every exponent past index 0 must be zero, so only the first variable may appear.
        for (std::size_t i = 1; i < t.monomial.count(); ++i) {
            if (t.monomial.data()[i] != 0) {
                throw Error(ErrorCode::kInvalidArgument, where + ": the defining polynomial must be in one variable");
            }
        }
    }
    const NumberField K(f);  // monic, degree at least 1
    // A linear f is always irreducible, so degree 1 skips the factor checks.
    if (K.degree() == 1) return;
    if (!is_square_free(f)) {
        throw Error(ErrorCode::kInvalidArgument, where + ": the defining polynomial has a repeated factor");
    }
    std::size_t irreducible = 0;
    // Only factors of positive degree are counted, so constant factors do not make f look
    // reducible.
    for (const auto& g : factor_univariate(f)) irreducible += total_degree(g) > 0;
    if (irreducible > 1) {
        throw Error(ErrorCode::kInvalidArgument, where + ": the defining polynomial is reducible over Q");
    }
}

}  // namespace tovalix
