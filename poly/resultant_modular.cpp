// Resultants by evaluation, interpolation and Chinese remaindering.
#include "poly/resultant_modular.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "base/chinese_remainder.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "numbertheory/primes.h"
#include "poly/resultant.h"
#include "poly/gfp_poly.h"
#include "poly/sparse_modular_poly.h"

namespace tovalix {

namespace {

using SMP = SparseModularPoly;

class ModularResultant {
public:
    ModularResultant(const ModularRing& ring, const std::vector<uint32_t>& bounds, uint32_t m, uint32_t n)
        : ring_(ring), bounds_(bounds), m_(m), n_(n) {}

    // The image of the resultant in x (variable 0) of A and B over
    // [x, y1..yj], a polynomial over [y1..yj]; A and B keep their degrees m
    // and n in x.
    SMP image(const SMP& A, const SMP& B) {
        check_wall_clock_limit();
        const std::size_t j = A.nvars - 1;
        SMP r;
        r.nvars = j;
        if (j == 0) {
            const uint64_t v = gfp::resultant(ring_, dense_in_first_variable(A), dense_in_first_variable(B));
            if (v != 0) r.push(nullptr, v);
            return r;
        }
        const std::size_t needed = bounds_[j - 1] + 1;
        std::vector<uint64_t> points;
        std::vector<SMP> images;
        for (uint64_t a = 1; images.size() < needed; ++a) {
            if (a >= ring_.modulus())
                throw Error(ErrorCode::kInconsistentSystem, "resultant_modular: evaluation points exhausted");
            SMP Aa = evaluate_last_variable(A, a, ring_);
            if (sparse_degree_in(Aa, 0) != m_ || (m_ == 0 && Aa.is_zero())) continue;
            SMP Ba = evaluate_last_variable(B, a, ring_);
            if (sparse_degree_in(Ba, 0) != n_ || (n_ == 0 && Ba.is_zero())) continue;
            points.push_back(a);
            images.push_back(image(Aa, Ba));
        }
        return interpolate(images, points, j);
    }

private:
    const ModularRing& ring_;
    const std::vector<uint32_t>& bounds_;
    uint32_t m_, n_;

