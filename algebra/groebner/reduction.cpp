/*
 * Reduces polynomials by lists of divisors over rational, prime-field and number-field
 * coefficients. reduce_step, reduce_to_normal_form and s_polynomial work on Poly<T> directly, one
 * eliminated term at a time. normal_form and NormalFormReducer instead convert f and the divisors
 * into the gb engine's work form through ExactRing, let a GroebnerState do the reduction there,
 * and convert the result back. interreduce, ideal_membership and groebner_verification_report are
 * built on normal_form. is_groebner_basis hands its converted list to gb::is_basis through
 * EngineRing instead.
 */
#include "algebra/groebner/reduction.h"

#include <algorithm>

#include "algebra/groebner/gb_run.h"
#include "base/resource_limits.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// Exact normal forms want no scaling: rationals as rationals, residues as residues.
template <typename T>
struct ExactRing;

// Conversions for the rationals: the coefficient context carries no data, `in` restores the
// input's own leading coefficient after the engine's monic conversion, and `out` scales by the
// work form's first coefficient.
template <>
struct ExactRing<Rational> {
    using Coeffs = gb::RationalCoefficients;
    static Coeffs coefficients(const std::vector<Poly<Rational>>&) { return {}; }
    static gb::WorkPoly<mpq_class> in(const gb::MonomialLayout& L, const Coeffs&, const Poly<Rational>& p) {
        gb::WorkPoly<mpq_class> w = gb::to_work_rational(L, p);
        // to_work_rational makes w monic; undo that for exact remainders
        if (!p.is_zero()) {
            // Which term leads depends on the layout's order, so the coefficient is looked up
            // through L rather than in the polynomial's own order; multiplying each work
            // coefficient by it undoes the division that made w monic.
            const Rational lc = leading_coefficient_in(L, p);
            const mpq_class c(lc.numerator(), lc.denominator());
            for (auto& x : w.coeffs) x *= c;
        }
        return w;
    }
    static Poly<Rational> out(const gb::MonomialLayout& L, const Coeffs&, const gb::WorkPoly<mpq_class>& w,
                              const Poly<Rational>& like) {
        Poly<Rational> p = gb::from_work(L, w, like.variables, like.order_kind);
        if (w.is_zero()) return p;
        // The first coefficient of a nonzero work form becomes a factor on the whole converted
        // result, the counterpart of the multiplication in `in`.
        const mpq_class& c = w.coeffs.front();
        return scale(p, Rational(c.get_num(), c.get_den()));
    }
    // The leading coefficient in the layout's order.
    static Rational leading_coefficient_in(const gb::MonomialLayout& L, const Poly<Rational>& p) {
        // Each exponent row holds the total degree in slot 0 and the n exponents after it, the
        // form L.compare reads. Precondition: p has at least one term, since term 0 seeds the
        // search.
        std::vector<uint32_t> a(L.stride()), b(L.stride());
        std::size_t best = 0;
        auto fill = [&](std::size_t k, std::vector<uint32_t>& e) {
            uint32_t d = 0;
            // The chained assignment stores each exponent and adds it to the degree in one pass;
            // exponent_or_zero pads monomials shorter than n with zeros.
            for (std::size_t i = 0; i < L.n; ++i) d += e[i + 1] = p.terms[k].monomial.exponent_or_zero(i);
            e[0] = d;
        };
        fill(0, a);
        for (std::size_t k = 1; k < p.terms.size(); ++k) {
            fill(k, b);
            // Only a strictly greater row wins, so among equal rows the earliest term stays;
            // swapping keeps the current best in a without copying.
            if (L.compare(b.data(), a.data()) > 0) {
                best = k;
                std::swap(a, b);
            }
        }
        return p.terms[best].coefficient;
    }
};

