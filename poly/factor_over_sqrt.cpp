// Factorisation over Q(√d): the quadratic formula for quadratics, Trager's
// norm method for the factors of higher even degree.
#include "poly/factor_over_sqrt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/coefficients.h"
#include "poly/factor_univariate.h"
#include "poly/int_coeffs.h"
#include "poly/poly_arith.h"
#include "poly/poly_predicates.h"

namespace tovalix {

namespace {

// The deadline's weight of one operation on coefficients that can have
// thousands of digits (those of a shifted polynomial and of its norm).
constexpr uint64_t kBigStep = 1024;

// About the bytes of f(x - k√d) (twice: Horner's rule holds two rows) and of
// its norm, for f of degree n: a coefficient of f(x + c) is at most ‖f‖_1
// (1 + |c|)^n, and the norm's 2n + 1 coefficients are sums of products of
// two of them. Denominators of d add half their bits a degree. Read from the
// terms, so that it is weighed before any dense list of f is made.
std::size_t shifted_norm_bytes(const Poly<Rational>& q, long k, const Rational& d) {
    const double n = static_cast<double>(total_degree(q));
    double height = 0;
    for (const PolyTerm<Rational>& t : q.terms) {
        if (t.coefficient.is_zero()) continue;
        height = std::max(height, log2_abs(t.coefficient.numerator()) + log2_abs(t.coefficient.denominator()));
    }
    const double root = d.is_zero() ? 0 : (log2_abs(d.numerator()) - log2_abs(d.denominator())) / 2;
    const double step = std::log2(1 + static_cast<double>(k) * std::exp2(root)) + log2_abs(d.denominator()) / 2;
    const double coefficient_bytes = (height + std::log2(n + 1) + n * step) / 8 + 2 * sizeof(Rational);
    const double bytes = (2 * 2 * (n + 1) + 2 * (2 * n + 1)) * coefficient_bytes;
    return memory_bytes_of_estimate(bytes);
}

// u + v·√d; d is not a rational square, so u + v·√d = 0 only for u = v = 0.
struct Surd {
    Rational u;
    Rational v;
    bool is_zero() const { return u.is_zero() && v.is_zero(); }
};

// RationalCoeffs polynomials, lowest degree first, without trailing zeros.
using RationalCoeffs = std::vector<Rational>;
using SurdDense = std::vector<Surd>;

class QuadraticField {
public:
    explicit QuadraticField(Rational d) : d_(std::move(d)) {}
    const Rational& d() const { return d_; }

    Surd add(const Surd& a, const Surd& b) const { return {a.u + b.u, a.v + b.v}; }
    Surd sub(const Surd& a, const Surd& b) const { return {a.u - b.u, a.v - b.v}; }
    Surd mul(const Surd& a, const Surd& b) const { return {a.u * b.u + d_ * a.v * b.v, a.u * b.v + a.v * b.u}; }
    // (u - v√d) / (u^2 - d v^2): the norm vanishes only at 0 since d is no square.
    Surd inv(const Surd& a) const {
        const Rational n = a.u * a.u - d_ * a.v * a.v;
        return {a.u / n, -(a.v / n)};
    }

    // f(x + c), by Horner's rule on x + c.
    SurdDense shift(const SurdDense& f, const Surd& c) const {
        SurdDense r;
        for (std::size_t k = f.size(); k-- > 0;) {
            SurdDense next(r.size() + 1, Surd{});
            for (std::size_t i = 0; i < r.size(); ++i) {
                check_wall_clock_limit(kBigStep);
                next[i + 1] = add(next[i + 1], r[i]);
                next[i] = add(next[i], mul(c, r[i]));
            }
            next[0] = add(next[0], f[k]);
            r = std::move(next);
        }
        trim(r);
        return r;
    }

    // The monic gcd, by Euclid's algorithm over the field.
    SurdDense gcd(SurdDense a, SurdDense b) const {
        trim(a);
        trim(b);
        while (!b.empty()) {
            a = remainder(std::move(a), b);
            std::swap(a, b);
        }
        if (a.empty()) return a;
        const Surd l = inv(a.back());
        for (Surd& c : a) c = mul(c, l);
        return a;
    }