    SMP interpolate(const std::vector<SMP>& images, const std::vector<uint64_t>& points, std::size_t v) {
        const std::size_t k = v - 1;
        std::vector<uint32_t> support;
        std::size_t count = 0;
        for (const SMP& im : images) {
            check_wall_clock_limit(count + im.size());
            std::vector<uint32_t> merged;
            std::size_t i = 0, jx = 0, added = 0;
            while (i < count || jx < im.size()) {
                int cmp;
                if (i == count) cmp = 1;
                else if (jx == im.size()) cmp = -1;
                else cmp = compare_exponents(support.data() + i * k, im.exponents(jx), k);
                const uint32_t* src = cmp <= 0 ? support.data() + i * k : im.exponents(jx);
                merged.insert(merged.end(), src, src + k);
                ++added;
                if (cmp <= 0) ++i;
                if (cmp >= 0) ++jx;
            }
            support = std::move(merged);
            count = added;
        }
        const std::size_t np = images.size();
        // A value for every monomial of the union at every point, and the
        // interpolated rows beside them.
        require_memory(memory_product(memory_product(count, np), 2 * sizeof(uint64_t)), "the resultant's dense images");
        std::vector<uint64_t> values(count * np, 0);
        for (std::size_t m = 0; m < np; ++m) {
            std::size_t i = 0;
            for (std::size_t t = 0; t < images[m].size(); ++t) {
                check_wall_clock_limit();
                while (compare_exponents(support.data() + i * k, images[m].exponents(t), k) != 0) ++i;
                values[i * np + m] = images[m].coeffs[t];
            }
        }
        NewtonInterpolator newton(points, ring_);
        SMP r;
        r.nvars = v;
        std::vector<uint32_t> row(v);
        for (std::size_t i = 0; i < count; ++i) {
            check_wall_clock_limit(np * np);
            const gfp::Coeffs d =
                newton.interpolate(std::vector<uint64_t>(values.begin() + i * np, values.begin() + (i + 1) * np));
            std::copy(support.data() + i * k, support.data() + (i + 1) * k, row.begin());
            for (std::size_t e = 0; e < d.size(); ++e) {
                if (d[e] == 0) continue;
                row[k] = static_cast<uint32_t>(e);
                r.push(row.data(), d[e]);
            }
        }
        return r;
    }
};

// log2 of sqrt(sum_k ||p_k||_1^2) over the coefficients p_k of p in variable 0.
// Only the powers that occur are summed: x^(2*10^8) - 1 has two.
double log2_row_norm(const Poly<Rational>& p) {
    std::vector<std::pair<uint32_t, mpz_class>> norms;
    norms.reserve(p.terms.size());
    for (const PolyTerm<Rational>& t : p.terms)
        norms.emplace_back(t.monomial.exponent_or_zero(0), abs(t.coefficient.numerator()));
    std::sort(norms.begin(), norms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    mpz_class sum = 0;
    for (std::size_t i = 0; i < norms.size();) {
        mpz_class v = 0;
        const uint32_t e = norms[i].first;
        for (; i < norms.size() && norms[i].first == e; ++i) v += norms[i].second;
        sum += v * v;
    }
    if (sum == 0) return 0;
    long exp = 0;
    const double mant = mpz_get_d_2exp(&exp, sum.get_mpz_t());
    return 0.5 * (std::log2(mant) + static_cast<double>(exp));
}

// ---- Univariate operands: each prime's image read from the terms ----
//
// With f the operand of higher degree df and g the other, of degree dg,
// res(g, f) = lc(g)^(df - deg r) res(g, r) for r = f mod g, over Q and modulo
// every prime that keeps both degrees. Modulo a word prime, r is made from
// f's terms in ascending order of exponents: from x^e mod g to x^e' mod g by
// single shifts where the gap e' - e is short, and by x^(e' - e) mod g,
// repeated squaring, where it is long. x^(10^5) + x + 1 against g of degree
// 64 costs some 17 squarings of degree 64 a prime, where the dense image
// costs 10^5 shifts; a dense f costs what the dense remainder costs.
//
// How many primes: the product must pass twice a bound on |res|. The
// Hadamard bound on the Sylvester matrix (the rows' norms) is the dense
// road's. For g of low degree a second bound is often far smaller:
// res(f, g) = ±lc(g)^df prod f(alpha) over g's roots alpha, and |f(alpha)| <=
// ||f||_1 max(1, |alpha|)^df, so |res| <= ||f||_1^dg M(g)^df with M(g) =
// |lc(g)| prod max(1, |alpha|), Mahler's measure. (2x + 3)(x - 1)^63 has
// coefficients of 63 bits but M = 3: against x^1000 + 1 the bound falls from
// some 65000 bits to 1650.
using IntDense = std::vector<mpz_class>;  // lowest degree first, no trailing zero

std::size_t max_bits(const IntDense& a) {
    std::size_t bits = 0;
    for (const mpz_class& c : a) bits = std::max<std::size_t>(bits, mpz_sizeinbase(c.get_mpz_t(), 2));
    return bits;
}

// Weighs a table of `entries` integers of up to `bits` bits each.
void require_integer_table(std::size_t entries, std::size_t bits, const char* what) {
    require_memory(memory_product(entries, sizeof(mpz_class) + 2 * (bits / 8 + 16)), what);
}

// c^e, weighed first.
mpz_class integer_power(const mpz_class& c, uint64_t e) {
    const std::size_t bits = mpz_sizeinbase(c.get_mpz_t(), 2);
    if (bits > 1) require_integer_table(2, memory_product(static_cast<std::size_t>(e), bits), "the resultant's value");
    check_wall_clock_limit_now();
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(e));
    return r;
}

// Against an operand of very low degree the remainder is made exactly
// instead: x^k mod G by repeated squaring in the integers (no gcd of huge
// fractions, whose one GMP call could outlast any deadline), kept as S / a^e,
// a = lc(G), each product pseudo-reduced, and res(G, R) by a determinant of
// order at most 2 deg G - 1. Its cost is some deg(G)^3 products of the
// value's size, where the primes cost a remaindering tree of the value's size
// at every one of its levels: for G of degree 4 at most the exact road is
// the cheaper one. Every product is weighed from the sizes of its factors
// before it is made, and every step polls the deadline.
constexpr uint32_t kExactRemainderDegree = 4;

void trim_int(IntDense& a) {
    while (!a.empty() && sgn(a.back()) == 0) a.pop_back();
}



// x^k modulo G as S / a^e.
struct ScaledRemainder {
    IntDense s;
    uint64_t e = 0;
};

class LowDegreeModulus {
public:
    explicit LowDegreeModulus(IntDense g) : g_(std::move(g)), a_(g_.back()), unit_(abs(a_) == 1) {}

    const IntDense& g() const { return g_; }
    const mpz_class& lead() const { return a_; }

    // x^k mod G, by squaring from the top bit of k down.
    ScaledRemainder power_of_x(uint64_t k) const {
        ScaledRemainder r{{mpz_class(1)}, 0};
        for (int bit = 63; bit >= 0; --bit) {
            r = product(r, r);
            if (((k >> bit) & 1) != 0) r = times_x(std::move(r));
        }
        return r;
    }

    // Brings S / a^e to the denominator a^E (E >= e).
    void rescale(IntDense& s, uint64_t from, uint64_t to) const {
        if (to == from || unit_) {
            if (unit_ && sgn(a_) < 0 && ((to - from) & 1) != 0)
                for (mpz_class& c : s) c = -c;
            return;
        }
        const mpz_class f = integer_power(a_, to - from);
        require_integer_table(s.size(), max_bits(s) + mpz_sizeinbase(f.get_mpz_t(), 2), "the remainder's coefficients");
        for (mpz_class& c : s) {
            check_wall_clock_limit_now();
            c *= f;
        }
    }

    // Divides out the powers of a that every coefficient holds.
    void cancel(ScaledRemainder& r) const {
        if (unit_ || r.s.empty()) return;
        while (r.e > 0) {
            for (const mpz_class& c : r.s) {
                check_wall_clock_limit();
                if (!mpz_divisible_p(c.get_mpz_t(), a_.get_mpz_t())) return;
            }
            for (mpz_class& c : r.s) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), a_.get_mpz_t());
            --r.e;
        }
    }

private:
    // s := a^t s mod G by pseudo-division; returns t.
    uint64_t pseudo_reduce(IntDense& s) const {
        const std::size_t n = g_.size() - 1;
        uint64_t t = 0;
        trim_int(s);
        while (s.size() > n) {
            const mpz_class q = s.back();
            const std::size_t shift = s.size() - 1 - n;
            if (!unit_ || sgn(a_) < 0) {
                for (mpz_class& c : s) {
                    check_wall_clock_limit_now();
                    c *= a_;
                }
            }
            for (std::size_t j = 0; j <= n; ++j) {
                check_wall_clock_limit_now();
                s[shift + j] -= q * g_[j];
            }
            s.pop_back();
            trim_int(s);
            ++t;
        }
        return t;
    }