// Conversions for prime fields: the coefficient context comes from the engine's own conversion of
// the generators, but `in` builds the work form by hand so the coefficients keep their values.
template <>
struct ExactRing<ModularIntRT> {
    using Coeffs = gb::ModularCoefficients;
    static Coeffs coefficients(const std::vector<Poly<ModularIntRT>>& gens) {
        return gb::EngineRing<ModularIntRT>::coefficients(gens);
    }
    static gb::WorkPoly<uint64_t> in(const gb::MonomialLayout& L, const Coeffs& K, const Poly<ModularIntRT>& p) {
        gb::WorkPoly<uint64_t> w;
        const std::size_t s = L.stride();
        // keep the coefficients as they are (no monic scaling)
        std::vector<std::size_t> idx(p.terms.size());
        // Term k's row starts at k * s in e, in the same degree-then-exponents layout as
        // leading_coefficient_in uses.
        std::vector<uint32_t> e(p.terms.size() * s);
        for (std::size_t k = 0; k < p.terms.size(); ++k) {
            idx[k] = k;
            uint32_t d = 0;
            for (std::size_t i = 0; i < L.n; ++i) d += e[k * s + i + 1] = p.terms[k].monomial.exponent_or_zero(i);
            e[k * s] = d;
        }
        // Work forms list terms greatest first under L, so the term indices are sorted by their
        // rows, descending, and the rows are then copied out in that order.
        std::sort(idx.begin(), idx.end(),
                  [&](std::size_t a, std::size_t b) { return L.compare(&e[a * s], &e[b * s]) > 0; });
        for (std::size_t k : idx) {
            w.exps.insert(w.exps.end(), e.begin() + static_cast<std::ptrdiff_t>(k * s),
                          e.begin() + static_cast<std::ptrdiff_t>((k + 1) * s));
            // from_signed maps the stored signed value into the field's representation.
            w.coeffs.push_back(K.field.from_signed(p.terms[k].coefficient.value));
        }
        return w;
    }
    static Poly<ModularIntRT> out(const gb::MonomialLayout& L, const Coeffs& K, const gb::WorkPoly<uint64_t>& w,
                                  const Poly<ModularIntRT>& like) {
        Poly<ModularIntRT> p = gb::from_work(L, K.field, w, like.variables, like.order_kind);
        if (w.is_zero()) return p;
        // The front coefficient becomes a ModularIntRT carrying the field's modulus, so scale can
        // multiply it into every term.
        ModularIntRT c;
        c.value = static_cast<int64_t>(w.coeffs.front());
        c.modulus = static_cast<int64_t>(K.field.modulus());
        return scale(p, c);
    }
};

template <>
struct ExactRing<NumberFieldElement> {
    using Coeffs = gb::NumberFieldCoefficients;
    // The field of the first polynomial that has one; normal forms need no
    // irreducibility test (an inverse that meets a zero divisor says so).
    static Coeffs coefficients(const std::vector<Poly<NumberFieldElement>>& polys) {
        for (const auto& p : polys) {
            if (!p.is_zero()) return Coeffs{field_of(p)};
        }
        // Reached only when every polynomial is zero; normal_form never gets here, since it
        // returns early on a zero f and puts f into the list.
        throw Error(ErrorCode::kInvalidArgument, "normal form over a number field: no field given");
    }
    static gb::WorkPoly<NumberFieldElement> in(const gb::MonomialLayout& L, const Coeffs& K,
                                               const Poly<NumberFieldElement>& p) {
        return gb::to_work(L, K, p);
    }
    static Poly<NumberFieldElement> out(const gb::MonomialLayout& L, const Coeffs& K,
                                        const gb::WorkPoly<NumberFieldElement>& w, const Poly<NumberFieldElement>& like) {
        return gb::from_work(L, K, w, like.variables, like.order_kind);
    }
};

// A configured limit of zero is raised to one, so reduce_to_normal_form tries at least one step.
std::size_t max_steps() { return std::max<std::size_t>(1, ResourceLimits::global().max_reduction_steps); }

}  // namespace

// Example: a = (2, 1) and b = (1, 3, 4) give (2, 3, 4); the shorter monomial counts as zero in its
// missing positions.
Monomial monomial_lcm(const Monomial& a, const Monomial& b) {
    const std::size_t n = std::max(a.count(), b.count());
    Monomial m = Monomial::zeros(n);
    for (std::size_t i = 0; i < n; ++i) m.set_exponent(i, std::max(a.exponent_or_zero(i), b.exponent_or_zero(i)));
    return m;
}

