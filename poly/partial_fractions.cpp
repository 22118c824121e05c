// Partial fractions over integer roots: Taylor coefficients at each root.
#include "poly/partial_fractions.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

const char* const kNoSplit = "denominator does not split into distinct integer roots";

bool has_nonzero_exponent(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.degree64() != 0) return true;
    }
    return false;
}

// Only the first variable may occur.
void require_univariate(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.degree64() != t.monomial.exponent_or_zero(0)) {
            throw Error(ErrorCode::kUnsupported, "apart: polynomials in one variable only");
        }
    }
}

Poly<Rational> linear_factor(const Poly<Rational>& p, const Rational& r) {
    return first_variable_polynomial(p.variables) + Poly<Rational>(-r, p.variables);
}

// The first `count` Taylor coefficients of p at r: p(r + t) = sum c_j t^j.
std::vector<Rational> taylor_at(const Poly<Rational>& p, const Rational& r, std::size_t count) {
    std::vector<Rational> c = dense_coefficients(p);
    std::vector<Rational> out;
    // Repeated synthetic division by (x - r): each remainder is the next coefficient.
    for (std::size_t j = 0; j < count; ++j) {
        if (c.empty()) {
            out.push_back(Rational(0));
            continue;
        }
        Rational carry(0);
        std::vector<Rational> q(c.size() > 1 ? c.size() - 1 : 0, Rational(0));
        for (std::size_t i = c.size(); i-- > 0;) {
            carry = carry * r + c[i];
            if (i > 0) q[i - 1] = carry;
        }
        out.push_back(carry);
        c = std::move(q);
    }
    return out;
}

}  // namespace

Poly<Rational> first_variable_polynomial(std::vector<std::string> variables) {
    if (variables.empty()) return Poly<Rational>(Rational(1), std::move(variables));
    return Poly<Rational>(std::size_t{0}, std::move(variables));
}

std::vector<PartialFractionTerm> apart_integer_roots(const RationalFunction& f, int bound) {
    const Poly<Rational>& N = f.numerator();
    const Poly<Rational>& D = f.denominator();
    if (has_nonzero_exponent(N)) throw Error(ErrorCode::kUnsupported, "apart slice requires constant numerator");
    require_univariate(D);
    std::vector<PartialFractionTerm> out;
    if (N.terms.empty()) return out;
    Poly<Rational> rem = D;
    std::vector<long> roots;
    for (long i = -static_cast<long>(bound); i <= static_cast<long>(bound) && has_nonzero_exponent(rem); ++i) {
        check_wall_clock_limit();
        if (!evaluate_univariate(rem, Rational(i)).is_zero()) continue;
        auto [q, r] = divide_univariate(rem, linear_factor(rem, Rational(i)));
        if (!r.terms.empty()) continue;
        roots.push_back(i);
        rem = std::move(q);
    }
    // A constant denominator under a nonzero numerator leaves a polynomial part.
    if (has_nonzero_exponent(rem) || roots.empty()) throw Error(ErrorCode::kUnsupported, kNoSplit);
    const Poly<Rational> dD = derivative(D);
    const Rational n = N.terms.front().coefficient;
    for (long r : roots) {
        PartialFractionTerm t;
        t.coefficient = n / evaluate_univariate(dD, Rational(r));
        t.root = Rational(r);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<PartialFractionTerm> apart_rational_function(const RationalFunction& f) {
    const Poly<Rational>& N = f.numerator();
    const Poly<Rational>& D = f.denominator();
    require_univariate(N);
    require_univariate(D);
    std::vector<PartialFractionTerm> out;
    if (N.terms.empty()) return out;
    const uint32_t dn = degree_in(N, 0), dd = degree_in(D, 0);
    if (dn >= dd)
        throw Error(ErrorCode::kUnsupported, "apart_rational_function: numerator degree not below denominator degree");
    // Integer roots divide the constant term's numerator once D is scaled to
    // integers, but a window keeps the search simple and bounded.
    const mpz_class c0 = abs(constant_term(D).numerator());
    long bound = 5000;
    if (c0 < 4990) bound = std::max(50L, c0.get_si() + 10);
    Poly<Rational> rem = D;
    for (long r = -bound; r <= bound && degree_in(rem, 0) > 0; ++r) {
        check_wall_clock_limit();
        const Rational root(r);
        const Poly<Rational> lin = linear_factor(rem, root);
        uint32_t m = 0;
        while (degree_in(rem, 0) > 0 && evaluate_univariate(rem, root).is_zero()) {
            rem = quotient_univariate(rem, lin);
            ++m;
        }
        if (m == 0) continue;
        // N/D = sum_k c_k/(x - r)^k + (rest); with Q = D/(x - r)^m,
        // c_{m-j} is the j-th Taylor coefficient of N/Q at r.
        Poly<Rational> Q = D;
        for (uint32_t k = 0; k < m; ++k) Q = quotient_univariate(Q, lin);
        const std::vector<Rational> n = taylor_at(N, root, m), q = taylor_at(Q, root, m);
        std::vector<Rational> h(m, Rational(0));
        for (uint32_t j = 0; j < m; ++j) {
            Rational s = n[j];
            for (uint32_t i = 1; i <= j; ++i) s -= q[i] * h[j - i];
            h[j] = s / q[0];
        }
        for (uint32_t k = m; k >= 1; --k) {
            if (h[m - k].is_zero()) continue;
            PartialFractionTerm t;
            t.coefficient = h[m - k];
            t.root = root;
            t.multiplicity = static_cast<int32_t>(k);
            out.push_back(std::move(t));
        }
    }
    const uint32_t left = degree_in(rem, 0);
    if (left == 0) return out;
    if (left != 2) throw Error(ErrorCode::kUnsupported, kNoSplit);
    // N/D = A/L + P/rem with L = D/rem: P = N * L^-1 mod rem.
    const Poly<Rational> L = quotient_univariate(D, rem);
    // rem carries every factor of D of its kind (more would leave degree 4), so L is coprime to it.
    std::optional<Poly<Rational>> P = solve_bezout_univariate(L, rem, N);
    if (!P) throw Error(ErrorCode::kInternalError, "partial fractions: cofactor not coprime to the quadratic part");
    PartialFractionTerm t;
    t.numerator = std::move(*P);
    t.denominator = rem;
    out.push_back(std::move(t));
    return out;
}

}  // namespace tovalix
