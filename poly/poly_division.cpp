// Division with remainder (Lex-leading terms, so it always ends) and the pseudo-remainder.
#include "poly/poly_division.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// The limbs of a coefficient's numerator and denominator.
std::size_t coefficient_limbs(const Rational& c) noexcept {
    return mpz_size(c.numerator().get_mpz_t()) + mpz_size(c.denominator().get_mpz_t());
}

// What a quotient term keeps: its record and its coefficient's digits. Over Q
// the digits can grow with every term (dividing by (n - 1)/n x + 1 multiplies
// numerator and denominator by n at each step), so a quotient of a million
// terms can hold gigabytes that the term table, weighed when it grows, never
// shows: each term is weighed as it is made.
std::size_t quotient_term_bytes(const Rational& c) noexcept {
    return sizeof(PolyTerm<Rational>) + coefficient_limbs(c) * sizeof(mp_limb_t);
}

// r := r - c*m*b on sorted term lists (m*b keeps the order of b).
void subtract_multiple(TermVector<Rational>& r, const Rational& c, const Monomial& m,
                       const PolyTerm<Rational>* begin, const PolyTerm<Rational>* end,
                       TermVector<Rational>& scratch) {
    TermVector<Rational> mb;
    mb.reserve(static_cast<std::size_t>(end - begin));
    for (const PolyTerm<Rational>* t = begin; t != end; ++t) mb.push_back(PolyTerm<Rational>{t->monomial * m, t->coefficient * c});
    scratch.clear();
    poly_detail::merge_sorted_terms(r, mb, true, scratch);
    r.swap(scratch);
}

// The one variable index that a and b use, or -1 when they use none or
// several (or a is zero).
long single_used_variable(const Poly<Rational>& a, const Poly<Rational>& b) {
    long v = -1;
    for (const Poly<Rational>* p : {&a, &b}) {
        for (const PolyTerm<Rational>& t : p->terms) {
            const uint32_t* e = t.monomial.data();
            for (std::size_t i = 0; i < t.monomial.count(); ++i) {
                if (e[i] == 0) continue;
                if (v == -1) v = static_cast<long>(i);
                else if (v != static_cast<long>(i)) return -1;
            }
        }
    }
    return v;
}

// Division of polynomials in the variable v on dense coefficient vectors:
// each step touches deg b coefficients instead of the whole remainder, so
// dividing a long polynomial by a short one is linear, not quadratic.
std::pair<Poly<Rational>, Poly<Rational>> divide_dense(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t v) {
    auto degree_in = [v](const PolyTerm<Rational>& t) { return t.monomial.exponent_or_zero(v); };
    const std::size_t da = degree_in(a.terms.back()), db = degree_in(b.terms.back());
    Poly<Rational> q = a.empty_like();
    Poly<Rational> rem = a.empty_like();
    std::vector<Rational> r(da + 1);
    for (const PolyTerm<Rational>& t : a.terms) r[degree_in(t)] = t.coefficient;
    std::vector<Rational> bc(db + 1);
    for (const PolyTerm<Rational>& t : b.terms) bc[degree_in(t)] = t.coefficient;
    const Rational inv_lc = RingTraits<Rational>::inv(bc[db]);
    const std::size_t n = a.variables.size();
    auto monomial = [n, v](std::size_t k) {
        Monomial m = Monomial::zeros(n);
        m.set_exponent(v, static_cast<uint32_t>(k));
        return m;
    };
    if (da >= db) {
        std::vector<Rational> qc(da - db + 1);
        MemoryGrowth growth("the quotient's coefficients");
        for (std::size_t k = da + 1; k-- > db;) {
            if (r[k].is_zero()) continue;
            Rational c = r[k] * inv_lc;
            // A step costs deg b products of the size of c.
            check_wall_clock_limit(db * coefficient_limbs(c));
            growth.add(quotient_term_bytes(c));
            r[k] = Rational();
            const std::size_t shift = k - db;
            for (std::size_t j = 0; j < db; ++j) {
                if (!bc[j].is_zero()) r[shift + j] -= c * bc[j];
            }
            qc[shift] = std::move(c);
        }
        for (std::size_t k = 0; k < qc.size(); ++k) {
            if (!qc[k].is_zero()) q.terms.push_back(PolyTerm<Rational>{monomial(k), std::move(qc[k])});
        }
    }
    const std::size_t rtop = std::min(da + 1, db);
    for (std::size_t k = 0; k < rtop; ++k) {
        if (!r[k].is_zero()) rem.terms.push_back(PolyTerm<Rational>{monomial(k), std::move(r[k])});
    }
    return {std::move(q), std::move(rem)};
}

}  // namespace

std::pair<Poly<Rational>, Poly<Rational>> divide_univariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (b.terms.empty()) throw Error(ErrorCode::kDivisionByZero, "Poly: division by zero");
    if (a.variables != b.variables) {
        std::vector<std::string> m = merge_variable_lists(a, b);
        return divide_univariate(change_variables(a, m), change_variables(b, m));
    }
    if (!a.terms.empty()) {
        // Dense when one variable carries both and the coefficient vector is
        // not much longer than the term lists.
        const long v = single_used_variable(a, b);
        if (v >= 0) {
            const uint64_t da = a.terms.back().monomial.exponent_or_zero(static_cast<std::size_t>(v));
            if (da <= 8 * (a.terms.size() + b.terms.size()) + 64) return divide_dense(a, b, static_cast<std::size_t>(v));
        }
    }
    Poly<Rational> q = a.empty_like();
    Poly<Rational> rem = a.empty_like();
    if (a.terms.empty()) return {std::move(q), std::move(rem)};

    const PolyTerm<Rational>& lead = b.terms.back();  // greatest under Lex
    const Rational inv_lc = RingTraits<Rational>::inv(lead.coefficient);
    TermVector<Rational> r = a.terms;
    TermVector<Rational> scratch;
    TermVector<Rational> q_desc, rem_desc;
    MemoryGrowth growth("the quotient's coefficients");
    // Every pass removes the greatest term of r and adds only smaller ones, so
    // the loop ends (Lex is a well-order).
    while (!r.empty()) {
        check_wall_clock_limit(b.terms.size());
        const PolyTerm<Rational>& top = r.back();
        if (lead.monomial.divides(top.monomial)) {
            Rational c = top.coefficient * inv_lc;
            // A step merges r with c*m*b: products of the size of c.
            check_wall_clock_limit((r.size() + b.terms.size()) * coefficient_limbs(c));
            growth.add(quotient_term_bytes(c));
            Monomial m = top.monomial / lead.monomial;
            // The top term cancels exactly; drop it before subtracting the rest of c*m*b.
            r.pop_back();
            subtract_multiple(r, c, m, b.terms.data(), b.terms.data() + b.terms.size() - 1, scratch);
            q_desc.push_back(PolyTerm<Rational>{std::move(m), std::move(c)});
        } else {
            growth.add(quotient_term_bytes(r.back().coefficient));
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
