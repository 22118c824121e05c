// Arithmetic in Q(ζn).
#include "numberfield/cyclotomic.h"

#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {

// Exactly φ(n) coefficients are required, one per power-basis element.
CyclotomicNumber::CyclotomicNumber(std::uint64_t n, std::vector<Rational> coefficients)
    : n_(n), coefficients_(std::move(coefficients)) {
    if (n == 0) throw Error(ErrorCode::kInvalidArgument, "CyclotomicNumber: the order n must be at least 1");
    if (coefficients_.size() != euler_phi(n))
        throw Error(ErrorCode::kDimensionMismatch, "CyclotomicNumber: coefficient count != φ(n)");
}

CyclotomicNumber CyclotomicNumber::zero(std::uint64_t n) {
    return CyclotomicNumber(n, std::vector<Rational>(euler_phi(n)));
}

CyclotomicNumber CyclotomicNumber::one(std::uint64_t n) {
    std::vector<Rational> c(euler_phi(n));
    if (!c.empty()) c[0] = Rational(1);
    return CyclotomicNumber(n, std::move(c));
}

// [0, 1] reduced: for n = 1 or 2, where Φ has degree 1, ζ folds to 1 or -1; otherwise it stays ζ.
CyclotomicNumber CyclotomicNumber::zeta(std::uint64_t n) {
    std::vector<Rational> c(2);
    c[1] = Rational(1);
    return reduced(n, std::move(c));
}

bool CyclotomicNumber::is_zero() const {
    for (const Rational& c : coefficients_)
        if (!c.is_zero()) return false;
    return true;
}

// Φn is read lowest coefficient first with leading coefficient 1, and s = φ(n). Each ζ^top with
// top ≥ s is replaced by -Σ Φ_j ζ^(top - s + j), going downward so folded terms are folded again.
// E.g. n = 4, Φ = x² + 1: c = (0, 0, 1) becomes (-1, 0), that is ζ² = -1. A shorter c is padded
// with zeros by the final resize.
CyclotomicNumber CyclotomicNumber::reduced(std::uint64_t n, std::vector<Rational> c) {
    if (n == 0) throw Error(ErrorCode::kInvalidArgument, "CyclotomicNumber: the order n must be at least 1");
    const std::vector<mpz_class> phi = cyclotomic_polynomial(n);
    const std::size_t s = phi.size() - 1;
    // ζ^top = -Σ_{j<s} Φ_j ζ^(top-s+j), from the top down.
    for (std::size_t top = c.size(); top-- > s;) {
        const Rational lead = c[top];
        if (lead.is_zero()) continue;
        c[top] = Rational(0);
        for (std::size_t j = 0; j < s; ++j)
            if (phi[j] != 0) c[top - s + j] = c[top - s + j] - lead * Rational(phi[j]);
    }
    c.resize(s);
    return CyclotomicNumber(n, std::move(c));
}

CyclotomicNumber operator+(const CyclotomicNumber& a, const CyclotomicNumber& b) {
    if (a.n_ != b.n_) throw Error(ErrorCode::kDimensionMismatch, "cyclotomic addition order mismatch");
    std::vector<Rational> c(a.coefficients_.size());
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = a.coefficients_[i] + b.coefficients_[i];
    return CyclotomicNumber(a.n_, std::move(c));
}

CyclotomicNumber operator-(const CyclotomicNumber& a, const CyclotomicNumber& b) {
    if (a.n_ != b.n_) throw Error(ErrorCode::kDimensionMismatch, "cyclotomic subtraction order mismatch");
    std::vector<Rational> c(a.coefficients_.size());
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = a.coefficients_[i] - b.coefficients_[i];
    return CyclotomicNumber(a.n_, std::move(c));
}

CyclotomicNumber operator*(const CyclotomicNumber& a, const CyclotomicNumber& b) {
    if (a.n_ != b.n_) throw Error(ErrorCode::kDimensionMismatch, "cyclotomic multiplication order mismatch");
    const std::size_t s = a.coefficients_.size();
    // The full product has 2s - 1 coefficients before it is reduced modulo Φn.
    std::vector<Rational> c(2 * s - 1);
    for (std::size_t i = 0; i < s; ++i) {
        if (a.coefficients_[i].is_zero()) continue;
        for (std::size_t j = 0; j < s; ++j) c[i + j] = c[i + j] + a.coefficients_[i] * b.coefficients_[j];
    }
    return CyclotomicNumber::reduced(a.n_, std::move(c));
}

bool operator==(const CyclotomicNumber& a, const CyclotomicNumber& b) {
    // Equal only with the same order and identical coefficient vectors.
    return a.n_ == b.n_ && a.coefficients_ == b.coefficients_;
}

CyclotomicNumber CyclotomicNumber::scale(const CyclotomicNumber& x, const Rational& r) {
    std::vector<Rational> c(x.coefficients_.size());
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = x.coefficients_[i] * r;
    return CyclotomicNumber(x.n_, std::move(c));
}

CyclotomicNumber CyclotomicNumber::pow(const CyclotomicNumber& x, std::uint64_t e) {
    // Square and multiply; e = 0 gives one of the same order.
    CyclotomicNumber result = one(x.n_), base = x;
    while (e > 0) {
        if (e & 1) result = result * base;
        e >>= 1;
        if (e > 0) base = base * base;
    }
    return result;
}

CyclotomicNumber CyclotomicNumber::conjugate(const CyclotomicNumber& x) {
    // ζ^i -> ζ^(n-i) (ζ^0 stays), then one reduction.
    std::vector<Rational> c(x.n_ == 1 ? 1 : x.n_);
    for (std::size_t i = 0; i < x.coefficients_.size(); ++i) {
        if (x.coefficients_[i].is_zero()) continue;
        const std::size_t j = i == 0 ? 0 : x.n_ - i;
        c[j] = c[j] + x.coefficients_[i];
    }
    return reduced(x.n_, std::move(c));
}

std::string CyclotomicNumber::to_string(const CyclotomicNumber& x) {
    std::string out;
    for (std::size_t i = 0; i < x.coefficients_.size(); ++i) {
        if (x.coefficients_[i].is_zero()) continue;
        if (!out.empty()) out += " + ";
        out += x.coefficients_[i].to_string();
        // The constant term prints as its coefficient alone.
        if (i == 1) out += "·ζ";
        if (i >= 2) out += "·ζ^" + std::to_string(i);
    }
    return out.empty() ? "0" : out;
}

}  // namespace tovalix
