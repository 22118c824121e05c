// Sturm chains, real root counts and real root isolation.
//
// The chain is kept as dense integer coefficient vectors: every member is
// made primitive by a positive factor, and each remainder is a pseudo-
// remainder taken with the positive multiplier |lc|^k, so the signs that
// Sturm's theorem counts are those of the rational chain while the
// coefficients stay as small as a primitive remainder sequence allows.
#include "poly/sturm.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"

namespace tovalix {

namespace {

using Dense = std::vector<mpz_class>;  // lowest degree first, no trailing zero

void trim(Dense& p) {
    while (!p.empty() && sgn(p.back()) == 0) p.pop_back();
}

void require_nonzero(const Poly<Rational>& p) {
    if (p.is_zero()) throw Error(ErrorCode::kInvalidArgument, "the zero polynomial has every number as a root");
}

// The coefficients of p in its first variable, times a positive integer
// making them coprime integers.
Dense to_dense_coefficients(const Poly<Rational>& p) {
    if (p.is_zero()) return {};
    Dense d = dense_integer_coefficients(p);
    trim(d);
    // The content is read from the terms: the zeros between them add nothing.
    mpz_class g = 0;
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.exponent_or_zero(0) >= d.size()) continue;
        const mpz_class& c = d[t.monomial.exponent_or_zero(0)];
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
    }
    if (g > 1) {
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (i % 4096 == 0) check_wall_clock_limit(4096);
            if (sgn(d[i]) != 0) mpz_divexact(d[i].get_mpz_t(), d[i].get_mpz_t(), g.get_mpz_t());
        }
    }
    return d;
}

void make_primitive(Dense& p) {
    mpz_class g = 0;
    for (const mpz_class& c : p) {
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
        if (g == 1) return;
    }
    if (g > 1) {
        for (mpz_class& c : p) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
    }
}

Dense derivative_dense(const Dense& p) {
    Dense d;
    for (std::size_t j = 1; j < p.size(); ++j) d.push_back(p[j] * static_cast<unsigned long>(j));
    trim(d);
    return d;
}

// c a mod b with c > 0 a power of |lc(b)|: the leading term of the partial
// remainder r is cancelled by |lc b| r - sgn(lc b) lc(r) x^k b.
Dense positive_pseudo_remainder(Dense r, const Dense& b) {
    const mpz_class& lb = b.back();
    const bool negative = sgn(lb) < 0;
    mpz_class abs_lb = abs(lb), lr;
    while (r.size() >= b.size() && !r.empty()) {
        const std::size_t shift = r.size() - b.size();
        lr = r.back();
        if (negative) lr = -lr;
        for (mpz_class& c : r) c *= abs_lb;
        for (std::size_t j = 0; j < b.size(); ++j) mpz_submul(r[j + shift].get_mpz_t(), lr.get_mpz_t(), b[j].get_mpz_t());
        trim(r);
        check_wall_clock_limit();
    }
    return r;
}

std::vector<Dense> dense_chain(const Dense& s0, std::size_t max_length) {
    std::vector<Dense> chain{s0};
    Dense s1 = derivative_dense(s0);
    if (s1.empty()) return chain;
    make_primitive(s1);
    chain.push_back(std::move(s1));
    // The chain keeps every member: some n members of up to n coefficients
    // whose sizes grow along it, weighed as it grows.
    MemoryGrowth growth("the Sturm chain");
    for (;;) {
        Dense r = positive_pseudo_remainder(chain[chain.size() - 2], chain.back());
        if (r.empty()) break;
        std::size_t bytes = memory_product(r.size(), sizeof(mpz_class));
        for (const mpz_class& c : r) bytes += mpz_size(c.get_mpz_t()) * sizeof(mp_limb_t);
        growth.add(bytes);
        if (max_length != 0 && chain.size() >= max_length) {
            throw Error(ErrorCode::kResourceLimit,
                        "Sturm chain longer than " + std::to_string(max_length) + " (TOVALIX_MAX_STURM_CHAIN)");
        }
        make_primitive(r);
        for (mpz_class& c : r) c = -c;
        chain.push_back(std::move(r));
        check_wall_clock_limit_now();
    }
    return chain;
}

// The sign of p(num / den), den > 0: of the integer den^d p(num / den) by
// Horner's scheme on the homogenised form.
int sign_at(const Dense& p, const mpz_class& num, const mpz_class& den) {
    if (p.empty()) return 0;
    mpz_class v = p.back(), den_power = 1;
    const bool unit = den == 1;
    for (std::size_t j = p.size() - 1; j-- > 0;) {
        v *= num;
        if (unit) {
            v += p[j];
        } else {
            den_power *= den;
            mpz_addmul(v.get_mpz_t(), p[j].get_mpz_t(), den_power.get_mpz_t());
        }
    }
    return sgn(v);
}

int sign_at(const Dense& p, const Rational& x) { return sign_at(p, x.numerator(), x.denominator()); }

unsigned variations(const std::vector<Dense>& chain, const Rational& x) {
    unsigned count = 0;
    int last = 0;
    for (const Dense& s : chain) {
        const int v = sign_at(s, x);
        if (v == 0) continue;
        if (last != 0 && v != last) ++count;
        last = v;
    }
    return count;
}

Dense square_free_dense(const Poly<Rational>& p) { return to_dense_coefficients(square_free_part(p)); }

