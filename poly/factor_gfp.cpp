#include "poly/factor_gfp.h"

#include <algorithm>
#include <limits>

#include "base/error.h"

namespace tovalix::gfp {

void trim(Coeffs& a) noexcept {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

Coeffs add(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs r(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = F.add(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    }
    trim(r);
    return r;
}

Coeffs sub(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs r(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = F.sub(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    }
    trim(r);
    return r;
}

Coeffs scale(const ModularRing& F, const Coeffs& a, uint64_t c) {
    Coeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = F.mul(a[i], c);
    trim(r);
    return r;
}

Coeffs mul(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    if (a.empty() || b.empty()) return {};
    const std::size_t n = a.size() + b.size() - 1;
    Coeffs r(n);
    const uint64_t p = F.modulus();
    // With p below 2^32 and fewer than 2^32 terms per coefficient, a whole
    // convolution sum fits in 128 bits with its high word below p, so one
    // reduction per coefficient suffices.
    const bool lazy = p < (uint64_t(1) << 32) && std::min(a.size(), b.size()) < (std::size_t(1) << 31);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t lo = k + 1 > b.size() ? k + 1 - b.size() : 0;
        const std::size_t hi = std::min(k, a.size() - 1);
        if (lazy) {
            unsigned __int128 acc = 0;
            for (std::size_t i = lo; i <= hi; ++i) acc += static_cast<unsigned __int128>(a[i]) * b[k - i];
            r[k] = F.reduce(acc);
        } else {
            uint64_t acc = 0;
            for (std::size_t i = lo; i <= hi; ++i) acc = F.add(acc, F.mul(a[i], b[k - i]));
            r[k] = acc;
        }
    }
    trim(r);
    return r;
}

void divide(const ModularRing& F, const Coeffs& a, const Coeffs& b, Coeffs* q, Coeffs* r) {
    if (b.empty()) throw Error(ErrorCode::kDivisionByZero, "gfp: division by zero");
    Coeffs rr = a;
    trim(rr);
    if (rr.size() < b.size()) {
        if (q) q->clear();
        if (r) *r = std::move(rr);
        return;
    }
    const uint64_t inv = F.inv(b.back());
    const std::size_t db = b.size() - 1;
    Coeffs qq(rr.size() - db, 0);
    for (std::size_t i = rr.size(); i-- > db;) {
        const uint64_t c = F.mul(rr[i], inv);
        qq[i - db] = c;
        if (c == 0) continue;
        const uint64_t nc = F.neg(c);
        for (std::size_t j = 0; j < db; ++j) rr[i - db + j] = F.add(rr[i - db + j], F.mul(nc, b[j]));
        rr[i] = 0;
    }
    rr.resize(db);
    trim(rr);
    trim(qq);
    if (q) *q = std::move(qq);
    if (r) *r = std::move(rr);
}

Coeffs rem(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs r;
    divide(F, a, b, nullptr, &r);
    return r;
}

Coeffs quotient(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs q;
    divide(F, a, b, &q, nullptr);
    return q;
}

Coeffs monic(const ModularRing& F, const Coeffs& a) {
    if (a.empty() || a.back() == 1) return a;
    return scale(F, a, F.inv(a.back()));
}

Coeffs gcd(const ModularRing& F, Coeffs a, Coeffs b) {
    trim(a);
    trim(b);
    while (!b.empty()) {
        Coeffs r = rem(F, a, b);
        a = std::move(b);
        b = std::move(r);
    }
    return monic(F, a);
}

void extended_gcd(const ModularRing& F, const Coeffs& a, const Coeffs& b, Coeffs* g, Coeffs* s, Coeffs* t) {
    Coeffs r0 = a, r1 = b, s0{1}, s1, t0, t1{1};
    trim(r0);
    trim(r1);
    while (!r1.empty()) {
        Coeffs q, r;
        divide(F, r0, r1, &q, &r);
        Coeffs s2 = sub(F, s0, mul(F, q, s1));
        Coeffs t2 = sub(F, t0, mul(F, q, t1));
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s2);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    const uint64_t inv = r0.empty() ? 1 : F.inv(r0.back());
    if (g) *g = scale(F, r0, inv);
    if (s) *s = scale(F, s0, inv);
    if (t) *t = scale(F, t0, inv);
}

Coeffs derivative(const ModularRing& F, const Coeffs& a) {
    if (a.size() < 2) return {};
    Coeffs r(a.size() - 1);
    for (std::size_t i = 1; i < a.size(); ++i) r[i - 1] = F.mul(a[i], F.reduce_word(i));
    trim(r);
    return r;
}

Coeffs powmod(const ModularRing& F, const Coeffs& base, const mpz_class& e, const Coeffs& m) {
    Coeffs result{1};
    result = rem(F, result, m);
    if (sgn(e) <= 0) return result;
    Coeffs b = rem(F, base, m);
    const std::size_t bits = mpz_sizeinbase(e.get_mpz_t(), 2);
    for (std::size_t i = bits; i-- > 0;) {
        result = rem(F, mul(F, result, result), m);
        if (mpz_tstbit(e.get_mpz_t(), i)) result = rem(F, mul(F, result, b), m);
    }
    return result;
}

namespace {

// The p-th root of a polynomial in x^p (its coefficients are their own p-th powers in GF(p)).
Coeffs pth_root(const ModularRing& F, const Coeffs& a) {
    const uint64_t p = F.modulus();
    Coeffs r((a.size() - 1) / p + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) continue;
        if (i % p != 0) {
            throw Error(ErrorCode::kInternalError, "mod_square_free: zero derivative but not a p-th power");
        }
        r[i / p] = a[i];
    }
    trim(r);
    return r;
}

int checked_multiplicity(int64_t m) {
    if (m > std::numeric_limits<int>::max()) {
        throw Error(ErrorCode::kCoefficientExplosion, "mod_square_free: multiplicity exceeds 2^31 - 1");
    }
    return static_cast<int>(m);
}

void square_free_into(const ModularRing& F, const Coeffs& f, int64_t weight,
                      std::vector<std::pair<Coeffs, int>>& out) {
    const int64_t p = static_cast<int64_t>(F.modulus());
    Coeffs d = derivative(F, f);
    if (d.empty()) {
        square_free_into(F, pth_root(F, f), weight * p, out);
        return;
    }
    Coeffs c = gcd(F, f, d);
    Coeffs w = quotient(F, f, c);
    int64_t i = 1;
    while (w.size() > 1) {
        Coeffs y = gcd(F, w, c);
        Coeffs z = quotient(F, w, y);
        if (z.size() > 1) out.emplace_back(monic(F, z), checked_multiplicity(i * weight));
        ++i;
        w = std::move(y);
        c = quotient(F, c, w);
    }
    if (c.size() > 1) square_free_into(F, pth_root(F, c), weight * p, out);
}

}  // namespace

std::vector<std::pair<Coeffs, int>> square_free(const ModularRing& F, const Coeffs& f) {
    std::vector<std::pair<Coeffs, int>> out;
    if (f.size() < 2) return out;
    square_free_into(F, monic(F, f), 1, out);
    return out;
}

std::vector<std::pair<int, Coeffs>> distinct_degree(const ModularRing& F, const Coeffs& f) {
    std::vector<std::pair<int, Coeffs>> out;
    Coeffs g = monic(F, f);
    const mpz_class p(static_cast<unsigned long>(F.modulus()));
    const Coeffs x{0, 1};
    Coeffs h = rem(F, x, g.size() > 1 ? g : Coeffs{1});  // x^(p^i) mod g
    for (int i = 1; 2 * i <= degree(g); ++i) {
        h = powmod(F, h, p, g);
        Coeffs d = gcd(F, g, sub(F, h, x));
        if (d.size() > 1) {
            g = quotient(F, g, d);
            h = rem(F, h, g);
            out.emplace_back(i, std::move(d));
        }
    }
    if (g.size() > 1) out.emplace_back(static_cast<int>(degree(g)), std::move(g));
    return out;
}

void equal_degree(const ModularRing& F, const Coeffs& g, int d, SplitMix& random, std::vector<Coeffs>& out) {
    const uint64_t p = F.modulus();
    std::vector<Coeffs> stack{monic(F, g)};
    mpz_class half;
    if (p != 2) {
        mpz_ui_pow_ui(half.get_mpz_t(), p, static_cast<unsigned long>(d));
        half = (half - 1) / 2;
    }
    while (!stack.empty()) {
        Coeffs h = std::move(stack.back());
        stack.pop_back();
        if (degree(h) <= d) {
            out.push_back(std::move(h));
            continue;
        }
        // A random polynomial separates two factors with probability about 1/2
        // per draw, so the loop ends; every piece goes on until it has degree d.
        for (;;) {
            Coeffs r(static_cast<std::size_t>(degree(h)));
            for (auto& c : r) c = F.reduce_word(random.next());
            trim(r);
            if (r.size() < 2) continue;
            Coeffs s;
            if (p == 2) {
                // Trace map: r + r^2 + r^4 + ... + r^(2^(d-1)) lies in GF(2) modulo each factor.
                Coeffs t = r, power = r;
                for (int k = 1; k < d; ++k) {
                    power = rem(F, mul(F, power, power), h);
                    t = add(F, t, power);
                }
                s = std::move(t);
            } else {
                s = sub(F, powmod(F, r, half, h), Coeffs{1});
            }
            Coeffs w = gcd(F, h, s);
            if (w.size() > 1 && w.size() < h.size()) {
                Coeffs q = quotient(F, h, w);
                stack.push_back(std::move(w));
                stack.push_back(monic(F, q));
                break;
            }
        }
    }
}

std::vector<Coeffs> factor_square_free(const ModularRing& F, const Coeffs& f) {
    std::vector<Coeffs> out;
    SplitMix random;
    for (auto& [d, g] : distinct_degree(F, f)) {
        const std::size_t first = out.size();
        equal_degree(F, g, d, random, out);
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                  [](const Coeffs& a, const Coeffs& b) {
                      return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
                  });
    }
    return out;
}

std::vector<std::pair<Coeffs, int>> factor(const ModularRing& F, const Coeffs& f) {
    std::vector<std::pair<Coeffs, int>> out;
    for (auto& [part, k] : square_free(F, f)) {
        for (Coeffs& g : factor_square_free(F, part)) out.emplace_back(std::move(g), k);
    }
    return out;
}

}  // namespace tovalix::gfp
