#include "algebra/groebner/gb_fglm_shape.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "algebra/groebner/gb_convert.h"
#include "algebra/groebner/gb_engine.h"
#include "base/deadline.h"
#include "base/memory_budget.h"
#include "poly/gfp_poly.h"

namespace tovalix {

namespace {

using gb::MonomialLayout;
using ModularWork = gb::WorkPoly<uint64_t>;
using Exponents = std::vector<uint32_t>;  // degree first, as the working form stores them

// A matrix of D columns over GF(p), each column a sparse list of (row, value):
// column j is the normal form of x_n times the j-th standard monomial.
struct SparseColumns {
    std::vector<std::size_t> start{0};  // column j holds entries start[j] .. start[j + 1] - 1
    std::vector<uint32_t> row;
    std::vector<uint64_t> value;
    std::size_t nonzeros() const { return row.size(); }
};

// The bytes of one matrix entry, and of one standard monomial with its place
// in the index (a map node of some 48 bytes beside the exponents).
constexpr std::size_t kEntryBytes = sizeof(uint32_t) + sizeof(uint64_t);
constexpr std::size_t kIndexNodeBytes = 48;

// The standard monomials of a Groebner basis (divisors in `st`), 1 first and
// every other one a variable times an earlier one, with their places; nothing
// when there are more than `dimension` of them.
bool standard_monomials(const gb::GroebnerState<gb::ModularCoefficients>& st, std::size_t dimension,
                        std::vector<Exponents>& monomials, std::map<Exponents, uint32_t>& index, MemoryGrowth& growth) {
    const std::size_t n = st.L.n, s = st.L.stride();
    const Exponents one(s, 0);
    if (st.find_divisor(one.data()) >= 0) return false;
    monomials.push_back(one);
    index.emplace(one, 0);
    for (std::size_t k = 0; k < monomials.size(); ++k) {
        check_wall_clock_limit(n);
        for (std::size_t i = 0; i < n; ++i) {
            Exponents next = monomials[k];
            ++next[0];
            ++next[i + 1];
            if (index.count(next) != 0 || st.find_divisor(next.data()) >= 0) continue;
            if (monomials.size() == dimension) return false;
            growth.add(memory_product(s, sizeof(uint32_t) * 2) + kIndexNodeBytes);
            index.emplace(next, static_cast<uint32_t>(monomials.size()));
            monomials.push_back(std::move(next));
        }
    }
    return monomials.size() == dimension;
}

// The coordinates of the normal form of the monomial `m` on the standard
// monomials, appended to `out` as (row, value) entries; false when a
// monomial of the normal form is not among them (the divisors were no
// Groebner basis).
bool append_normal_form(const gb::GroebnerState<gb::ModularCoefficients>& st, const Exponents& m,
                        const std::map<Exponents, uint32_t>& index, SparseColumns& out, MemoryGrowth& growth) {
    const std::size_t s = st.L.stride();
    if (const auto it = index.find(m); it != index.end()) {
        growth.add(kEntryBytes);
        out.row.push_back(it->second);
        out.value.push_back(1);
        out.start.push_back(out.row.size());
        return true;
    }
    ModularWork w;
    w.exps = m;
    w.coeffs.push_back(1);
    const ModularWork nf = st.normal_form(std::move(w), true, SIZE_MAX, false);
    growth.add(memory_product(nf.size(), kEntryBytes));
    for (std::size_t k = 0; k < nf.size(); ++k) {
        const Exponents e(nf.exps.begin() + static_cast<std::ptrdiff_t>(k * s),
                          nf.exps.begin() + static_cast<std::ptrdiff_t>((k + 1) * s));
        const auto it = index.find(e);
        if (it == index.end()) return false;
        out.row.push_back(it->second);
        out.value.push_back(nf.coeffs[k]);
    }
    out.start.push_back(out.row.size());
    return true;
}

// Sums of products over GF(p).  Below 2^32 a product fits a word, so a sum
// of fewer than 2^64 of them fits two words and is reduced once at the end;
// larger primes reduce every product.
class DotProduct {
public:
    explicit DotProduct(const ModularRing& F) : F_(F), lazy_(F.modulus() < (uint64_t(1) << 32)) {}
    template <typename Term>
    uint64_t sum(std::size_t count, Term term) const {
        if (lazy_) {
            unsigned __int128 acc = 0;
            for (std::size_t k = 0; k < count; ++k) {
                const auto [a, b] = term(k);
                acc += static_cast<unsigned __int128>(a * b);
            }
            return F_.reduce(F_.reduce_word(static_cast<uint64_t>(acc >> 64)), static_cast<uint64_t>(acc));
        }
        uint64_t acc = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const auto [a, b] = term(k);
            acc = F_.add(acc, F_.mul(a, b));
        }
        return acc;
    }

private:
    const ModularRing& F_;
    bool lazy_;
};

// sum over the entries of column j of value * w[row].
uint64_t column_dot(const DotProduct& dot, const SparseColumns& M, std::size_t j, const std::vector<uint64_t>& w) {
    const std::size_t b = M.start[j], e = M.start[j + 1];
    if (e == b + 1 && M.value[b] == 1) return w[M.row[b]];
    return dot.sum(e - b, [&](std::size_t k) { return std::pair{M.value[b + k], w[M.row[b + k]]}; });
}

// The inverse of a modulo P (deg a < deg P, gcd 1), nothing when they have a
// common factor.  The extended Euclidean algorithm keeping only a's cofactor,
// in place: its quotients are mostly of degree 1, and the general one made
// two new polynomials per step, a third of the road's time at D = 8000.
std::optional<gfp::Coeffs> inverse_modulo(const ModularRing& F, gfp::Coeffs a, gfp::Coeffs P) {
    gfp::trim(a);
    gfp::Coeffs s0, s1{1};  // r0 = s0 * a mod P, r1 = s1 * a mod P
    gfp::Coeffs& r0 = P;
    gfp::Coeffs& r1 = a;
    while (r1.size() > 1) {
        // r0 -= q r1, s0 -= q s1, one term of q at a time
        const uint64_t inv = F.inv(r1.back());
        const std::size_t d1 = r1.size() - 1;
        while (r0.size() >= r1.size()) {
            const std::size_t shift = r0.size() - r1.size();
            const uint64_t q = F.mul(r0.back(), inv);
            check_wall_clock_limit(r1.size() + s1.size());
            for (std::size_t i = 0; i < d1; ++i) r0[shift + i] = F.sub(r0[shift + i], F.mul(q, r1[i]));
            r0.pop_back();
            if (s0.size() < s1.size() + shift) s0.resize(s1.size() + shift, 0);
            for (std::size_t i = 0; i < s1.size(); ++i) s0[shift + i] = F.sub(s0[shift + i], F.mul(q, s1[i]));
            gfp::trim(r0);
        }
        gfp::trim(s0);
        std::swap(r0, r1);
        std::swap(s0, s1);
    }
    if (r1.empty()) return std::nullopt;
    return gfp::scale(F, s1, F.inv(r1[0]));
}

// The shortest linear recurrence of a sequence fed one term at a time
// (Berlekamp and Massey; Massey, "Shift-register synthesis and BCH decoding",
// IEEE Trans. Inf. Theory 15 (1969)): c[0] = 1 and
// sum_{i=0..L} c[i] s[k - i] = 0 for every k >= L seen so far.
class Recurrence {
public:
    explicit Recurrence(const ModularRing& F) : F_(F), dot_(F), c_{1}, b_{1} {}