    ScaledRemainder product(const ScaledRemainder& x, const ScaledRemainder& y) const {
        if (x.s.empty() || y.s.empty()) return {};
        const std::size_t n = g_.size() - 1;
        require_integer_table(4 * n + 2,
                              max_bits(x.s) + max_bits(y.s) + n * (mpz_sizeinbase(a_.get_mpz_t(), 2) + max_bits(g_)) + 64,
                              "the remainder's coefficients");
        IntDense p(x.s.size() + y.s.size() - 1);
        for (std::size_t i = 0; i < x.s.size(); ++i) {
            for (std::size_t j = 0; j < y.s.size(); ++j) {
                check_wall_clock_limit_now();
                p[i + j] += x.s[i] * y.s[j];
            }
        }
        ScaledRemainder r{std::move(p), x.e + y.e};
        r.e += pseudo_reduce(r.s);
        cancel(r);
        return r;
    }

    ScaledRemainder times_x(ScaledRemainder r) const {
        if (r.s.empty()) return r;
        r.s.insert(r.s.begin(), mpz_class(0));
        r.e += pseudo_reduce(r.s);
        cancel(r);
        return r;
    }

    IntDense g_;
    mpz_class a_;
    bool unit_;
};

// The determinant of the Sylvester matrix of a (degree p) and b (degree q),
// p + q >= 2, by fraction-free elimination: every division is exact.
mpz_class sylvester_determinant(const IntDense& a, const IntDense& b) {
    const std::size_t p = a.size() - 1, q = b.size() - 1, size = p + q;
    const std::size_t bits = std::max(max_bits(a), max_bits(b)) + 8;
    // At step k the entries are minors of order k + 1.
    std::size_t largest = 0;
    for (std::size_t k = 0; k < size; ++k) largest = std::max(largest, (size - k) * (size - k) * (k + 2));
    require_integer_table(largest, bits, "the resultant's determinant");
    std::vector<IntDense> s(size, IntDense(size));
    for (std::size_t i = 0; i < q; ++i)
        for (std::size_t k = 0; k <= p; ++k) s[i][i + k] = a[p - k];
    for (std::size_t i = 0; i < p; ++i)
        for (std::size_t k = 0; k <= q; ++k) s[q + i][i + k] = b[q - k];
    mpz_class previous = 1;
    bool negate = false;
    for (std::size_t k = 0; k + 1 < size; ++k) {
        if (sgn(s[k][k]) == 0) {
            std::size_t r = k + 1;
            while (r < size && sgn(s[r][k]) == 0) ++r;
            if (r == size) return 0;
            std::swap(s[k], s[r]);
            negate = !negate;
        }
        for (std::size_t i = k + 1; i < size; ++i) {
            for (std::size_t j = k + 1; j < size; ++j) {
                check_wall_clock_limit_now();
                s[i][j] = s[i][j] * s[k][k] - s[i][k] * s[k][j];
                mpz_divexact(s[i][j].get_mpz_t(), s[i][j].get_mpz_t(), previous.get_mpz_t());
            }
        }
        previous = s[k][k];
    }
    return negate ? mpz_class(-s[size - 1][size - 1]) : s[size - 1][size - 1];
}

// res(G, R) for G of degree n >= 1 and a nonzero R of lower degree.
mpz_class low_degree_resultant(const IntDense& g, const IntDense& r) {
    const std::size_t n = g.size() - 1;
    if (r.size() == 1) return integer_power(r[0], n);
    if (r.size() == 2) {
        // res(G, c1 x + c0) = (-1)^n c1^n G(-c0/c1) = (-1)^n sum g_i (-c0)^i c1^(n-i).
        require_integer_table(4, n * (max_bits(r) + 1) + max_bits(g) + 64, "the resultant's value");
        const mpz_class minus_c0 = -r[0];
        mpz_class sum = 0, power_c0 = 1;
        std::vector<mpz_class> powers_c1(n + 1);
        powers_c1[0] = 1;
        for (std::size_t i = 1; i <= n; ++i) {
            check_wall_clock_limit_now();
            powers_c1[i] = powers_c1[i - 1] * r[1];
        }
        for (std::size_t i = 0; i <= n; ++i) {
            check_wall_clock_limit_now();
            if (sgn(g[i]) != 0) sum += g[i] * power_c0 * powers_c1[n - i];
            power_c0 *= minus_c0;
        }
        return n % 2 == 1 ? mpz_class(-sum) : sum;
    }
    return sylvester_determinant(g, r);
}

// The coefficients of p (of low degree) times the lcm of their denominators.
IntDense integer_dense(const Poly<Rational>& p) {
    IntDense d = dense_integer_coefficients(p);
    trim_int(d);
    return d;
}