template <typename T>
ReductionStep<T> reduce_step(const Poly<T>& f, const std::vector<Poly<T>>& divisors, uint64_t skip) {
    ReductionStep<T> out;
    uint32_t b = 0;
    // b is f's highest total degree; a leading monomial of greater degree cannot divide any term
    // of f, so that divisor is skipped without scanning f.
    for (const auto& t : f.terms) b = std::max(b, t.monomial.total_degree());
    for (std::size_t i = 0; i < divisors.size(); ++i) {
        const Poly<T>& g = divisors[i];
        // A skip of UINT64_MAX, as reduce_to_normal_form passes, leaves no divisor out.
        if (i == skip || g.is_zero()) continue;
        const Monomial lm = leading_monomial(g);
        if (lm.total_degree() > b) continue;
        // Terms are tried in f's stored order, and the first one divisible by lm(g) is eliminated.
        for (const auto& t : f.terms) {
            if (!lm.divides(t.monomial)) continue;
            const Monomial q = t.monomial / lm;
            const T lc = leading_coefficient(g);
            // c = t's coefficient / lc(g), so q*c*g has the term t.monomial with t's coefficient
            // and f - p cancels it; e.g. t = 6x^2y and g leading with 3xy give q = x, c = 2. The
            // inverse is skipped when lc is one.
            const T c = RingTraits<T>::is_one(lc) ? t.coefficient
                                                  : RingTraits<T>::mul(t.coefficient, RingTraits<T>::inv(lc));
            Poly<T> p = g.empty_like();
            for (const auto& u : g.terms) p.append_term(u.monomial * q, RingTraits<T>::mul(u.coefficient, c));
            p = drop_zero_terms(p);
            out.reduced = true;
            out.poly = f - p;
            return out;
        }
    }
    out.poly = f;
    return out;
}

template <typename T>
Poly<T> reduce_to_normal_form(const Poly<T>& f, const std::vector<Poly<T>>& G, bool* stopped) {
    // stopped is cleared first, so every early return reports false.
    if (stopped) *stopped = false;
    Poly<T> r = f;
    if (r.is_zero()) return r;
    const std::size_t n = max_steps();
    // Each pass eliminates one term; the loop ends early when no divisor applies or the remainder
    // reaches zero.
    for (std::size_t k = 0; k < n; ++k) {
        ReductionStep<T> s = reduce_step(r, G, UINT64_MAX);
        if (!s.reduced) return r;
        r = std::move(s.poly);
        if (r.is_zero()) return r;
    }
    // Reached only after n eliminations: one more probe tells whether reduction could have gone
    // on; e.g. with a cap of 1 and an f that needs two steps, the probe still reduces and stopped
    // becomes true.
    if (stopped) *stopped = reduce_step(r, G, UINT64_MAX).reduced;
    return r;
}

template <typename T>
Poly<T> normal_form(const Poly<T>& f, const std::vector<Poly<T>>& G) {
    if (f.is_zero()) return f;
    for (const Poly<T>& g : G) {
        // Zero divisors are exempt from the variable check.
        if (!g.is_zero()) Poly<T>::require_same_variables(f, g);
    }
    // The layout follows f's order and block size, so the divisors are laid out in f's order
    // whatever order they carry.
    const gb::MonomialLayout L = gb::layout_of(f.variables, f.order_kind, f.block_size);
    std::vector<Poly<T>> all = G;
    // f joins the list only so the coefficient context can be read from it too, e.g. a number
    // field when every divisor is zero.
    all.push_back(f);
    using Ring = ExactRing<T>;
    gb::GroebnerState<typename Ring::Coeffs> st(L, Ring::coefficients(all));
    for (const Poly<T>& g : G) st.add_divisor(Ring::in(L, st.K, g));
    // The result is converted back with f's variables and order.
    return Ring::out(L, st.K, st.normal_form(Ring::in(L, st.K, f), true, SIZE_MAX, false), f);
}

