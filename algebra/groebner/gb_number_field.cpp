#include "algebra/groebner/gb_number_field.h"

#include <algorithm>
#include <map>

#include "algebra/groebner/gb_convert.h"
#include "algebra/groebner/gb_run.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"

namespace tovalix {

namespace {

// An element of Q(a): its coordinates in the power basis 1, a, a^2, ...,
// without trailing zeros (zero is the empty vector).
using Element = std::vector<mpq_class>;

void trim(Element& e) {
    while (!e.empty() && sgn(e.back()) == 0) e.pop_back();
}

// The field: multiplication and inverses modulo the monic minimal polynomial.
struct NumberFieldCoefficients {
    using C = Element;
    Element modulus;  // monic, low degree first

    static bool is_zero(const C& c) { return c.empty(); }
    static bool is_one(const C& c) { return c.size() == 1 && c[0] == 1; }

    std::size_t degree() const { return modulus.size() - 1; }

    // r mod the minimal polynomial, in place.
    void reduce(Element& r) const {
        const std::size_t d = degree();
        for (std::size_t k = r.size(); k-- > d;) {
            if (sgn(r[k]) == 0) continue;
            const mpq_class c = r[k];
            for (std::size_t j = 0; j < d; ++j) r[k - d + j] -= c * modulus[j];
            r[k] = 0;
        }
        if (r.size() > d) r.resize(d);
        trim(r);
    }
    C mul(const C& a, const C& b) const {
        if (a.empty() || b.empty()) return {};
        C r(a.size() + b.size() - 1);
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (sgn(a[i]) == 0) continue;
            for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
        }
        reduce(r);
        return r;
    }
    static C sub(const C& a, const C& b) {
        C r(std::max(a.size(), b.size()));
        for (std::size_t i = 0; i < a.size(); ++i) r[i] = a[i];
        for (std::size_t i = 0; i < b.size(); ++i) r[i] -= b[i];
        trim(r);
        return r;
    }
    static C neg(C a) {
        for (auto& x : a) x = -x;
        return a;
    }
    // q and r with a = q*b + r, deg r < deg b (b nonzero).
    static void divide(const Element& a, const Element& b, Element& q, Element& r) {
        r = a;
        q.assign(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, mpq_class(0));
        const std::size_t db = b.size() - 1;
        for (std::size_t k = r.size(); k-- > db;) {
            if (sgn(r[k]) == 0) continue;
            const mpq_class c = r[k] / b.back();
            q[k - db] = c;
            for (std::size_t j = 0; j <= db; ++j) r[k - db + j] -= c * b[j];
        }
        trim(r);
        trim(q);
    }
    // The inverse by the extended Euclidean algorithm in Q[t]: u*a + v*m = 1.
    C inv(const C& a) const {
        Element r0 = modulus, r1 = a, u0, u1{1}, q, rem;
        while (!r1.empty()) {
            divide(r0, r1, q, rem);
            Element qu(q.empty() || u1.empty() ? 0 : q.size() + u1.size() - 1);
            for (std::size_t i = 0; i < q.size(); ++i) {
                for (std::size_t j = 0; j < u1.size(); ++j) qu[i + j] += q[i] * u1[j];
            }
            trim(qu);
            Element u2 = sub(u0, qu);
            r0 = std::move(r1);
            r1 = std::move(rem);
            u0 = std::move(u1);
            u1 = std::move(u2);
        }
        // r0 is the gcd with the minimal polynomial: a constant unless that is reducible
        if (r0.size() != 1) {
            throw Error(ErrorCode::kDomainError, "the minimal polynomial is not irreducible: an element has no inverse");
        }
        const mpq_class g = r0[0];
        for (auto& x : u0) x /= g;
        reduce(u0);
        return u0;
    }

    void multipliers(const C& ct, const C& lc, C& a, C& b) const {
        a = C{1};
        b = is_one(lc) ? ct : mul(ct, inv(lc));
    }
    void axmby(C& r, const C& a, const C& x, const C& b, const C& y) const {
        r = sub(is_one(a) ? x : mul(a, x), mul(b, y));
    }
    void scale(C& r, const C& a, const C& x) const { r = is_one(a) ? x : mul(a, x); }
    void neg_scale(C& r, const C& b, const C& y) const { r = neg(mul(b, y)); }
    void normalize(std::vector<C>& cs) const {
        if (cs.empty() || is_one(cs.front())) return;
        const C i = inv(cs.front());
        for (C& c : cs) c = mul(c, i);
    }
    void remove_content(std::vector<C>&, std::size_t) const {}
};

}  // namespace