// res(F, G) for F (degree m, sparse) and G (degree n, low) with integer
// coefficients, F's given by its terms times `scale_f`.
mpz_class sparse_against_low_degree(const Poly<Rational>& f, const mpz_class& scale_f, uint64_t m, IntDense g) {
    const std::size_t n = g.size() - 1;
    const LowDegreeModulus modulus(std::move(g));
    // r = F mod G as R / a^E.
    IntDense rest(n);
    uint64_t E = 0;
    for (const PolyTerm<Rational>& t : f.terms) {
        check_wall_clock_limit_now();
        const mpz_class c = t.coefficient.numerator() * (scale_f / t.coefficient.denominator());
        const uint64_t k = t.monomial.exponent_or_zero(0);
        ScaledRemainder x = k < n ? ScaledRemainder{{}, 0} : modulus.power_of_x(k);
        if (k < n) {
            x.s.assign(k + 1, mpz_class(0));
            x.s[k] = 1;
        }
        if (x.e > E) {
            modulus.rescale(rest, E, x.e);
            E = x.e;
        } else {
            modulus.rescale(x.s, x.e, E);
        }
        for (std::size_t i = 0; i < x.s.size(); ++i) {
            check_wall_clock_limit_now();
            rest[i] += c * x.s[i];
        }
    }
    ScaledRemainder r{std::move(rest), E};
    trim_int(r.s);
    modulus.cancel(r);
    if (r.s.empty()) return 0;
    // res(F, G) = (-1)^(mn) a^(m - deg r) res(G, R / a^E), and
    // res(G, R / a^E) = a^(-En) res(G, R): an integer, so the power of a
    // left in the denominator divides exactly.
    mpz_class value = low_degree_resultant(modulus.g(), r.s);
    const uint64_t up = m - (r.s.size() - 1);
    const unsigned __int128 down = static_cast<unsigned __int128>(r.e) * n;
    if (down > up) {
        const unsigned __int128 excess = down - up;
        if (excess > UINT64_MAX) throw Error(ErrorCode::kResourceLimit, "resultant: remainder scale too large");
        mpz_divexact(value.get_mpz_t(), value.get_mpz_t(),
                     integer_power(modulus.lead(), static_cast<uint64_t>(excess)).get_mpz_t());
    } else if (up > down) {
        value *= integer_power(modulus.lead(), static_cast<uint64_t>(up - down));
    }
    if ((m * n) & 1) value = -value;
    return value;
}

// log2 of a nonnegative integer (-inf for 0).
double log2_of(const mpz_class& v) {
    if (sgn(v) == 0) return -HUGE_VAL;
    long exp = 0;
    const double mant = mpz_get_d_2exp(&exp, v.get_mpz_t());
    return std::log2(mant) + static_cast<double>(exp);
}

double log2_norm2(const IntDense& g) {
    mpz_class sum = 0;
    for (const mpz_class& c : g) sum += c * c;
    return 0.5 * log2_of(sum);
}

// Graeffe's root squaring stops where its coefficients pass this many bits
// (a step then costs some dg^2 / 2 products of this size, a few ms at degree
// 64) or after this many steps.
constexpr std::size_t kGraeffeBits = 8192;
constexpr int kGraeffeSteps = 48;
// Operands of this degree at most get the measure bound.
constexpr std::size_t kMeasureBoundDegree = 64;

// An upper bound on log2 M(g) for g of degree >= 1, `weight` the power it is
// wanted to (df). G_0 = g and G_{k+1}(y) = e(y)^2 - y o(y)^2 for G_k(x) =
// e(x^2) + x o(x^2) has the squares of G_k's roots, so M(G_k) = M(g)^(2^k),
// and Landau's inequality M(G_k) <= ||G_k||_2 bounds M(g) by
// ||G_k||_2^(2^-k), which tends to M(g).
double log2_mahler_bound(IntDense g, double weight) {
    double best = log2_norm2(g), previous = best;
    const std::size_t n = g.size() - 1;
    IntDense e, o, next;
    for (int k = 1; k <= kGraeffeSteps && weight * best >= 1.0; ++k) {
        e.clear();
        o.clear();
        for (std::size_t i = 0; i <= n; ++i) (i % 2 == 0 ? e : o).push_back(g[i]);
        next.assign(n + 1, mpz_class(0));
        for (std::size_t i = 0; i < e.size(); ++i) {
            check_wall_clock_limit_now();
            mpz_addmul(next[2 * i].get_mpz_t(), e[i].get_mpz_t(), e[i].get_mpz_t());
            for (std::size_t j = i + 1; j < e.size(); ++j) {
                mpz_class t = e[i] * e[j];
                next[i + j] += t;
                next[i + j] += t;
            }
        }
        for (std::size_t i = 0; i < o.size(); ++i) {
            check_wall_clock_limit_now();
            mpz_submul(next[2 * i + 1].get_mpz_t(), o[i].get_mpz_t(), o[i].get_mpz_t());
            for (std::size_t j = i + 1; j < o.size(); ++j) {
                mpz_class t = o[i] * o[j];
                next[i + j + 1] -= t;
                next[i + j + 1] -= t;
            }
        }
        if (max_bits(next) > kGraeffeBits) break;
        g.swap(next);
        // The bounds need not fall at every step (x^2 + 1 squares to
        // (y + 1)^2 first): they stop once two agree within half a bit.
        const double bound = std::ldexp(log2_norm2(g), -k);
        best = std::min(best, bound);
        if (weight * std::abs(previous - bound) < 0.5) break;
        previous = bound;
    }
    return best;
}