    // Takes the next term; returns whether the recurrence found so far
    // already gave it (a zero discrepancy).
    bool feed(uint64_t term) {
        s_.push_back(term);
        const std::size_t k = s_.size() - 1;
        check_wall_clock_limit(length_ + 1);
        const std::size_t taps = std::min(length_ + 1, c_.size());
        const uint64_t d = dot_.sum(taps, [&](std::size_t i) { return std::pair{c_[i], s_[k - i]}; });
        if (d == 0) {
            ++shift_;
            return true;
        }
        const uint64_t f = F_.mul(d, F_.inv(last_discrepancy_));
        const bool longer = 2 * length_ <= k;
        if (longer) before_ = c_;
        if (c_.size() < b_.size() + shift_) c_.resize(b_.size() + shift_, 0);
        check_wall_clock_limit(b_.size());
        for (std::size_t i = 0; i < b_.size(); ++i) c_[i + shift_] = F_.sub(c_[i + shift_], F_.mul(f, b_[i]));
        if (longer) {
            length_ = k + 1 - length_;
            std::swap(b_, before_);
            last_discrepancy_ = d;
            shift_ = 1;
        } else {
            ++shift_;
        }
        return false;
    }

    std::size_t length() const { return length_; }
    const std::vector<uint64_t>& sequence() const { return s_; }
    // c padded to length + 1 coefficients.
    std::vector<uint64_t> connection() const {
        std::vector<uint64_t> c = c_;
        c.resize(length_ + 1, 0);
        return c;
    }

private:
    const ModularRing& F_;
    DotProduct dot_;
    std::vector<uint64_t> s_;
    std::vector<uint64_t> c_;  // the current recurrence
    std::vector<uint64_t> b_;  // the one before the last change of length
    std::vector<uint64_t> before_;
    std::size_t length_ = 0;
    std::size_t shift_ = 1;
    uint64_t last_discrepancy_ = 1;
};

// The polynomial part of P(T) * sum_{j >= 0} s_j T^(-j-1) for P monic of
// degree D, from s_0 .. s_(D-1): coefficient k is sum_j p_(k+1+j) s_j.  It
// is the numerator of the sequence's generating function over P, read off
// the middle of one product.
gfp::Coeffs numerator(const ModularRing& F, const gfp::Coeffs& P, const std::vector<uint64_t>& s) {
    const std::size_t D = P.size() - 1;
    gfp::Coeffs reversed(s.rend() - static_cast<std::ptrdiff_t>(D), s.rend());
    gfp::trim(reversed);
    const gfp::Coeffs product = gfp::mul(F, P, reversed);
    gfp::Coeffs q;
    for (std::size_t k = D; k < 2 * D && k < product.size(); ++k) q.push_back(product[k]);
    gfp::trim(q);
    return q;
}

Poly<ModularIntRT> lex_polynomial(const std::vector<std::string>& vars, const ModularRing& F,
                                  const std::vector<std::pair<Exponents, uint64_t>>& terms) {
    Poly<ModularIntRT> g;
    g.variables = vars;
    g.order_kind = Lex;
    g.ring = F;
    check_wall_clock_limit(terms.size());
    for (const auto& [e, v] : terms) {
        if (v == 0) continue;
        ModularIntRT c;
        c.value = static_cast<int64_t>(v);
        c.modulus = static_cast<int64_t>(F.modulus());
        g.terms.push_back(PolyTerm<ModularIntRT>{Monomial(e.data(), e.size()), c});
    }
    g.normalize_terms();
    return g;
}

// A run of zero discrepancies this long is taken as the end of a recurrence
// shorter than D: the odds of it in a sequence that goes on are p^-run, under
// 2^-64 by this choice.
std::size_t zero_run_for(uint64_t p) {
    return static_cast<std::size_t>(std::ceil(64.0 / std::log2(static_cast<double>(p))));
}

}  // namespace