// Held by a reducer across calls: st is built once by the constructor and owned here, and stays
// null when G has no nonzero element, which operator() takes as "return f unchanged".
template <typename T>
struct NormalFormReducer<T>::State {
    using Ring = ExactRing<T>;
    std::vector<Poly<T>> divisors;  // the nonzero elements of G
    gb::MonomialLayout L;
    gb::GroebnerState<typename Ring::Coeffs>* st = nullptr;
    ~State() { delete st; }
};

template <typename T>
NormalFormReducer<T>::NormalFormReducer(const std::vector<Poly<T>>& G) : state_(new State) {
    for (const Poly<T>& g : G) {
        if (!g.is_zero()) state_->divisors.push_back(g);
    }
    // A constructor that throws does not run the destructor, so the catch frees state_ (and any st
    // already built) before rethrowing.
    try {
        if (state_->divisors.empty()) return;  // every polynomial is its own normal form
        const Poly<T>& g0 = state_->divisors.front();
        // Every divisor must share g0's variables; the layout is taken from g0's order and block
        // size.
        for (const Poly<T>& g : state_->divisors) Poly<T>::require_same_variables(g0, g);
        using Ring = typename State::Ring;
        state_->L = gb::layout_of(g0.variables, g0.order_kind, g0.block_size);
        state_->st = new gb::GroebnerState<typename Ring::Coeffs>(state_->L, Ring::coefficients(state_->divisors));
        for (const Poly<T>& g : state_->divisors) state_->st->add_divisor(Ring::in(state_->L, state_->st->K, g));
    } catch (...) {
        delete state_;
        throw;
    }
}

template <typename T>
NormalFormReducer<T>::~NormalFormReducer() {
    delete state_;
}

template <typename T>
Poly<T> NormalFormReducer<T>::operator()(const Poly<T>& f) const {
    if (f.is_zero() || state_->st == nullptr) return f;
    Poly<T>::require_same_variables(f, state_->divisors.front());
    const gb::MonomialLayout& from = state_->L;
    // The stored work forms follow g0's order, so an f with another order, or another block size
    // under ProductDegRevLex, goes through normal_form, which lays the divisors out again in f's
    // order.
    if (f.order_kind != from.order || (f.order_kind == ProductDegRevLex && f.block_size != from.block))
        return normal_form(f, state_->divisors);  // the divisors are laid out in another order
    using Ring = typename State::Ring;
    const gb::MonomialLayout& L = state_->L;
    const auto& st = *state_->st;
    // Same conversion and reduction call as normal_form, without rebuilding the divisors.
    return Ring::out(L, st.K, st.normal_form(Ring::in(L, st.K, f), true, SIZE_MAX, false), f);
}

template <typename T>
Poly<T> s_polynomial(const Poly<T>& f, const Poly<T>& g) {
    // With a zero argument the other polynomial is returned as it is.
    if (f.is_zero()) return g;
    if (g.is_zero()) return f;
    const Monomial L = monomial_lcm(leading_monomial(f), leading_monomial(g));
    // side(p) = (L / lm(p)) * p / lc(p), so both sides lead with L and coefficient 1 and cancel;
    // e.g. leading terms 2x^2y and 3xy^2 give L = x^2y^2, side(f) = y*f/2, side(g) = x*g/3.
    auto side = [&](const Poly<T>& p) {
        const Monomial q = L / leading_monomial(p);
        const T lc = leading_coefficient(p);
        const bool one = RingTraits<T>::is_one(lc);
        const T inv = one ? lc : RingTraits<T>::inv(lc);
        Poly<T> r = p.empty_like();
        for (const auto& u : p.terms) r.append_term(u.monomial * q, one ? u.coefficient : RingTraits<T>::mul(u.coefficient, inv));
        r.normalize_terms();
        return r;
    };
    return side(f) - side(g);
}