// A univariate integer polynomial by its terms, exponents ascending.
struct IntTerms {
    std::vector<uint64_t> exps;
    IntDense coeffs;
    uint64_t degree() const { return exps.back(); }
};

IntTerms int_terms(const Poly<Rational>& p) {
    IntTerms t;
    t.exps.reserve(p.terms.size());
    t.coeffs.reserve(p.terms.size());
    std::vector<std::size_t> order(p.terms.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return p.terms[a].monomial.exponent_or_zero(0) < p.terms[b].monomial.exponent_or_zero(0);
    });
    for (std::size_t i : order) {
        t.exps.push_back(p.terms[i].monomial.exponent_or_zero(0));
        t.coeffs.push_back(p.terms[i].coefficient.numerator());
    }
    return t;
}

// Shifts where the gap is at most this many times (bits of the gap + 1)
// times dg: a shift costs dg products, a squaring some 2 dg^2.
uint64_t shift_cost_limit(uint64_t gap, uint64_t dg) {
    return 2 * (static_cast<uint64_t>(std::bit_width(gap)) + 1) * dg;
}

// Word products to reduce f modulo a g of degree dg term by term.
double sparse_remainder_cost(const IntTerms& f, uint64_t dg) {
    double cost = 0;
    uint64_t at = 0;
    for (uint64_t e : f.exps) {
        const uint64_t gap = e - at;
        if (e >= dg && gap > 0)
            cost += gap <= shift_cost_limit(gap, dg) ? double(gap) * dg
                                                     : double(shift_cost_limit(gap, dg)) * dg;
        cost += dg;
        if (e >= dg) at = e;
    }
    return cost;
}

// f mod g over GF(p) from f's terms; g of degree dg >= 1 with a unit leading
// coefficient.
class SparseRemainder {
public:
    SparseRemainder(const ModularRing& F, const gfp::Coeffs& g) : F_(F), g_(gfp::monic(F, g)), n_(g.size() - 1) {}

    gfp::Coeffs remainder(const IntTerms& f) {
        gfp::Coeffs r(n_, 0), cur{1};
        uint64_t at = 0, last_gap = 0;
        gfp::Coeffs last_power;
        for (std::size_t i = 0; i < f.exps.size(); ++i) {
            const uint64_t e = f.exps[i];
            const uint64_t c = gfp::residue(F_, f.coeffs[i]);
            if (c == 0) continue;
            if (e < n_) {
                r[e] = F_.add(r[e], c);
                continue;
            }
            const uint64_t gap = e - at;
            if (gap <= shift_cost_limit(gap, n_)) {
                check_wall_clock_limit(gap * n_);
                for (uint64_t s = 0; s < gap; ++s) times_x(cur);
            } else {
                if (gap != last_gap) {
                    last_power = power_of_x(gap);
                    last_gap = gap;
                }
                cur = product(cur, last_power);
            }
            at = e;
            for (std::size_t j = 0; j < cur.size(); ++j) r[j] = F_.add(r[j], F_.mul(c, cur[j]));
        }
        gfp::trim(r);
        return r;
    }

private:
    // a := x a mod g, a of degree < n.
    void times_x(gfp::Coeffs& a) const {
        a.insert(a.begin(), 0);
        if (a.size() <= n_) return;
        const uint64_t top = a.back();
        a.pop_back();
        if (top != 0) {
            const uint64_t minus = F_.neg(top);
            for (std::size_t j = 0; j < n_; ++j) a[j] = F_.add(a[j], F_.mul(minus, g_[j]));
        }
        gfp::trim(a);
    }

    // Products reduced in place by the monic divisor, and x^k with its steps
    // by x as shifts: gfp::powmod's general steps cost a quarter more here.
    gfp::Coeffs product(const gfp::Coeffs& a, const gfp::Coeffs& b) const {
        check_wall_clock_limit(4 * n_ * n_);
        gfp::Coeffs p = gfp::mul(F_, a, b);
        // The monic divisor needs no inverse: p -= top x^k g from the top down.
        for (std::size_t i = p.size(); i-- > n_;) {
            const uint64_t top = p[i];
            if (top == 0) continue;
            const uint64_t minus = F_.neg(top);
            const std::size_t shift = i - n_;
            for (std::size_t j = 0; j < n_; ++j) p[shift + j] = F_.add(p[shift + j], F_.mul(minus, g_[j]));
            p[i] = 0;
        }
        gfp::trim(p);
        return p;
    }

    gfp::Coeffs power_of_x(uint64_t k) const {
        gfp::Coeffs r{1};
        for (int bit = std::bit_width(k) - 1; bit >= 0; --bit) {
            r = product(r, r);
            if (((k >> bit) & 1) != 0) times_x(r);
        }
        return r;
    }

    const ModularRing& F_;
    gfp::Coeffs g_;
    std::size_t n_;
};

// log2 of the sum of |c| over the coefficients.
double log2_norm1(const IntTerms& f) {
    mpz_class sum = 0;
    for (const mpz_class& c : f.coeffs) sum += abs(c);
    return log2_of(sum);
}

