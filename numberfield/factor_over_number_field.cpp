/*
 * Factors univariate polynomials over a number field K on dense coefficient vectors. A sparse Poly
 * is made dense and monic, then split by Yun's square-free decomposition. Each square-free part is
 * factored by shifting x by s·α until its norm over Q is square-free, factoring that norm over Q,
 * and taking the gcd with each rational factor back in K[x]. The Taylor shift and the Euclidean
 * gcd are exported on the same dense helpers. Every factor returned is monic.
 */
#include "numberfield/factor_over_number_field.h"

#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/resultant.h"

namespace tovalix {

namespace {

// Dense coefficients over K, lowest degree first, no trailing zeros.
using DenseK = std::vector<NumberFieldElement>;

void trim_dense(DenseK& a) {
    while (!a.empty() && a.back().is_zero()) a.pop_back();
}

// Terms with the same power of the first variable are summed; a nonzero exponent in any other
// variable throws.
DenseK to_dense(const Poly<NumberFieldElement>& p, const NumberFieldPtr& K) {
    DenseK d;
    for (const auto& t : p.terms) {
        for (std::size_t i = 1; i < t.monomial.count(); ++i) {
            if (t.monomial.data()[i] != 0) {
                throw Error(ErrorCode::kInvalidArgument, "factor over a number field: polynomial in more than one variable");
            }
        }
        const std::size_t e = t.monomial.exponent_or_zero(0);
        if (d.size() <= e) d.resize(e + 1, NumberFieldElement(K));
        d[e] = d[e] + t.coefficient;
    }
    trim_dense(d);
    return d;
}

// With no variable names the result is named x; each monomial keeps every variable, with the
// exponent only in the first.
Poly<NumberFieldElement> from_dense(const DenseK& d, const std::vector<std::string>& vars, const NumberFieldPtr& K) {
    Poly<NumberFieldElement> p;
    p.variables = vars.empty() ? std::vector<std::string>{"x"} : vars;
    p.ring = K;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (d[i].is_zero()) continue;
        Monomial m = Monomial::zeros(p.variables.size());
        m.set_exponent(0, static_cast<uint32_t>(i));
        p.terms.push_back(PolyTerm<NumberFieldElement>{std::move(m), d[i]});
    }
    return p;
}

// Long division from the top coefficient down; the subtraction clears rem[k] itself, and q or r
// may be null when not wanted. An empty (zero) b throws.
void divmod_dense(const DenseK& a, const DenseK& b, DenseK* q, DenseK* r, const NumberFieldPtr& K) {
    if (b.empty()) throw Error(ErrorCode::kDivisionByZero, "division by the zero polynomial over a number field");
    DenseK rem = a;
    DenseK quo(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, NumberFieldElement(K));
    const NumberFieldElement lead_inv = b.back().inv();
    const std::size_t db = b.size() - 1;
    for (std::size_t k = rem.size(); k-- > db;) {
        if (rem[k].is_zero()) continue;
        const NumberFieldElement c = rem[k] * lead_inv;
        quo[k - db] = c;
        for (std::size_t j = 0; j <= db; ++j) rem[k - db + j] = rem[k - db + j] - c * b[j];
    }
    trim_dense(rem);
    trim_dense(quo);
    if (q) *q = std::move(quo);
    if (r) *r = std::move(rem);
}

DenseK monic_dense(DenseK a) {
    if (a.empty() || a.back().is_one()) return a;
    const NumberFieldElement inv = a.back().inv();
    for (auto& c : a) c = c * inv;
    return a;
}

// Each remainder is made monic, so the result is the monic gcd; gcd(a, 0) is a made monic, and
// gcd(0, 0) is empty.
DenseK gcd_dense(DenseK a, DenseK b, const NumberFieldPtr& K) {
    while (!b.empty()) {
        check_wall_clock_limit();
        DenseK r;
        divmod_dense(a, b, nullptr, &r, K);
        a = std::move(b);
        b = monic_dense(std::move(r));
    }
    return monic_dense(std::move(a));
}

DenseK derivative_dense(const DenseK& a, const NumberFieldPtr& K) {
    DenseK d;
    for (std::size_t i = 1; i < a.size(); ++i) d.push_back(a[i] * NumberFieldElement(Rational(i), K));
    trim_dense(d);
    return d;
}

DenseK mul_dense(const DenseK& a, const DenseK& b, const NumberFieldPtr& K) {
    if (a.empty() || b.empty()) return {};
    DenseK r(a.size() + b.size() - 1, NumberFieldElement(K));
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].is_zero()) continue;
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] = r[i + j] + a[i] * b[j];
    }
    trim_dense(r);
    return r;
}

// a(x + c) by Horner's rule on the shifted variable.
DenseK shift_dense(const DenseK& a, const NumberFieldElement& c, const NumberFieldPtr& K) {
    DenseK r;
    const DenseK linear{c, NumberFieldElement(Rational(1), K)};
    for (std::size_t i = a.size(); i-- > 0;) {
        // Horner: r becomes r·(x + c) + a_i. E.g. a = a0 + a1 x: r becomes a1, then a1(x + c) +
        // a0.
        r = mul_dense(r, linear, K);
        if (r.empty()) r.push_back(NumberFieldElement(K));
        r[0] = r[0] + a[i];
        trim_dense(r);
    }
    return r;
}