    // f·conj(f) = A^2 - d·B^2 for f = A + √d·B: a polynomial over Q.
    RationalCoeffs norm(const SurdDense& f) const {
        RationalCoeffs out(f.empty() ? 0 : 2 * f.size() - 1, Rational(0));
        for (std::size_t i = 0; i < f.size(); ++i) {
            for (std::size_t j = 0; j < f.size(); ++j) {
                check_wall_clock_limit(kBigStep);
                out[i + j] = out[i + j] + f[i].u * f[j].u - d_ * f[i].v * f[j].v;
            }
        }
        while (!out.empty() && out.back().is_zero()) out.pop_back();
        return out;
    }

private:
    static void trim(SurdDense& f) {
        while (!f.empty() && f.back().is_zero()) f.pop_back();
    }

    SurdDense remainder(SurdDense a, const SurdDense& b) const {
        const Surd lb = inv(b.back());
        while (a.size() >= b.size()) {
            const Surd q = mul(a.back(), lb);
            const std::size_t offset = a.size() - b.size();
            for (std::size_t i = 0; i < b.size(); ++i) {
                check_wall_clock_limit(kBigStep);
                a[offset + i] = sub(a[offset + i], mul(q, b[i]));
            }
            a.pop_back();  // exactly zero by construction
            trim(a);
        }
        return a;
    }

    Rational d_;
};

uint32_t term_degree(const PolyTerm<Rational>& t) {
    uint32_t e = 0;
    for (std::size_t i = 0; i < t.monomial.count(); ++i) e += t.monomial.data()[i];
    return e;
}

// The coefficients of a polynomial in which one variable at most occurs,
// through the one conversion that weighs and polls every dense list.
RationalCoeffs dense_of(const Poly<Rational>& p) {
    Poly<Rational> u(Rational(0), std::vector<std::string>{"x"});
    u.terms.clear();
    u.terms.reserve(p.terms.size());
    for (const auto& t : p.terms) u.terms.push_back(PolyTerm<Rational>{Monomial{term_degree(t)}, t.coefficient});
    RationalCoeffs out = dense_coefficients(u);
    while (!out.empty() && out.back().is_zero()) out.pop_back();
    return out;
}

// The polynomial with coefficients c in variable `var` over `vars`.
Poly<Rational> poly_of(const RationalCoeffs& c, const std::vector<std::string>& vars, std::size_t var) {
    Poly<Rational> p(Rational(0), vars);
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k].is_zero()) continue;
        Monomial m = Monomial::zeros(vars.size());
        m.set_exponent(var, static_cast<uint32_t>(k));
        p.add_term(std::move(m), c[k]);
    }
    return p;
}

SurdDense surd_dense_of(const RationalCoeffs& c) {
    SurdDense out;
    for (const Rational& v : c) out.push_back({v, Rational(0)});
    return out;
}

bool is_square_free_dense(const RationalCoeffs& n) {
    const std::vector<std::string> vars{"x"};
    return is_square_free(poly_of(n, vars, 0));
}

// The monic factor of q over Q(√d) whose conjugate is its cofactor (up to
// q's leading coefficient), or nothing when q, irreducible over Q, stays
// irreducible over Q(√d).
std::optional<SurdDense> split_by_norm(const QuadraticField& field, const Poly<Rational>& sparse) {
    // The first norm is the largest table of the method: weighed from the
    // terms before the dense list that leads to it.
    require_memory(shifted_norm_bytes(sparse, 1, field.d()), "the norm's coefficients");
    const RationalCoeffs q = dense_of(sparse);
    const SurdDense f = surd_dense_of(q);
    // k = 0 gives the norm q^2; finitely many k give a norm with a repeated factor.
    for (long k = 1;; ++k) {
        check_wall_clock_limit_now();
        require_memory(shifted_norm_bytes(sparse, k, field.d()), "the norm's coefficients");
        const SurdDense shifted = field.shift(f, Surd{Rational(0), Rational(-k)});
        const RationalCoeffs n = field.norm(shifted);
        if (!is_square_free_dense(n)) continue;
        const std::vector<std::string> vars{"x"};
        const std::vector<Poly<Rational>> parts = factor_univariate_impl(poly_of(n, vars, 0));
        const Poly<Rational>* first = nullptr;
        std::size_t count = 0;
        for (const Poly<Rational>& g : parts) {
            if (total_degree(g) == 0) continue;
            if (first == nullptr) first = &g;
            ++count;
        }
        if (count < 2) return std::nullopt;
        const SurdDense h = field.gcd(shifted, surd_dense_of(dense_of(*first)));
        SurdDense back = field.shift(h, Surd{Rational(0), Rational(k)});
        if (2 * (back.size() - 1) != q.size() - 1)
            throw Error(ErrorCode::kInternalError, "factor_over: norm factor of unexpected degree");
        return back;
    }
}

}  // namespace

