// Division with remainder (Lex-leading terms, so it always ends) and the pseudo-remainder.
#include "poly/poly_division.h"

#include <algorithm>

#include "base/error.h"
#include "base/resource_limits.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// r := r - c*m*b on sorted term lists (m*b keeps the order of b).
void subtract_multiple(std::vector<PolyTerm<Rational>>& r, const Rational& c, const Monomial& m,
                       const PolyTerm<Rational>* begin, const PolyTerm<Rational>* end,
                       std::vector<PolyTerm<Rational>>& scratch) {
    std::vector<PolyTerm<Rational>> mb;
    mb.reserve(static_cast<std::size_t>(end - begin));
    for (const PolyTerm<Rational>* t = begin; t != end; ++t) mb.push_back(PolyTerm<Rational>{t->monomial * m, t->coefficient * c});
    scratch.clear();
    poly_detail::merge_sorted_terms(r, mb, true, scratch);
    r.swap(scratch);
}

}  // namespace

std::pair<Poly<Rational>, Poly<Rational>> divide_univariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (b.terms.empty()) throw Error(ErrorCode::kDivisionByZero, "Poly: division by zero");
    if (a.variables != b.variables) {
        std::vector<std::string> m = merge_variable_lists(a, b);
        return divide_univariate(change_variables(a, m), change_variables(b, m));
    }
    Poly<Rational> q = a.empty_like();
    Poly<Rational> rem = a.empty_like();
    if (a.terms.empty()) return {std::move(q), std::move(rem)};

    const PolyTerm<Rational>& lead = b.terms.back();  // greatest under Lex
    const Rational inv_lc = RingTraits<Rational>::inv(lead.coefficient);
    std::vector<PolyTerm<Rational>> r = a.terms;
    std::vector<PolyTerm<Rational>> scratch;
    std::vector<PolyTerm<Rational>> q_desc, rem_desc;
    // Every pass removes the greatest term of r and adds only smaller ones, so
    // the loop ends (Lex is a well-order).
    while (!r.empty()) {
        const PolyTerm<Rational>& top = r.back();
        if (lead.monomial.divides(top.monomial)) {
            Rational c = top.coefficient * inv_lc;
            Monomial m = top.monomial / lead.monomial;
            // The top term cancels exactly; drop it before subtracting the rest of c*m*b.
            r.pop_back();
            subtract_multiple(r, c, m, b.terms.data(), b.terms.data() + b.terms.size() - 1, scratch);
            q_desc.push_back(PolyTerm<Rational>{std::move(m), std::move(c)});
        } else {
            rem_desc.push_back(std::move(r.back()));
            r.pop_back();
        }
    }
    q.terms.assign(std::make_move_iterator(q_desc.rbegin()), std::make_move_iterator(q_desc.rend()));
    rem.terms.assign(std::make_move_iterator(rem_desc.rbegin()), std::make_move_iterator(rem_desc.rend()));
    return {std::move(q), std::move(rem)};
}

Poly<Rational> quotient_univariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    return divide_univariate(a, b).first;
}

Poly<Rational> pseudo_remainder(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (b.terms.empty() || a.terms.empty()) return a;
    const uint32_t da = total_degree(a), db = total_degree(b);
    if (da < db) return a;
    const uint64_t e = uint64_t(da) - db + 1;
    Rational m = rational_pow(b.terms.back().coefficient, e);
    const std::size_t bound = ResourceLimits::global().coefficient_bit_bound();
    if (bound != 0 && mpz_sizeinbase(m.numerator().get_mpz_t(), 2) > bound) {
        throw Error(ErrorCode::kCoefficientExplosion, "pseudo_remainder: leading coefficient power exceeds bit limit");
    }
    return divide_univariate(scale(a, m), b).second;
}

}  // namespace tovalix