template <typename T>
bool is_groebner_basis(const std::vector<Poly<T>>& G) {
    std::vector<Poly<T>> gens;
    for (const Poly<T>& g : G) {
        if (!g.is_zero()) gens.push_back(g);
    }
    // With fewer than two nonzero elements there is no pair to test.
    if (gens.size() < 2) return true;
    for (std::size_t k = 1; k < gens.size(); ++k) Poly<T>::require_same_variables(gens[0], gens[k]);
    const gb::MonomialLayout L = gb::layout_of(gens[0].variables, gens[0].order_kind, gens[0].block_size);
    using Ring = gb::EngineRing<T>;
    const auto K = Ring::coefficients(gens);
    std::vector<gb::WorkPoly<typename Ring::Coeffs::C>> w;
    for (const Poly<T>& g : gens) w.push_back(Ring::in(L, K, g));
    return gb::is_basis(L, K, w);
}

template <typename T>
std::vector<Poly<T>> interreduce(std::vector<Poly<T>>& G) {
    std::vector<Poly<T>> W;
    for (Poly<T>& g : G) {
        if (g.is_zero()) continue;
        if (!RingTraits<T>::is_one(leading_coefficient(g))) {
            const uint32_t block = g.block_size;  // make_monic leaves a product order without its block
            g = make_monic(g);
            g.block_size = block;
        }
        W.push_back(g);
    }
    if (W.empty()) return W;
    bool changed = true;
    // Passes repeat until one full pass changes nothing, because replacing one element can make
    // another reducible again.
    while (changed) {
        changed = false;
        for (std::size_t k = 0; k < W.size();) {
            check_wall_clock_limit();
            std::vector<Poly<T>> others;
            for (std::size_t j = 0; j < W.size(); ++j) {
                if (j != k) others.push_back(W[j]);
            }
            Poly<T> s = normal_form(W[k], others);
            // An element that reduces to zero by the others is redundant; erasing it shifts the
            // next element into slot k, so k is not advanced.
            if (s.is_zero()) {
                W.erase(W.begin() + static_cast<std::ptrdiff_t>(k));
                changed = true;
                continue;
            }
            // Normal forms are made monic again, with the block size carried over as above.
            if (!RingTraits<T>::is_one(leading_coefficient(s))) {
                s = make_monic(s);
                s.block_size = W[k].block_size;
            }
            // Only a real change forces another pass.
            if (s != W[k]) {
                W[k] = std::move(s);
                changed = true;
            }
            ++k;
        }
    }
    std::vector<Monomial> lms;
    for (const Poly<T>& w : W) lms.push_back(leading_monomial(w));
    std::vector<std::size_t> idx(W.size());
    for (std::size_t k = 0; k < idx.size(); ++k) idx[k] = k;
    // Leading monomials are taken in each polynomial's own order but sorted by lex, greatest
    // first; stable_sort keeps W's order among equal ones.
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return lex_compare(lms[a], lms[b]) > 0; });
    std::vector<Poly<T>> out;
    std::vector<Monomial> seen;
    for (std::size_t k : idx) {
        // Of elements sharing a leading monomial, the first after sorting is kept and the rest are
        // dropped.
        if (std::find(seen.begin(), seen.end(), lms[k]) != seen.end()) continue;
        seen.push_back(lms[k]);
        out.push_back(W[k]);
    }
    return out;
}

template <typename T>
bool ideal_membership(const Poly<T>& f, const std::vector<Poly<T>>& G) {
    if (f.is_zero()) return true;
    // Zero lies in every ideal; with no generators nothing else does.
    if (G.empty()) return false;
    const Monomial lf = leading_monomial(f);
    // Quick rejection: for a Groebner basis G, every nonzero member of the ideal has a leading
    // monomial divisible by some lm(g), so if none divides lm(f), f is outside and normal_form is
    // not run.
    bool any = false;
    for (const Poly<T>& g : G) {
        if (!g.is_zero() && leading_monomial(g).divides(lf)) {
            any = true;
            break;
        }
    }
    return any && normal_form(f, G).is_zero();
}

