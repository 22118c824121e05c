// Content, primitive part, evaluation, substitution and reduction modulo a word-sized modulus.
#include "poly/poly_content.h"

#include <algorithm>
#include <climits>

#include "base/error.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// x^e; the bases 0, 1 and -1 are answered directly (any exponent), others by
// rational_pow with its size limits.
Rational power_of(const Rational& x, uint64_t e) {
    // 0^0 is taken as 1 here, before the zero base is checked.
    if (e == 0) return Rational(1);
    if (x.is_zero() || x.is_one()) return x;
    // -1 alternates with the parity of e, so huge exponents cost nothing.
    if (x.is_minus_one()) return (e & 1) ? x : Rational(1);
    return rational_pow(x, e);
}

}  // namespace

template <>
Rational content<Rational>(const Poly<Rational>& p) {
    if (p.terms.empty()) return Rational();
    // First pass: the lcm of all denominators, so every coefficient times it is an integer.
    mpz_class lcm = 1;
    for (const PolyTerm<Rational>& t : p.terms) {
        const mpz_class& d = t.coefficient.denominator();
        if (d != 1) mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(), d.get_mpz_t());
    }
    // Second pass: s is each coefficient times the lcm, found without fractions, and the content
    // is the gcd of these integers over the lcm; x/2 + 3/4 gives lcm 4, s = 2 and 3, content 1/4.
    mpz_class g = 0, s;
    for (const PolyTerm<Rational>& t : p.terms) {
        const Rational& c = t.coefficient;
        if (c.denominator() == 1) {
            mpz_mul(s.get_mpz_t(), c.numerator().get_mpz_t(), lcm.get_mpz_t());
        } else {
            mpz_divexact(s.get_mpz_t(), lcm.get_mpz_t(), c.denominator().get_mpz_t());
            s *= c.numerator();
        }
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), s.get_mpz_t());
        // With g and the lcm both 1 the content is fixed at 1, so the remaining terms are skipped.
        if (g == 1 && lcm == 1) break;
    }
    // mpz_gcd is never negative, so the content is never negative and the primitive part keeps p's
    // signs.
    if (sgn(g) == 0) return Rational();
    return Rational(std::move(g), std::move(lcm));
}

template <>
Poly<Rational> primitive_part<Rational>(const Poly<Rational>& p) {
    Rational c = content(p);
    if (c.is_zero() || c.is_one()) return p;
    return divide_by_constant(p, c);
}

Rational evaluate_polynomial(const Poly<Rational>& p, const std::vector<Rational>& values) {
    if (values.size() != p.variables.size()) {
        throw Error(ErrorCode::kDimensionMismatch, "evaluate_polynomial: values count != variables count");
    }
    Rational sum;
    for (const PolyTerm<Rational>& t : p.terms) {
        Rational prod = t.coefficient;
        // A monomial may store fewer exponents than there are variables; the missing ones count as
        // 0.
        const std::size_t n = std::min(values.size(), t.monomial.count());
        for (std::size_t i = 0; i < n; ++i) {
            uint32_t e = t.monomial.data()[i];
            if (e != 0) prod = prod * power_of(values[i], e);
        }
        sum = sum + prod;
    }
    return sum;
}

// Each term uses its total degree, so every variable takes the value x: 2xy^2 at 3 gives 2*27 =
// 54.
Rational evaluate_univariate(const Poly<Rational>& p, const Rational& x) {
    Rational sum;
    for (const PolyTerm<Rational>& t : p.terms) {
        // The power by squaring: the same value as d repeated products, in log d steps.
        sum = sum + t.coefficient * power_of(x, t.monomial.degree64());
    }
    return sum;
}

template <>
Poly<Rational> substitute_value<Rational>(const Poly<Rational>& p, std::size_t i, const Rational& v) {
    Poly<Rational> r;
    r.variables = p.variables;
    // With i past the last variable every name is kept, and since exponent_or_zero is then 0 each
    // coefficient stays unchanged.
    if (i < r.variables.size()) r.variables.erase(r.variables.begin() + static_cast<std::ptrdiff_t>(i));
    r.order_kind = p.order_kind;
    r.reserved = p.reserved;
    r.terms.reserve(p.terms.size());
    for (const PolyTerm<Rational>& t : p.terms) {
        const uint32_t e = t.monomial.exponent_or_zero(i);
        Monomial m;
        if (i < t.monomial.count()) {
            std::vector<uint32_t> ex(t.monomial.data(), t.monomial.data() + t.monomial.count());
            ex.erase(ex.begin() + static_cast<std::ptrdiff_t>(i));
            m = Monomial(ex);
        } else {
            m = Monomial(t.monomial.data(), t.monomial.count());
        }
        // Terms whose value becomes 0, for example when v is 0, are dropped.
        Rational c = e == 0 ? t.coefficient : t.coefficient * power_of(v, e);
        if (!c.is_zero()) r.terms.push_back(PolyTerm<Rational>{std::move(m), std::move(c)});
    }
    // Removing variable i can make terms coincide: xy + 2y with x := 1 gives y + 2y, which
    // normalize_terms merges into 3y.
    r.normalize_terms();
    return r;
}

template <>
bool Poly<Rational>::to_modular_terms(const mpz_class& modulus,
                                      std::vector<std::pair<uint32_t, int64_t>>& out) const {
    out.clear();
    // The modulus must be positive and fit a long; a false return can leave out holding the terms
    // converted so far.
    if (sgn(modulus) <= 0 || !mpz_fits_slong_p(modulus.get_mpz_t())) return false;
    const long P = modulus.get_si();
    for (const PolyTerm<Rational>& t : terms) {
        if (!t.coefficient.is_integer()) return false;
        const mpz_class& n = t.coefficient.numerator();
        if (!mpz_fits_slong_p(n.get_mpz_t())) return false;
        long r = n.get_si() % P;
        // C++ % keeps the dividend's sign: -7 % 5 is -2, shifted here to 3.
        if (r < 0) r += P;
        // Only the exponent of variable 0 is recorded, paired with the residue, which may be 0.
        out.emplace_back(t.monomial.exponent_or_zero(0), static_cast<int64_t>(r));
    }
    // Highest exponent first; the sort is stable, so pairs with equal exponents keep term order.
    std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    return true;
}

Poly<Rational> univariate_from_integers(const std::vector<mpz_class>& c, const std::vector<std::string>& vars) {
    Poly<Rational> r(Rational(0), vars);
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (sgn(c[i]) == 0) continue;
        Monomial m = Monomial::zeros(vars.size());
        // Coefficient i becomes the term of degree i in the first variable: {1, 0, -2} gives 1 -
        // 2x^2.
        m.set_exponent(0, static_cast<uint32_t>(i));
        r.append_term(std::move(m), Rational(c[i]));
    }
    return r;
}

}  // namespace tovalix