mpz_class bound_dense(const Dense& p) {
    // 1 + 2 max_k ceil(|a_(n-k) / a_n|^(1/k)).
    const std::size_t n = p.size() - 1;
    const mpz_class lead = abs(p.back());
    mpz_class best = 0, q, root;
    for (std::size_t k = 1; k <= n; ++k) {
        const mpz_class& a = p[n - k];
        if (sgn(a) == 0) continue;
        mpz_cdiv_q(q.get_mpz_t(), mpz_class(abs(a)).get_mpz_t(), lead.get_mpz_t());
        // The ceiling of the k-th root of the ceiling of the quotient bounds
        // the k-th root of the quotient.
        const bool exact = mpz_root(root.get_mpz_t(), q.get_mpz_t(), static_cast<unsigned long>(k)) != 0;
        if (!exact) root += 1;
        if (root > best) best = root;
    }
    return 1 + 2 * best;
}

void refine_dense(const Dense& q, RootInterval& interval, const Rational& max_width) {
    if (interval.exact) return;
    const int sign_hi = sign_at(q, interval.hi);
    if (sign_hi == 0) {
        interval.lo = interval.hi;
        interval.exact = true;
        return;
    }
    const Rational half(1, 2);
    while (interval.hi - interval.lo > max_width) {
        Rational mid = (interval.lo + interval.hi) * half;
        const int s = sign_at(q, mid);
        if (s == 0) {
            interval.lo = mid;
            interval.hi = std::move(mid);
            interval.exact = true;
            return;
        }
        // One simple root in (lo, hi): it changes sign, so it lies where the sign differs from hi's.
        if (s == sign_hi) {
            interval.hi = std::move(mid);
        } else {
            interval.lo = std::move(mid);
        }
        check_wall_clock_limit();
    }
}

}  // namespace

PolynomialSign::PolynomialSign(const Poly<Rational>& p) : coefficients_(to_dense_coefficients(p)) {}

int PolynomialSign::at(const Rational& x) const { return sign_at(coefficients_, x); }

Poly<Rational> square_free_part(const Poly<Rational>& p) {
    require_nonzero(p);
    const Poly<Rational> d = derivative<Rational>(p);
    if (d.is_zero()) return p;
    const Poly<Rational> g = univariate_gcd(p, d);
    if (degree_in(g, 0) == 0) return p;
    auto [quotient, remainder] = divide_univariate(p, g);
    return remainder.is_zero() ? quotient : p;
}

std::vector<Poly<Rational>> sturm_chain(const Poly<Rational>& p, std::size_t max_length) {
    require_nonzero(p);
    const std::vector<Dense> chain = dense_chain(square_free_dense(p), max_length);
    std::vector<Poly<Rational>> out;
    out.reserve(chain.size());
    for (const Dense& s : chain) out.push_back(univariate_from_integers(s, p.variables));
    return out;
}

unsigned sturm_sign_variations(const std::vector<Poly<Rational>>& chain, const Rational& x) {
    unsigned count = 0;
    int last = 0;
    for (const Poly<Rational>& s : chain) {
        const int v = sgn(evaluate_univariate(s, x).numerator());
        if (v == 0) continue;
        if (last != 0 && v != last) ++count;
        last = v;
    }
    return count;
}

unsigned sturm_count_real_roots(const Poly<Rational>& p, const Rational& a, const Rational& b) {
    require_nonzero(p);
    if (!(a < b)) return 0;
    const Dense q = square_free_dense(p);
    if (q.size() <= 1) return 0;
    if (q.size() == 2) {
        const Rational root = Rational(mpz_class(-q[0]), mpz_class(q[1]));
        return a < root && root <= b ? 1 : 0;
    }
    const std::vector<Dense> chain = dense_chain(q, ResourceLimits::global().max_sturm_chain_length);
    const unsigned va = variations(chain, a), vb = variations(chain, b);
    return va > vb ? va - vb : 0;
}

mpz_class real_root_bound(const Poly<Rational>& p) {
    const Dense d = to_dense_coefficients(p);
    if (d.size() < 2) return 1;
    return bound_dense(d);
}

void refine_root_interval(const Poly<Rational>& square_free, RootInterval& interval, const Rational& max_width) {
    refine_dense(to_dense_coefficients(square_free), interval, max_width);
}

std::vector<RootInterval> isolate_real_roots(const Poly<Rational>& p, const Rational& max_width) {
    require_nonzero(p);
    if (!max_width.is_positive()) throw Error(ErrorCode::kInvalidArgument, "the interval width must be positive");
    const Dense q = square_free_dense(p);
    std::vector<RootInterval> out;
    if (q.size() <= 1) return out;
    if (q.size() == 2) {
        Rational root(mpz_class(-q[0]), mpz_class(q[1]));
        out.push_back(RootInterval{root, root, true});
        return out;
    }
    const std::vector<Dense> chain = dense_chain(q, 0);
    const Rational bound(bound_dense(q));
    // Depth-first with the left part first, so the intervals come out ascending.
    struct Part {
        Rational lo, hi;
        unsigned v_lo, v_hi;
    };
    std::vector<Part> stack;
    stack.push_back(Part{-bound, bound, variations(chain, -bound), variations(chain, bound)});
    const Rational half(1, 2);
    while (!stack.empty()) {
        Part part = std::move(stack.back());
        stack.pop_back();
        const unsigned count = part.v_lo > part.v_hi ? part.v_lo - part.v_hi : 0;
        if (count == 0) continue;
        if (count == 1) {
            out.push_back(RootInterval{std::move(part.lo), std::move(part.hi), false});
            continue;
        }
        Rational mid = (part.lo + part.hi) * half;
        const unsigned v_mid = variations(chain, mid);
        stack.push_back(Part{mid, std::move(part.hi), v_mid, part.v_hi});
        stack.push_back(Part{std::move(part.lo), std::move(mid), part.v_lo, v_mid});
        check_wall_clock_limit_now();
    }
    for (RootInterval& interval : out) refine_dense(q, interval, max_width);
    return out;
}

}  // namespace tovalix