GroebnerVerification groebner_verification_report(const std::vector<Poly<Rational>>& G) {
    GroebnerVerification v;
    // A zero remainder still needs a variable list; this one-variable list stands until a failing
    // pair replaces the remainder.
    v.remainder.variables = {"x"};
    for (std::size_t i = 0; i < G.size(); ++i) {
        // Pairs (i, j) with i < j are tried in order, and the first with a nonzero remainder is
        // reported.
        for (std::size_t j = i + 1; j < G.size(); ++j) {
            Poly<Rational> r = normal_form(s_polynomial(G[i], G[j]), G);
            if (r.is_zero()) continue;
            v.ok = false;
            v.first = i;
            v.second = j;
            v.remainder = std::move(r);
            v.message = "S-polynomial S(g_" + std::to_string(i) + ", g_" + std::to_string(j) +
                        ") does not reduce to 0 modulo G";
            return v;
        }
    }
    return v;
}

template ReductionStep<Rational> reduce_step<Rational>(const Poly<Rational>&, const std::vector<Poly<Rational>>&,
                                                       uint64_t);
template Poly<Rational> reduce_to_normal_form<Rational>(const Poly<Rational>&, const std::vector<Poly<Rational>>&,
                                                        bool*);
template Poly<Rational> normal_form<Rational>(const Poly<Rational>&, const std::vector<Poly<Rational>>&);
template Poly<ModularIntRT> normal_form<ModularIntRT>(const Poly<ModularIntRT>&, const std::vector<Poly<ModularIntRT>>&);
// NormalFormReducer exists only for Rational and ModularIntRT; number-field callers use
// normal_form.
template class NormalFormReducer<Rational>;
template class NormalFormReducer<ModularIntRT>;
template Poly<Rational> s_polynomial<Rational>(const Poly<Rational>&, const Poly<Rational>&);
template bool is_groebner_basis<Rational>(const std::vector<Poly<Rational>>&);
template std::vector<Poly<Rational>> interreduce<Rational>(std::vector<Poly<Rational>>&);
template bool ideal_membership<Rational>(const Poly<Rational>&, const std::vector<Poly<Rational>>&);

template ReductionStep<ModularIntRT> reduce_step<ModularIntRT>(const Poly<ModularIntRT>&,
                                                               const std::vector<Poly<ModularIntRT>>&, uint64_t);
template Poly<ModularIntRT> reduce_to_normal_form<ModularIntRT>(const Poly<ModularIntRT>&,
                                                                const std::vector<Poly<ModularIntRT>>&, bool*);
template Poly<ModularIntRT> s_polynomial<ModularIntRT>(const Poly<ModularIntRT>&, const Poly<ModularIntRT>&);
template bool is_groebner_basis<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);
template std::vector<Poly<ModularIntRT>> interreduce<ModularIntRT>(std::vector<Poly<ModularIntRT>>&);
template bool ideal_membership<ModularIntRT>(const Poly<ModularIntRT>&, const std::vector<Poly<ModularIntRT>>&);

template ReductionStep<NumberFieldElement> reduce_step<NumberFieldElement>(
    const Poly<NumberFieldElement>&, const std::vector<Poly<NumberFieldElement>>&, uint64_t);
template Poly<NumberFieldElement> reduce_to_normal_form<NumberFieldElement>(
    const Poly<NumberFieldElement>&, const std::vector<Poly<NumberFieldElement>>&, bool*);
template Poly<NumberFieldElement> normal_form<NumberFieldElement>(const Poly<NumberFieldElement>&,
                                                                  const std::vector<Poly<NumberFieldElement>>&);
template Poly<NumberFieldElement> s_polynomial<NumberFieldElement>(const Poly<NumberFieldElement>&,
                                                                   const Poly<NumberFieldElement>&);
template bool is_groebner_basis<NumberFieldElement>(const std::vector<Poly<NumberFieldElement>>&);
template std::vector<Poly<NumberFieldElement>> interreduce<NumberFieldElement>(std::vector<Poly<NumberFieldElement>>&);
template bool ideal_membership<NumberFieldElement>(const Poly<NumberFieldElement>&,
                                                   const std::vector<Poly<NumberFieldElement>>&);

}  // namespace tovalix