// res(A, B) for univariate integer A (degree m) and B (degree n), m + n >= 1,
// by word primes, the images from the terms (above); `hadamard_bits` is the
// dense road's bound.
mpz_class resultant_univariate_by_primes(const IntTerms& A, const IntTerms& B, double hadamard_bits) {
    const uint64_t m = A.degree(), n = B.degree();
    const bool a_high = m >= n;
    const IntTerms& f = a_high ? A : B;
    const IntTerms& g = a_high ? B : A;
    const uint64_t df = f.degree(), dg = g.degree();
    IntDense gd(dg + 1);
    for (std::size_t i = 0; i < g.exps.size(); ++i) gd[g.exps[i]] = g.coeffs[i];
    double bits_needed = hadamard_bits;
    // Below a few primes the measure saves less than its root squaring costs.
    if (dg >= 1 && dg <= kMeasureBoundDegree && df > dg && hadamard_bits > 256) {
        const double measure = static_cast<double>(dg) * log2_norm1(f) +
                               static_cast<double>(df) * log2_mahler_bound(gd, static_cast<double>(df)) + 2.0;
        bits_needed = std::min(bits_needed, measure);
    }
    // Each prime: its residue, its modulus and its leaf in the remaindering
    // tree, whose every level holds the value's size once, and some 8
    // integers of that size beside it at the top.
    const double primes_wanted = bits_needed / 61.0 + 2;
    const double tree_bytes = std::min(primes_wanted * 80 + (std::log2(primes_wanted) + 9) * bits_needed / 8, 1e18);
    require_memory(static_cast<std::size_t>(tree_bytes), "the resultant's remaindering tree");
    // The dense road, f's image made whole and reduced, where the terms
    // save nothing.
    const bool dense = dg == 0 || 2 * sparse_remainder_cost(f, dg) >= double(df + 1) * double(dg + 1);
    if (dense)
        require_memory(memory_product(df + dg + 2, 4 * sizeof(uint64_t)), "the resultant's dense images");
    std::vector<uint64_t> residues, primes;
    double bits_covered = 0;
    for (std::size_t index = 0; bits_covered <= bits_needed; ++index) {
        check_wall_clock_limit();
        const uint64_t p = word_prime(index);
        const ModularRing F = ModularRing::of_known_prime(p);
        if (gfp::residue(F, f.coeffs.back()) == 0 || gfp::residue(F, g.coeffs.back()) == 0) continue;
        const gfp::Coeffs gp = gfp::image(F, gd);
        uint64_t v;
        if (dense) {
            gfp::Coeffs fp(df + 1, 0);
            for (std::size_t i = 0; i < f.exps.size(); ++i) fp[f.exps[i]] = gfp::residue(F, f.coeffs[i]);
            v = gfp::resultant(F, std::move(fp), gp);  // res(f, g)
        } else {
            // res(f, g) = (-1)^(df dg) lc(g)^(df - deg r) res(g, r).
            gfp::Coeffs r = SparseRemainder(F, gp).remainder(f);
            if (r.empty()) {
                v = 0;
            } else {
                v = F.mul(F.pow(gp.back(), df - (r.size() - 1)), gfp::resultant(F, gp, r));
                if ((df & dg & 1) != 0) v = F.neg(v);
            }
        }
        // res(A, B) = (-1)^(mn) res(B, A).
        if (!a_high && (m & n & 1) != 0) v = F.neg(v);
        residues.push_back(v);
        primes.push_back(p);
        bits_covered += std::log2(static_cast<double>(p)) - 1e-9;
    }
    mpz_class M;
    mpz_class value = crt_product_tree(residues, primes, M);
    if (2 * value > M) value -= M;
    return value;
}

// c^e for a rational c, weighed first.
Rational power_of(const Rational& c, uint64_t e) {
    if (e == 0) return Rational(1);
    if (c.is_zero()) return Rational(0);
    if (c.is_integer()) return Rational(integer_power(c.numerator(), e));
    return Rational(integer_power(c.numerator(), e), integer_power(c.denominator(), e));
}

bool free_of_other_variables(const Poly<Rational>& p) {
    for (std::size_t j = 1; j < p.variables.size(); ++j) {
        if (degree_in(p, j) != 0) return false;
    }
    return true;
}

// res(a, b) for a constant operand: res(c, b) = c^n and res(a, c) = c^m.
std::optional<Rational> resultant_of_constant(const Poly<Rational>& a, const Poly<Rational>& b, uint32_t m,
                                              uint32_t n) {
    if (!free_of_other_variables(a) || !free_of_other_variables(b)) return std::nullopt;
    if (m == 0) return power_of(a.terms.front().coefficient, n);
    if (n == 0) return power_of(b.terms.front().coefficient, m);
    return std::nullopt;
}