// N(x) = res_t(a(x, t), f(t)) in Q[x]: a's coefficients written as
// polynomials in t.
Poly<Rational> norm_dense(const DenseK& a, const NumberField& K) {
    // Each coefficient of a becomes a polynomial in t through its coordinates, so B(x, t) is
    // bivariate, and the resultant against the defining polynomial in t eliminates t.
    Poly<Rational> B;
    B.variables = {"x", "t"};
    for (std::size_t d = 0; d < a.size(); ++d) {
        const auto& c = a[d].coefficients();
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i].is_zero()) continue;
            Monomial m = Monomial::zeros(2);
            m.set_exponent(0, static_cast<uint32_t>(d));
            m.set_exponent(1, static_cast<uint32_t>(i));
            B.add_term(std::move(m), Rational(c[i]));
        }
    }
    const Poly<Rational> m = K.defining_polynomial("t");
    return change_variables(resultant_sylvester(B, m, "t"), std::vector<std::string>{"x"});
}

// The irreducible factors of a monic square-free a over K.
std::vector<DenseK> factor_square_free_dense(const DenseK& a, const NumberFieldPtr& K) {
    // Degree 0 or 1 is already irreducible.
    if (a.size() <= 2) return {a};
    const NumberFieldElement alpha(K->generator(), K);
    // The norm of a(x - s a) is square-free for all but finitely many s.
    const std::size_t limit = 4 * a.size() * K->degree() + 8;
    for (std::size_t attempt = 0; attempt < limit; ++attempt) {
        // s runs 0, 1, -1, 2, -2, ... for up to limit attempts.
        const long s = attempt == 0 ? 0 : (attempt % 2 ? static_cast<long>((attempt + 1) / 2)
                                                        : -static_cast<long>(attempt / 2));
        const NumberFieldElement shift = alpha * NumberFieldElement(Rational(s), K);
        const DenseK shifted = shift_dense(a, -shift, K);  // a(x - s a)
        const Poly<Rational> N = norm_dense(shifted, *K);
        if (!is_square_free(N)) continue;
        std::vector<DenseK> out;
        // Each nonconstant irreducible factor g of N over Q gives, as gcd(shifted, g) in K[x], one
        // factor of the shifted polynomial; gcds of degree 0 are dropped.
        for (const auto& g : factor_univariate(N)) {
            if (total_degree(g) == 0) continue;
            const DenseK gk = to_dense(poly_over_field(g, K), K);
            DenseK h = gcd_dense(shifted, gk, K);
            if (h.size() < 2) continue;
            out.push_back(monic_dense(shift_dense(h, shift, K)));  // back: h(x + s a)
        }
        return out;
    }
    throw Error(ErrorCode::kInternalError, "factor over a number field: no shift makes the norm square-free");
}

}  // namespace

Poly<NumberFieldElement> taylor_shift(const Poly<NumberFieldElement>& P, const NumberFieldElement& c) {
    // Zero is returned as it is, before field_of is called.
    if (P.is_zero()) return P;
    const NumberFieldPtr K = field_of(P);
    return from_dense(shift_dense(to_dense(P, K), c, K), P.variables, K);
}

Poly<NumberFieldElement> univariate_gcd_euclidean(Poly<NumberFieldElement> a, Poly<NumberFieldElement> b) {
    // When both are zero, a, the zero polynomial, is returned.
    if (a.is_zero() && b.is_zero()) return a;
    const NumberFieldPtr K = field_of(a.is_zero() ? b : a);
    const auto& vars = a.variables.empty() ? b.variables : a.variables;
    return from_dense(gcd_dense(to_dense(a, K), to_dense(b, K), K), vars, K);
}

std::vector<std::pair<Poly<NumberFieldElement>, int>> factor_over_number_field_with_multiplicities(
    const Poly<NumberFieldElement>& P) {
    if (P.is_zero()) return {};
    const NumberFieldPtr K = field_of(P);
    require_field_polynomial(K->defining_polynomial(), "factor over a number field");
    DenseK a = monic_dense(to_dense(P, K));
    std::vector<std::pair<Poly<NumberFieldElement>, int>> out;
    // Yun's square-free decomposition over K (characteristic 0)
    int multiplicity = 1;
    // E.g. a = (x - 1)²(x - 2): c = gcd(a, a') = x - 1 and w = (x - 1)(x - 2). The first pass
    // gives z = x - 2 with multiplicity 1, the second z = x - 1 with multiplicity 2, and w = 1
    // then ends the loop.
    DenseK b = derivative_dense(a, K);
    DenseK c = gcd_dense(a, b, K);
    DenseK w;
    divmod_dense(a, c, &w, nullptr, K);
    while (w.size() > 1) {
        check_wall_clock_limit();
        // y keeps the factors of multiplicity above the current one, and z = w / y holds those of
        // exactly this multiplicity; c / y then lowers c by one multiplicity.
        DenseK y = gcd_dense(w, c, K);
        DenseK z;
        divmod_dense(w, y, &z, nullptr, K);
        if (z.size() > 1) {
            for (const auto& f : factor_square_free_dense(monic_dense(z), K)) {
                out.emplace_back(from_dense(f, P.variables, K), multiplicity);
            }
        }
        w = std::move(y);
        DenseK next;
        divmod_dense(c, w, &next, nullptr, K);
        c = std::move(next);
        ++multiplicity;
    }
    return out;
}

std::vector<Poly<NumberFieldElement>> factor_over_number_field(const Poly<NumberFieldElement>& P) {
    if (P.is_zero()) return {};
    std::vector<Poly<NumberFieldElement>> out;
    for (auto& [f, e] : factor_over_number_field_with_multiplicities(P)) out.push_back(std::move(f));
    // A nonzero constant yields no factors, so the constant 1 is returned in their place.
    if (out.empty()) {
        const NumberFieldPtr K = field_of(P);
        out.push_back(from_dense(DenseK{NumberFieldElement(Rational(1), K)}, P.variables, K));
    }
    return out;
}

}  // namespace tovalix