std::vector<SqrtExtensionFactor> factor_over_sqrt_polynomial(const Poly<Rational>& p, const Rational& d) {
    std::vector<SqrtExtensionFactor> out;
    if (p.is_zero()) return out;
    const std::vector<std::size_t> occurring = occurring_variables(p);
    const std::size_t var = occurring.empty() ? 0 : occurring.front();
    const std::optional<Rational> sqrt_of_d = rational_sqrt(d);
    const bool d_is_square = sqrt_of_d.has_value();
    const Rational root_of_d = sqrt_of_d.value_or(Rational(0));
    const QuadraticField field(d);
    Rational constant = leading_coefficient(p);
    // factor_univariate_impl lists a repeated factor in a row: split it once.
    const Poly<Rational>* previous = nullptr;
    std::optional<SurdDense> previous_split;
    for (const Poly<Rational>& q : factor_univariate_impl(p)) {
        if (total_degree(q) == 0) continue;  // the constant is rebuilt below
        const Rational lc = leading_coefficient(q);
        constant = constant / lc;
        const uint32_t degree = total_degree(q);
        if (degree == 2) {
            const RationalCoeffs c = dense_of(q);
            if (d.is_zero()) throw Error(ErrorCode::kDivisionByZero, "division by zero");
            const Rational D = c[1] * c[1] - Rational(4) * c[2] * c[0];
            if (const std::optional<Rational> root = rational_sqrt(D / d)) {
                const Rational& s = *root;
                // a x^2 + b x + c = a (x - r+)(x - r-), r± = -b/(2a) ± (s/(2a))√d.
                const Rational w = Rational(1) / (Rational(2) * c[2]);
                constant = constant * c[2];
                for (const Rational& sign : {Rational(1), Rational(-1)}) {
                    SqrtExtensionFactor entry;
                    entry.over_extension = true;
                    entry.polynomial = poly_of({c[1] * w, Rational(1)}, p.variables, var);
                    entry.sqrt_polynomial = poly_of({-(sign * s * w)}, p.variables, var);
                    out.push_back(std::move(entry));
                }
                continue;
            }
        } else if (degree >= 4 && degree % 2 == 0 && !d_is_square) {
            if (previous == nullptr || !(*previous == q)) previous_split = split_by_norm(field, q);
            previous = &q;
            if (previous_split) {
                constant = constant * lc;
                RationalCoeffs a, b;
                for (const Surd& s : *previous_split) {
                    a.push_back(s.u);
                    b.push_back(s.v);
                }
                for (const Rational& sign : {Rational(1), Rational(-1)}) {
                    SqrtExtensionFactor entry;
                    entry.over_extension = true;
                    entry.polynomial = poly_of(a, p.variables, var);
                    RationalCoeffs signed_b;
                    for (const Rational& v : b) signed_b.push_back(sign * v);
                    entry.sqrt_polynomial = poly_of(signed_b, p.variables, var);
                    out.push_back(std::move(entry));
                }
                continue;
            }
        }
        SqrtExtensionFactor entry;
        entry.polynomial = q;
        out.push_back(std::move(entry));
    }
    if (!constant.is_one() || out.empty()) {
        SqrtExtensionFactor entry;
        entry.polynomial = Poly<Rational>(constant, p.variables);
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace tovalix