std::vector<Poly<Rational>> groebner_basis_number_field(const std::vector<Poly<Rational>>& generators,
                                                        const Poly<Rational>& minimal_polynomial,
                                                        const std::string& alpha) {
    std::vector<Poly<Rational>> gens;
    for (const auto& g : generators) {
        if (!g.is_zero()) gens.push_back(g);
    }
    if (gens.empty()) return {Poly<Rational>(Rational(0), std::vector<std::string>{"x"})};
    for (std::size_t k = 1; k < gens.size(); ++k) Poly<Rational>::require_same_variables(gens[0], gens[k]);
    const std::vector<std::string>& all = gens[0].variables;
    const auto at = std::find(all.begin(), all.end(), alpha);
    if (at == all.end()) throw Error(ErrorCode::kInvalidArgument, "'" + alpha + "' is not among the variables");
    const std::size_t ia = static_cast<std::size_t>(at - all.begin());
    std::vector<std::string> vars;
    for (const auto& v : all) {
        if (v != alpha) vars.push_back(v);
    }
    if (vars.empty()) vars.push_back("x");

    // the minimal polynomial, monic, low degree first
    const auto ma = std::find(minimal_polynomial.variables.begin(), minimal_polynomial.variables.end(), alpha);
    Element m;
    for (const auto& t : minimal_polynomial.terms) {
        const uint32_t e = t.monomial.total_degree();
        if (ma == minimal_polynomial.variables.end() ||
            t.monomial.exponent_or_zero(static_cast<std::size_t>(ma - minimal_polynomial.variables.begin())) != e) {
            if (e != 0) throw Error(ErrorCode::kInvalidArgument, "the minimal polynomial is no polynomial in " + alpha);
        }
        if (m.size() <= e) m.resize(e + 1);
        m[e] = mpq_class(t.coefficient.numerator(), t.coefficient.denominator());
    }
    trim(m);
    if (m.size() < 2) throw Error(ErrorCode::kInvalidArgument, "the minimal polynomial has no positive degree");
    const mpq_class top = m.back();
    for (auto& c : m) c /= top;
    const NumberFieldCoefficients K{m};

    const MonomialOrderKind order = gens[0].order_kind;
    const gb::MonomialLayout L = gb::layout_of(vars, order);
    const std::size_t s = L.stride();
    std::vector<gb::WorkPoly<Element>> inputs;
    for (const auto& g : gens) {
        std::map<std::vector<uint32_t>, Element> terms;
        for (const auto& t : g.terms) {
            std::vector<uint32_t> e(s, 0);
            for (std::size_t i = 0, j = 0; i < all.size(); ++i) {
                if (i == ia) continue;
                e[++j] = t.monomial.exponent_or_zero(i);
                e[0] += e[j];
            }
            Element c(t.monomial.exponent_or_zero(ia) + 1);
            c.back() = mpq_class(t.coefficient.numerator(), t.coefficient.denominator());
            K.reduce(c);
            Element& acc = terms[e];
            acc = NumberFieldCoefficients::sub(acc, NumberFieldCoefficients::neg(std::move(c)));  // acc + c
        }
        std::vector<std::pair<std::vector<uint32_t>, Element>> sorted;
        for (auto& [e, c] : terms) {
            if (!c.empty()) sorted.emplace_back(e, std::move(c));
        }
        std::sort(sorted.begin(), sorted.end(),
                  [&](const auto& a, const auto& b) { return L.compare(a.first.data(), b.first.data()) > 0; });
        gb::WorkPoly<Element> w;
        for (auto& [e, c] : sorted) {
            w.exps.insert(w.exps.end(), e.begin(), e.end());
            w.coeffs.push_back(std::move(c));
            w.sugar = std::max(w.sugar, e[0]);
        }
        if (w.is_zero()) continue;  // a multiple of the minimal polynomial
        K.normalize(w.coeffs);
        inputs.push_back(std::move(w));
    }
    std::vector<std::string> out_vars = vars;
    out_vars.push_back(alpha);
    if (inputs.empty()) {
        Poly<Rational> zero;
        zero.variables = out_vars;
        return {zero};
    }

    gb::GroebnerState<NumberFieldCoefficients> st(L, K);
    gb::seed(st, std::move(inputs));
    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    std::size_t taken = 0;
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        if (++taken > cap) {
            throw Error(ErrorCode::kMaxPairsExceeded,
                        "Groebner basis over a number field: no basis within " + std::to_string(cap) + " pairs");
        }
        st.reduce_next_pair();
    }
    auto basis = st.reduced_basis();
    if (!gb::is_basis(L, K, basis)) {
        throw Error(ErrorCode::kInternalError, "Groebner basis over a number field: verification failed");
    }
    gb::sort_stored(L, basis);
    std::vector<Poly<Rational>> out;
    for (const auto& w : basis) {
        Poly<Rational> p;
        p.variables = out_vars;
        p.order_kind = order;
        for (std::size_t k = 0; k < w.size(); ++k) {
            const uint32_t* e = w.mono(k, s);
            for (std::size_t j = 0; j < w.coeffs[k].size(); ++j) {
                if (sgn(w.coeffs[k][j]) == 0) continue;
                Monomial mono = Monomial::zeros(out_vars.size());
                for (std::size_t i = 0; i < vars.size(); ++i) mono.set_exponent(i, e[i + 1]);
                mono.set_exponent(vars.size(), static_cast<uint32_t>(j));
                p.terms.push_back(PolyTerm<Rational>{std::move(mono), Rational(w.coeffs[k][j].get_num(), w.coeffs[k][j].get_den())});
            }
        }
        p.normalize_terms();
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace tovalix