double fglm_shape_steps(std::size_t dimension, std::size_t n, std::size_t nonzeros) {
    const double d = static_cast<double>(dimension);
    return 2 * d * static_cast<double>(nonzeros) + 4 * d * d + static_cast<double>(n) * d;
}

std::optional<std::vector<Poly<ModularIntRT>>> fglm_to_lex_shape(const std::vector<Poly<ModularIntRT>>& basis,
                                                                 std::size_t dimension, RandomSource& random,
                                                                 double max_steps) {
    if (dimension == 0 || basis.empty() || basis[0].is_zero()) return std::nullopt;
    const std::vector<std::string>& vars = basis[0].variables;
    const MonomialLayout L = gb::layout_of(vars, basis[0].order_kind);
    const std::size_t n = L.n, s = L.stride();
    if (n < 2) return std::nullopt;
    const ModularRing F = basis[0].ring_context();
    gb::GroebnerState<gb::ModularCoefficients> st(L, gb::ModularCoefficients{F});
    for (const auto& g : basis) st.add_divisor(gb::to_work(L, F, g));

    MemoryGrowth growth("the multiplication matrix of the change of order");
    std::vector<Exponents> monomials;
    std::map<Exponents, uint32_t> index;
    if (!standard_monomials(st, dimension, monomials, index, growth)) return std::nullopt;
    const std::size_t D = dimension;

    // M: column j the normal form of x_n times monomial j; V: column k the
    // normal form of x_(k+1), for k < n - 1.
    SparseColumns M, V;
    for (const Exponents& m : monomials) {
        check_wall_clock_limit();
        Exponents t = m;
        ++t[0];
        ++t[n];
        if (!append_normal_form(st, t, index, M, growth)) return std::nullopt;
    }
    if (fglm_shape_steps(D, n, M.nonzeros()) > max_steps) return std::nullopt;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        Exponents x(s, 0);
        x[0] = 1;
        x[k + 1] = 1;
        if (!append_normal_form(st, x, index, V, growth)) return std::nullopt;
    }

    // The sequence a_i = r^T M^i e (e the coordinates of 1, the first
    // monomial) and, for each other variable, b_i = r^T M^i v_k, all read off
    // w_i = (M^T)^i r.  Words: 2D of a, D of b per variable, 2D of w and the
    // next one, 3D of the recurrences.
    require_memory(memory_product(memory_product(D, n + 6), sizeof(uint64_t)), "the change of order's sequences");
    std::vector<uint64_t> w(D), next(D);
    for (uint64_t& x : w) x = random.uniform(0, F.modulus() - 1);
    std::vector<std::vector<uint64_t>> b(n - 1);
    const DotProduct dot(F);
    Recurrence rec(F);
    const std::size_t zero_run = zero_run_for(F.modulus());
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < 2 * D; ++i) {
        if (i < D) {
            for (std::size_t k = 0; k + 1 < n; ++k) b[k].push_back(column_dot(dot, V, k, w));
        }
        zeros = rec.feed(w[0]) ? zeros + 1 : 0;
        // the sequence has kept to a recurrence shorter than D: not in shape position
        if (zeros >= zero_run && rec.length() < D) return std::nullopt;
        if (i + 1 == 2 * D) break;
        check_wall_clock_limit(M.nonzeros());
        for (std::size_t j = 0; j < D; ++j) next[j] = column_dot(dot, M, j, w);
        std::swap(w, next);
    }
    if (rec.length() != D) return std::nullopt;

    // P, the minimal polynomial of x_n on the quotient, is the reversed
    // recurrence.  With A = Q_a / P the generating function of a and
    // x_k = g_k(x_n) on the quotient, that of b_k is Q_b / P with
    // Q_b = g_k Q_a mod P, and Q_a is prime to P (P is the least
    // denominator): g_k = Q_b Q_a^-1 mod P.
    const std::vector<uint64_t> c = rec.connection();
    const gfp::Coeffs P(c.rbegin(), c.rend());
    const std::optional<gfp::Coeffs> inverse = inverse_modulo(F, numerator(F, P, rec.sequence()), P);
    if (!inverse) return std::nullopt;
    std::optional<gfp::MonicReducer> reducer;
    if (D >= gfp::kNewtonRemainderFrom) reducer.emplace(F, P);

    std::vector<Poly<ModularIntRT>> out;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const gfp::Coeffs product = gfp::mul(F, numerator(F, P, b[k]), *inverse);
        const gfp::Coeffs g = reducer ? reducer->rem(product) : gfp::rem(F, product, P);
        std::vector<std::pair<Exponents, uint64_t>> terms;
        Exponents e(n, 0);
        e[k] = 1;
        terms.emplace_back(e, 1);
        e[k] = 0;
        for (std::size_t j = 0; j < g.size(); ++j) {
            e[n - 1] = static_cast<uint32_t>(j);
            terms.emplace_back(e, F.neg(g[j]));
        }
        out.push_back(lex_polynomial(vars, F, terms));
    }
    std::vector<std::pair<Exponents, uint64_t>> terms;
    Exponents e(n, 0);
    for (std::size_t j = 0; j < P.size(); ++j) {
        e[n - 1] = static_cast<uint32_t>(j);
        terms.emplace_back(e, P[j]);
    }
    out.push_back(lex_polynomial(vars, F, terms));
    return out;
}

}  // namespace tovalix