// res(a, b) by the exact remainder (above) for a sparse operand against one
// of degree kExactRemainderDegree at most, both in x alone; nothing
// otherwise.
std::optional<Rational> resultant_by_exact_remainder(const Poly<Rational>& a, const Poly<Rational>& b, uint32_t m,
                                                     uint32_t n) {
    if (!free_of_other_variables(a) || !free_of_other_variables(b)) return std::nullopt;
    const bool swap = n > m;
    const Poly<Rational>& f = swap ? b : a;
    const Poly<Rational>& g = swap ? a : b;
    const uint32_t df = swap ? n : m, dg = swap ? m : n;
    if (dg == 0 || dg > kExactRemainderDegree || dg == df) return std::nullopt;
    // The squarings cost about terms · log2(deg f) steps, the dense road
    // deg f: the terms decide when they are few.
    if (memory_product(f.terms.size(), std::bit_width(uint64_t{df}) + 1) > df / 4) return std::nullopt;
    // Denominators cleared: res(d f, c g) = d^deg g c^deg f res(f, g).
    const mpz_class scale_f = denominator_lcm(f), scale_g = denominator_lcm(g);
    const mpz_class value = sparse_against_low_degree(f, scale_f, df, integer_dense(g));
    // res(a, b) = res(f, g) unswapped, (-1)^(mn) res(f, g) swapped.
    Rational r(value);
    if (scale_f != 1 || scale_g != 1)
        r = Rational(mpz_class(value), mpz_class(integer_power(scale_f, dg) * integer_power(scale_g, df)));
    if (swap && ((uint64_t(m) * n) & 1) != 0) r = -r;
    return r;
}

// The term c·μ of a polynomial over [x, y1..yj] with x's exponent taken out.
struct SplitTerm {
    const Rational* coefficient = nullptr;
    std::vector<uint32_t> rest;  // exponents of y1..yj
};

// res(a, b) when one operand is g = b1·x + b0 with b1 and b0 single terms in
// the other variables (b0 possibly zero): res(f, g) = (-1)^m sum_k f_k
// (-b0)^k b1^(m-k), f of degree m in x with coefficients f_k. A power of a
// term is a term: x^(10^6) - 1 against x - 2 or x - y costs two terms.
std::optional<Poly<Rational>> resultant_with_linear(const Poly<Rational>& a, const Poly<Rational>& b, uint32_t m,
                                                    uint32_t n, const std::vector<std::string>& rest) {
    if (m != 1 && n != 1) return std::nullopt;
    const bool linear_first = m == 1 && n != 1;
    const Poly<Rational>& f = linear_first ? b : a;
    const Poly<Rational>& g = linear_first ? a : b;
    const uint64_t df = linear_first ? n : m;
    const std::size_t j = rest.size();
    std::optional<SplitTerm> b1, b0;
    for (const PolyTerm<Rational>& t : g.terms) {
        SplitTerm s{&t.coefficient, std::vector<uint32_t>(j)};
        for (std::size_t i = 0; i < j; ++i) s.rest[i] = t.monomial.exponent_or_zero(i + 1);
        std::optional<SplitTerm>& slot = t.monomial.exponent_or_zero(0) == 1 ? b1 : b0;
        if (slot) return std::nullopt;  // a coefficient of two terms or more
        slot = std::move(s);
    }
    if (!b1) return std::nullopt;
    const Rational minus_b0 = b0 ? -*b0->coefficient : Rational(0);
    Poly<Rational> r(Rational(0), rest);
    r.terms.reserve(f.terms.size());
    for (const PolyTerm<Rational>& t : f.terms) {
        check_wall_clock_limit_now();
        const uint64_t k = t.monomial.exponent_or_zero(0);
        if (k > 0 && !b0) continue;  // (-b0)^k = 0
        Monomial mono = Monomial::zeros(j);
        for (std::size_t i = 0; i < j; ++i) {
            const uint64_t e = uint64_t{t.monomial.exponent_or_zero(i + 1)} + k * (b0 ? b0->rest[i] : 0) +
                               (df - k) * b1->rest[i];
            if (e > UINT32_MAX)
                throw Error(ErrorCode::kResourceLimit, "the resultant's degree bound " + std::to_string(e) + " is too large");
            mono.set_exponent(i, static_cast<uint32_t>(e));
        }
        Rational c = t.coefficient * power_of(minus_b0, k) * power_of(*b1->coefficient, df - k);
        if (df % 2 == 1) c = -c;
        r.append_term(std::move(mono), std::move(c));
    }
    r.normalize_terms();
    // res(g, f) = (-1)^(deg f) res(f, g) when g comes first.
    if (linear_first && df % 2 == 1) r = -r;
    return r;
}

}  // namespace

Poly<Rational> resultant_modular(const Poly<Rational>& a0, const Poly<Rational>& b0) {
    return resultant_modular_road(a0, b0, ResultantRoad::kFastest);
}

Poly<Rational> resultant_modular_road(const Poly<Rational>& a0, const Poly<Rational>& b0, ResultantRoad road) {
    std::vector<std::string> rest(a0.variables.begin() + (a0.variables.empty() ? 0 : 1), a0.variables.end());
    if (a0.terms.empty() || b0.terms.empty()) return Poly<Rational>(Rational(0), rest);
    const uint32_t m = degree_in(a0, 0), n = degree_in(b0, 0);
    if (m + n == 0) return Poly<Rational>(Rational(1), rest);
    if (a0.variables.empty()) {
        // Constants over no variables: res(a, b) = a^n b^m with m = n = 0 handled above.
        return Poly<Rational>(Rational(1), rest);
    }
    const bool fastest = road == ResultantRoad::kFastest;
    if (std::optional<Poly<Rational>> value =
            fastest ? resultant_with_linear(a0, b0, m, n, rest) : std::nullopt) {
        value->order_kind = a0.order_kind;
        value->reserved = a0.reserved;
        return std::move(*value);
    }
    std::optional<Rational> by_terms;
    if (fastest) by_terms = resultant_of_constant(a0, b0, m, n);
    if (fastest && !by_terms) by_terms = resultant_by_exact_remainder(a0, b0, m, n);
    if (std::optional<Rational> value = std::move(by_terms)) {
        Poly<Rational> r(std::move(*value), rest);
        r.order_kind = a0.order_kind;
        r.reserved = a0.reserved;
        return r;
    }
    const mpz_class ca = denominator_lcm(a0), cb = denominator_lcm(b0);
    const Poly<Rational> A = scale(a0, Rational(ca)), B = scale(b0, Rational(cb));
    const std::size_t nv = A.variables.size();
    if (fastest && free_of_other_variables(A) && free_of_other_variables(B)) {
        const double hadamard = n * log2_row_norm(A) + m * log2_row_norm(B) + 2.0;
        Rational value(resultant_univariate_by_primes(int_terms(A), int_terms(B), hadamard));
        if (ca != 1 || cb != 1)
            value = value / Rational(mpz_class(integer_power(ca, n) * integer_power(cb, m)));
        Poly<Rational> r(std::move(value), rest);
        r.order_kind = a0.order_kind;
        r.reserved = a0.reserved;
        return r;
    }

    std::vector<uint32_t> bounds(nv - 1);
    for (std::size_t j = 1; j < nv; ++j) {
        const uint64_t d = uint64_t(n) * degree_in(A, j) + uint64_t(m) * degree_in(B, j);
        if (d > 1u << 24)
            throw Error(ErrorCode::kResourceLimit, "the resultant's degree bound " + std::to_string(d) + " is too large");
        bounds[j - 1] = static_cast<uint32_t>(d);
    }
    const double bits_needed = n * log2_row_norm(A) + m * log2_row_norm(B) + 2.0;
    // Each prime's image is dense in x: a copy of both operands and the
    // remainders of their Euclidean sequence, weighed before the first.
    require_memory(memory_product(uint64_t(m) + n + 2, 4 * sizeof(uint64_t)), "the resultant's dense images");

    SparseCrtAccumulator acc(nv - 1);
    double bits_covered = 0;
    const Poly<Rational> lead_a = [&] {
        Poly<Rational> l = A.empty_like();
        for (const PolyTerm<Rational>& t : A.terms) {
            if (t.monomial.exponent_or_zero(0) == m) l.terms.push_back(t);
        }
        return l;
    }();
    const Poly<Rational> lead_b = [&] {
        Poly<Rational> l = B.empty_like();
        for (const PolyTerm<Rational>& t : B.terms) {
            if (t.monomial.exponent_or_zero(0) == n) l.terms.push_back(t);
        }
        return l;
    }();
    for (std::size_t index = 0; bits_covered <= bits_needed; ++index) {
        check_wall_clock_limit();
        const uint64_t p = word_prime(index);
        const ModularRing ring = ModularRing::of_known_prime(p);
        // A prime that kills a leading coefficient in x changes the degree: unlucky.
        if (sparse_modular_image(lead_a, ring).is_zero() || sparse_modular_image(lead_b, ring).is_zero()) continue;
        ModularResultant engine(ring, bounds, m, n);
        acc.add_image(engine.image(sparse_modular_image(A, ring), sparse_modular_image(B, ring)), p);
        bits_covered += std::log2(static_cast<double>(p)) - 1e-9;
    }
    Poly<Rational> r = acc.lift(rest);
    mpz_class scale_back = 1, t;
    mpz_pow_ui(t.get_mpz_t(), ca.get_mpz_t(), n);
    scale_back *= t;
    mpz_pow_ui(t.get_mpz_t(), cb.get_mpz_t(), m);
    scale_back *= t;
    if (scale_back != 1) r = scale(r, Rational(mpz_class(1), scale_back));
    r.order_kind = a0.order_kind;
    r.reserved = a0.reserved;
    return r;
}

std::vector<int64_t> poly_residues_mod_prime(const Poly<Rational>& P, int64_t p) {
    const ModularRing ring(p, "poly_residues_mod_prime");
    require_dense_table(P, sizeof(int64_t), false, "the dense coefficient list");
    std::vector<int64_t> r(total_degree(P) + 1, 0);
    const unsigned long pl = static_cast<unsigned long>(p);
    for (const PolyTerm<Rational>& t : P.terms) {
        const uint64_t num = mpz_fdiv_ui(t.coefficient.numerator().get_mpz_t(), pl);
        const uint64_t den = mpz_fdiv_ui(t.coefficient.denominator().get_mpz_t(), pl);
        check_wall_clock_limit();
        const uint32_t e = t.monomial.exponent_or_zero(0);
        r[e] = den == 0 ? 0 : static_cast<int64_t>(ring.mul(num, ring.inv(den)));
    }
    return r;
}

int64_t resultant_mod_prime(std::vector<int64_t> A, std::vector<int64_t> B, int64_t p) {
    const ModularRing ring(p, "resultant_mod_prime");
    return static_cast<int64_t>(
        gfp::resultant(ring, GfpPoly(A, ring).coefficients(), GfpPoly(B, ring).coefficients()));
}

Rational integrate_rational_resultant(const Poly<Rational>& P, const Poly<Rational>& Q) {
    // Both paths are exact: the small cases take the same modular route.
    return resultant(P, Q);
}

}  // namespace tovalix
