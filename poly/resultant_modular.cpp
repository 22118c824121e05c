// Resultants by evaluation, interpolation and Chinese remaindering.
#include "poly/resultant_modular.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "base/big_product.h"
#include "base/chinese_remainder.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/coefficients.h"
#include "poly/factor_univariate.h"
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
    return sum == 0 ? 0 : 0.5 * log2_of(sum);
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

// ---- The cost model: the numbers the roads are weighed by ----
//
// The roads are chosen by their foreseen time in nanoseconds (word products
// modulo a prime against products of the value's size) and by their bytes.
// Each number below says where its value comes from.

// Every word prime lies between 2^61 and 2^62 (word_prime): each covers at
// least 61 bits of the value's bound.
constexpr double kBitsPerPrime = 61;
// Primes counted beyond bits / kBitsPerPrime: the count rounded up, and a
// prime skipped for dividing a leading coefficient.
constexpr double kSparePrimes = 2;
// The time of one word product modulo a word prime, with its share of the
// loop around it, and of a prime's work besides its image (the prime, the
// images of the operands' terms, its leaf in the remaindering tree), in
// nanoseconds as measured here: they weigh the exact road's big products
// against the primes.
constexpr double kWordProductNs = 1.5;
constexpr double kPrimeOverheadNs = 1500;
// A remainder product modulo g of degree dg from kLongRemainderFrom on:
// three products through GMP (the product and the two of the reduction),
// some 64 dg log2 dg word products' time as timed there.
constexpr double kLongRemainderProductWords = 64;
// Graeffe's root squaring: a product of coefficients that stay short (roots
// on the unit circle) costs some 20 word products' time with its loop, one
// at kGraeffeBits (128 words) some 2000, as timed.
constexpr double kGraeffeShortProductWords = 20;
constexpr double kGraeffeLongProductWords = 2000;
// The measure bound is sought where the Hadamard bound passes this many bits
// (some four primes, which cost microseconds), and where root squaring costs
// less than a quarter of the primes it may save: a margin for a bound that
// may save none of them.
constexpr double kMeasureBoundFromBits = 256;
constexpr double kGraeffeShareOfSavings = 4;
// Bytes of the primes' road a prime: its residue and its modulus (a word
// each) and its leaf in the remaindering tree (an mpz_class, its limbs and
// the allocator's share of their block), some 80 bytes.
constexpr double kTreeBytesPerPrime = 80;
// Integers of the value's size the tree holds besides one a level: some 8
// beside the top (its product, cofactors, the sums going up) and the value.
constexpr double kTreeTopIntegers = 9;
// The remaindering tree (crt_product_tree) costs a few products and
// divisions of the value's size a level: moduli multiplied up, cofactors
// and their remainders coming down, the sums going up; some 7 products.
constexpr double kTreeProductsPerLevel = 7;
// Values below this many limbs (some 65000 bits) cost either road some
// milliseconds at most: the exact road is kept there up to
// kExactRemainderAlwaysDegree without weighing the two.
constexpr double kCostedFromLimbs = 1024;
// The exact road's products are not all of the value's size: its
// remainders' coefficients grow with the largest root of g rather than with
// its measure, some 0.6 of the count, as timed.
constexpr double kExactRoadTimedShare = 0.6;
// The exact remainder is tried only for an f sparse enough: its squarings'
// steps (f's terms times log2 deg f) below a quarter of deg f, the steps of
// a dense remainder (each squaring's step a product of the value's size).
constexpr uint64_t kShiftsPerSquaringStep = 4;

std::size_t max_bits(const IntDense& a) {
    std::size_t bits = 0;
    for (const mpz_class& c : a) bits = std::max<std::size_t>(bits, mpz_sizeinbase(c.get_mpz_t(), 2));
    return bits;
}

// Weighs a table of `entries` integers of up to `bits` bits each.
void require_integer_table(std::size_t entries, std::size_t bits, const char* what) {
    require_memory(memory_product(entries, sizeof(mpz_class) + 2 * (bits / 8 + 16)), what);
}

// c^e, weighed first by its true size (the same value weighs the same as a
// power of 2 and of 1024), its squarings foreseen against the deadline.
mpz_class integer_power(const mpz_class& c, uint64_t e) {
    if (mpz_cmpabs_ui(c.get_mpz_t(), 1) > 0) require_integer_table(2, power_bit_length(c, e), "the resultant's value");
    return power_foreseen(c, e);
}

// a b, a product of huge integers foreseen.
mpz_class product_of(const mpz_class& a, const mpz_class& b) {
    mpz_class r;
    multiply_foreseen(r, a, b);
    return r;
}

// a / b for a huge integer a and a divisor b of it, foreseen as a product
// (an exact division costs about one).
void divide_exactly(mpz_class& a, const mpz_class& b) {
    check_product_room(mpz_size(a.get_mpz_t()), mpz_size(b.get_mpz_t()));
    mpz_divexact(a.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
}

// Against an operand of very low degree the remainder is made exactly
// instead: x^k mod G by repeated squaring in the integers (no gcd of huge
// fractions, whose one GMP call could outlast any deadline), kept as S / a^e,
// a = lc(G), each product pseudo-reduced, and res(G, R) by a determinant of
// order at most 2 deg G - 1. Its cost is some deg(G)^2 products of the
// value's size a term of F and (2 deg G)^3 / 6 for the determinant, where
// the primes cost their images and a remaindering tree of the value's size
// at every one of its levels: the road is chosen by the two costs foreseen
// (univariate_resultant, below). Every product is foreseen from the sizes
// of its factors before it is made, and every step polls the deadline.
// Beyond this degree of G the exact road is not tried.
constexpr uint32_t kExactRemainderDegree = 16;
// Up to this degree of G the exact road is never the slower for small
// values, and where the primes' tree does not fit the budget it is the one
// road left: it is taken there without weighing its own integers first
// (beyond it, only where they fit from the start).
constexpr uint32_t kExactRemainderAlwaysDegree = 4;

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
        for (mpz_class& c : s) multiply_foreseen(c, c, f);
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
                addmul_foreseen(p[i + j], x.s[i], y.s[j]);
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
                multiply_foreseen(s[i][j], s[i][j], s[k][k]);
                s[i][j] -= product_of(s[i][k], s[k][j]);
                divide_exactly(s[i][j], previous);
            }
        }
        previous = s[k][k];
    }
    return negate ? mpz_class(-s[size - 1][size - 1]) : s[size - 1][size - 1];
}

// v a^e, or v / a^e where a^e divides v: the power of two in a as a shift
// (a product of 10^9 bits by a power of two costs seconds, its shift
// milliseconds).
void scale_by_power(mpz_class& v, const mpz_class& a, uint64_t e, bool divide) {
    const mp_bitcnt_t t = mpz_scan1(a.get_mpz_t(), 0);
    mpz_class odd;
    mpz_tdiv_q_2exp(odd.get_mpz_t(), a.get_mpz_t(), t);
    if (mpz_cmpabs_ui(odd.get_mpz_t(), 1) != 0) {
        const mpz_class power = integer_power(odd, e);
        if (divide) divide_exactly(v, power);
        else multiply_foreseen(v, v, power);
    } else if (sgn(odd) < 0 && (e & 1) != 0) {
        mpz_neg(v.get_mpz_t(), v.get_mpz_t());
    }
    if (t == 0 || e == 0) return;
    const unsigned __int128 shift = static_cast<unsigned __int128>(t) * e;
    if (shift > (unsigned __int128)(1) << 62) throw Error(ErrorCode::kResourceLimit, "resultant: remainder scale too large");
    if (divide) {
        check_wall_clock_limit_now();
        mpz_tdiv_q_2exp(v.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    } else {
        require_integer_table(1, mpz_sizeinbase(v.get_mpz_t(), 2) + static_cast<std::size_t>(shift), "the resultant's value");
        shift_left_foreseen(v, static_cast<uint64_t>(shift));
    }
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
        for (std::size_t i = 1; i <= n; ++i) multiply_foreseen(powers_c1[i], powers_c1[i - 1], r[1]);
        for (std::size_t i = 0; i <= n; ++i) {
            if (sgn(g[i]) != 0) addmul_foreseen(sum, product_of(g[i], power_c0), powers_c1[n - i]);
            multiply_foreseen(power_c0, power_c0, minus_c0);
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

// F mod G as R / a^E, F given by its terms times `scale_f` (an integer
// polynomial), G by `modulus`.
ScaledRemainder exact_remainder(const Poly<Rational>& f, const mpz_class& scale_f, const LowDegreeModulus& modulus) {
    const std::size_t n = modulus.g().size() - 1;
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
        for (std::size_t i = 0; i < x.s.size(); ++i) addmul_foreseen(rest[i], c, x.s[i]);
    }
    ScaledRemainder r{std::move(rest), E};
    trim_int(r.s);
    modulus.cancel(r);
    return r;
}

// res(F, G) for F (degree m, sparse) and G (degree n, low) with integer
// coefficients, F's given by its terms times `scale_f`.
mpz_class sparse_against_low_degree(const Poly<Rational>& f, const mpz_class& scale_f, uint64_t m, IntDense g) {
    const std::size_t n = g.size() - 1;
    const LowDegreeModulus modulus(std::move(g));
    const ScaledRemainder r = exact_remainder(f, scale_f, modulus);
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
        scale_by_power(value, modulus.lead(), static_cast<uint64_t>(excess), true);
    } else if (up > down) {
        scale_by_power(value, modulus.lead(), static_cast<uint64_t>(up - down), false);
    }
    if ((m * n) & 1) value = -value;
    return value;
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

// An upper bound on log2 M(g) for g of degree >= 1, `weight` the power it is
// wanted to (df). G_0 = g and G_{k+1}(y) = e(y)^2 - y o(y)^2 for G_k(x) =
// e(x^2) + x o(x^2) has the squares of G_k's roots, so M(G_k) = M(g)^(2^k),
// and Landau's inequality M(G_k) <= ||G_k||_2 bounds M(g) by
// ||G_k||_2^(2^-k), which tends to M(g).
double log2_mahler_bound(IntDense g, double weight) {
    double best = log2_norm2(g), previous = best;
    const std::size_t n = g.size() - 1;
    IntDense e, o, next;
    mpz_class t;
    for (int k = 1; k <= kGraeffeSteps && weight * best >= 1.0; ++k) {
        e.clear();
        o.clear();
        for (std::size_t i = 0; i <= n; ++i) (i % 2 == 0 ? e : o).push_back(g[i]);
        next.assign(n + 1, mpz_class(0));
        for (std::size_t i = 0; i < e.size(); ++i) {
            check_wall_clock_limit_now();
            mpz_addmul(next[2 * i].get_mpz_t(), e[i].get_mpz_t(), e[i].get_mpz_t());
            for (std::size_t j = i + 1; j < e.size(); ++j) {
                mpz_mul(t.get_mpz_t(), e[i].get_mpz_t(), e[j].get_mpz_t());
                mpz_addmul_ui(next[i + j].get_mpz_t(), t.get_mpz_t(), 2);
            }
        }
        for (std::size_t i = 0; i < o.size(); ++i) {
            check_wall_clock_limit_now();
            mpz_submul(next[2 * i + 1].get_mpz_t(), o[i].get_mpz_t(), o[i].get_mpz_t());
            for (std::size_t j = i + 1; j < o.size(); ++j) {
                mpz_mul(t.get_mpz_t(), o[i].get_mpz_t(), o[j].get_mpz_t());
                mpz_submul_ui(next[i + j + 1].get_mpz_t(), t.get_mpz_t(), 2);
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

// From this degree of g on, the remainders' products go through one GMP
// multiplication each (Kronecker substitution) and are reduced by g's
// reversed series inverse; below it the schoolbook product reduced in place
// is faster (as timed here, the two meet near degree 250).
constexpr std::size_t kLongRemainderFrom = 256;

// Word products of one product of two remainders modulo g of degree dg and
// its reduction: below kLongRemainderFrom dg^2 for the product and as many
// for the reduction; from it three products through GMP (the product and
// the two of the reduction), some 64 dg log2 dg word products' time.
double remainder_product_cost(uint64_t dg) {
    const double n = static_cast<double>(dg);
    if (dg < kLongRemainderFrom) return 2 * n * n;
    return kLongRemainderProductWords * n * std::log2(n);
}

// Shifts where the gap is short: a shift costs dg word products, a step of
// the squarings one product; a gap of b bits costs about b + 1 of them.
uint64_t shift_cost_limit(uint64_t gap, uint64_t dg) {
    const double squarings = (static_cast<double>(std::bit_width(gap)) + 1) * remainder_product_cost(dg);
    return static_cast<uint64_t>(std::min(squarings / static_cast<double>(dg), 1e18));
}

// Word products to reduce f modulo a g of degree dg term by term.
double sparse_remainder_cost(const IntTerms& f, uint64_t dg) {
    double cost = 0;
    uint64_t at = 0;
    for (uint64_t e : f.exps) {
        const uint64_t gap = e - at;
        if (e >= dg && gap > 0) {
            const uint64_t limit = shift_cost_limit(gap, dg);
            cost += gap <= limit ? double(gap) * dg
                                 : (static_cast<double>(std::bit_width(gap)) + 2) * remainder_product_cost(dg);
        }
        cost += dg;
        if (e >= dg) at = e;
    }
    return cost;
}

// Word products of one prime's resultant by the Euclidean algorithm on g and
// a remainder of degree below dg: some dg^2.
double euclidean_cost(uint64_t dg) { return static_cast<double>(dg) * static_cast<double>(dg); }

// f mod g over GF(p) from f's terms; g of degree dg >= 1 with a unit leading
// coefficient.
class SparseRemainder {
public:
    SparseRemainder(const ModularRing& F, const gfp::Coeffs& g) : F_(F), g_(gfp::monic(F, g)), n_(g.size() - 1) {
        if (n_ >= kLongRemainderFrom) reducer_.emplace(F, g_);
    }

    gfp::Coeffs remainder(const IntTerms& f) {
        gfp::Coeffs r(n_, 0), cur{1};
        uint64_t at = 0, last_gap = 0;
        gfp::Coeffs last_power;
        for (std::size_t i = 0; i < f.exps.size(); ++i) {
            check_wall_clock_limit(n_);
            const uint64_t e = f.exps[i];
            const uint64_t c = gfp::residue(F_, f.coeffs[i]);
            if (c == 0) continue;
            if (e < n_) {
                r[e] = F_.add(r[e], c);
                continue;
            }
            const uint64_t gap = e - at;
            if (gap <= shift_cost_limit(gap, n_)) {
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
        check_wall_clock_limit(n_);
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

    // Products reduced by the monic divisor: in place from the top down
    // where it is short, by its series inverse where it is long.
    gfp::Coeffs product(const gfp::Coeffs& a, const gfp::Coeffs& b) const {
        gfp::Coeffs p = gfp::mul(F_, a, b);
        if (reducer_) {
            check_wall_clock_limit(static_cast<uint64_t>(remainder_product_cost(n_)));
            return reducer_->rem(std::move(p));
        }
        // The monic divisor needs no inverse: p -= top x^k g from the top down.
        for (std::size_t i = p.size(); i-- > n_;) {
            check_wall_clock_limit(n_);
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

    // x^k with its steps by x as shifts: gfp::powmod's general steps cost a
    // quarter more here.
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
    std::optional<gfp::MonicReducer> reducer_;
};

// log2 of the sum of |c| over the coefficients.
double log2_norm1(const IntTerms& f) {
    mpz_class sum = 0;
    for (const mpz_class& c : f.coeffs) sum += abs(c);
    return log2_of(sum);
}

// Word products of Graeffe's root squaring for g of degree dg: every step
// some dg^2 / 2 products of its coefficients, which double in length a step
// until they pass kGraeffeBits (where it stops), or stay short through all
// the steps (roots on the unit circle): kGraeffeShortProductWords each for
// the short ones, and the last two steps' kGraeffeLongProductWords each.
double graeffe_cost(uint64_t dg) {
    const double n = static_cast<double>(dg);
    return n * n / 2 * (kGraeffeSteps * kGraeffeShortProductWords + 2 * kGraeffeLongProductWords);
}

// f's dense image modulo the field's prime.
gfp::Coeffs dense_image(const ModularRing& F, const IntTerms& f) {
    gfp::Coeffs fp(f.degree() + 1, 0);
    for (std::size_t i = 0; i < f.exps.size(); ++i) fp[f.exps[i]] = gfp::residue(F, f.coeffs[i]);
    return fp;
}

// Bytes of the primes' road for a value of `bits` bits: each prime's
// residue, its modulus and its leaf in the remaindering tree, whose every
// level holds the value's size once, and some 8 integers of that size beside
// it at the top.
double primes_tree_bytes(double bits) {
    const double primes_wanted = bits / kBitsPerPrime + kSparePrimes;
    return std::min(primes_wanted * kTreeBytesPerPrime + (std::log2(primes_wanted) + kTreeTopIntegers) * bits / CHAR_BIT,
                    1e18);
}

// The primes' road: res(A, B) for univariate integer A (degree m) and B
// (degree n), m + n >= 1, f the operand of higher degree and g the other,
// `bits_needed` a bound on log2 |res| + 1; `dense` takes f's dense image.
mpz_class resultant_univariate_by_primes(const IntTerms& A, const IntTerms& B, const IntDense& gd,
                                         double bits_needed, bool dense) {
    const uint64_t m = A.degree(), n = B.degree();
    const bool a_high = m >= n;
    const IntTerms& f = a_high ? A : B;
    const IntTerms& g = a_high ? B : A;
    const uint64_t df = f.degree(), dg = g.degree();
    require_memory(memory_bytes_of_estimate(primes_tree_bytes(bits_needed)), "the resultant's remaindering tree");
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
            v = gfp::resultant(F, dense_image(F, f), gp);  // res(f, g)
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
    return fraction_foreseen(integer_power(c.numerator(), e), integer_power(c.denominator(), e));
}

// The lowest power of the first variable in p's terms.
uint64_t lowest_degree_in_first(const Poly<Rational>& p) {
    uint64_t low = UINT64_MAX;
    for (const PolyTerm<Rational>& t : p.terms) low = std::min<uint64_t>(low, t.monomial.exponent_or_zero(0));
    return low;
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
// of low degree, both in x alone; nothing where the operand of higher degree
// is not sparse enough.
std::optional<Rational> resultant_by_exact_remainder(const Poly<Rational>& a, const Poly<Rational>& b, uint32_t m,
                                                     uint32_t n) {
    if (!free_of_other_variables(a) || !free_of_other_variables(b)) return std::nullopt;
    const bool swap = n > m;
    const Poly<Rational>& f = swap ? b : a;
    const Poly<Rational>& g = swap ? a : b;
    const uint32_t df = swap ? n : m, dg = swap ? m : n;
    if (dg == 0 || dg == df) return std::nullopt;
    // The squarings cost about terms · log2(deg f) steps, the dense road
    // deg f: the terms decide when they are few.
    if (memory_product(f.terms.size(), std::bit_width(uint64_t{df}) + 1) > df / kShiftsPerSquaringStep) return std::nullopt;
    // Denominators cleared: res(d f, c g) = d^deg g c^deg f res(f, g).
    const mpz_class scale_f = denominator_lcm(f), scale_g = denominator_lcm(g);
    const mpz_class value = sparse_against_low_degree(f, scale_f, df, integer_dense(g));
    // res(a, b) = res(f, g) unswapped, (-1)^(mn) res(f, g) swapped.
    Rational r(value);
    if (scale_f != 1 || scale_g != 1)
        r = fraction_foreseen(value, product_of(integer_power(scale_f, dg), integer_power(scale_g, df)));
    if (swap && ((uint64_t(m) * n) & 1) != 0) r = -r;
    return r;
}

// ---- Operands in x alone: zero decided first, then the cheaper road ----

// A value bound of more primes than this is worth two primes' images to see
// whether the operands have a common factor (the resultant is then 0).
constexpr double kCommonFactorFromPrimes = 64;
// g of this degree at most is factored for the proof.
constexpr uint64_t kCommonFactorDegree = 64;
// The proof reduces f modulo a factor h exactly; it is tried where the
// remainders' coefficients stay below this many bits (h monic and of
// Mahler measure near 1, as cyclotomic factors are).
constexpr double kCommonFactorProofBits = 4096;

// The primitive integer multiple of p, in dense form.
IntDense primitive_dense(const Poly<Rational>& p) {
    IntDense d = integer_dense(p);
    mpz_class content = 0;
    for (const mpz_class& c : d) mpz_gcd(content.get_mpz_t(), content.get_mpz_t(), c.get_mpz_t());
    if (content > 1)
        for (mpz_class& c : d) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), content.get_mpz_t());
    return d;
}

// f mod g modulo a word prime: from the terms or from the dense image,
// whichever `dense` says.
gfp::Coeffs remainder_mod_prime(const ModularRing& F, const IntTerms& f, const gfp::Coeffs& gp, bool dense) {
    if (!dense) return SparseRemainder(F, gp).remainder(f);
    return gfp::rem(F, dense_image(F, f), gp);
}

// True when f (degree df, sparse; fq as a polynomial) and g (gq, degree >= 1)
// are proven to have a common factor, so that res(f, g) = 0. Modulo two word
// primes that keep both degrees, gcd(g, f mod g) must be nonconstant; then
// an irreducible factor h of g over Q that divides f modulo both is tried
// exactly: f mod h over Z, where that is cheap. False says nothing.
bool common_factor_proven(const Poly<Rational>& fq, const IntTerms& f, const Poly<Rational>& gq, const IntDense& gd,
                          bool dense) {
    std::vector<std::pair<uint64_t, gfp::Coeffs>> remainders;  // prime, f mod g
    for (std::size_t index = 0; remainders.size() < 2; ++index) {
        check_wall_clock_limit();
        const uint64_t p = word_prime(index);
        const ModularRing F = ModularRing::of_known_prime(p);
        if (gfp::residue(F, f.coeffs.back()) == 0 || gfp::residue(F, gd.back()) == 0) continue;
        const gfp::Coeffs gp = gfp::image(F, gd);
        gfp::Coeffs r = remainder_mod_prime(F, f, gp, dense);
        // A constant gcd modulo p: res(f, g) is nonzero modulo p.
        if (!r.empty() && gfp::gcd(F, r, gp).size() <= 1) return false;
        remainders.emplace_back(p, std::move(r));
    }
    const double df = static_cast<double>(f.degree());
    for (const Poly<Rational>& factor : factor_univariate(gq)) {
        check_wall_clock_limit();
        const IntDense h = primitive_dense(factor);
        if (h.size() < 2 || abs(h.back()) != 1) continue;
        bool divides = true;
        for (const auto& [p, r] : remainders) {
            const ModularRing F = ModularRing::of_known_prime(p);
            divides = divides && gfp::rem(F, r, gfp::image(F, h)).empty();
        }
        if (!divides) continue;
        if (df * log2_mahler_bound(h, df) + log2_norm1(f) > kCommonFactorProofBits) continue;
        if (exact_remainder(fq, denominator_lcm(fq), LowDegreeModulus(h)).s.empty()) return true;
    }
    return false;
}

// res(a, b) for a and b in x alone (m + n >= 1, degrees m and n in x):
// zero where a common factor is proven, else by the exact remainder or by
// word primes, whichever is foreseen to cost less.
Rational univariate_resultant(const Poly<Rational>& a0, const Poly<Rational>& b0, uint32_t m, uint32_t n) {
    const mpz_class ca = denominator_lcm(a0), cb = denominator_lcm(b0);
    const Poly<Rational> A = scale(a0, Rational(ca)), B = scale(b0, Rational(cb));
    const IntTerms TA = int_terms(A), TB = int_terms(B);
    const bool a_high = m >= n;
    const IntTerms& f = a_high ? TA : TB;
    const IntTerms& g = a_high ? TB : TA;
    const uint64_t df = f.degree(), dg = g.degree();
    IntDense gd(dg + 1);
    for (std::size_t i = 0; i < g.exps.size(); ++i) gd[g.exps[i]] = g.coeffs[i];
    // One prime's image: f reduced from its terms or from its dense image,
    // then the Euclidean algorithm on g and the remainder.
    const double dense_words = double(df + 1) * double(dg + 1);
    const double term_words = dg == 0 ? dense_words : sparse_remainder_cost(f, dg);
    const bool dense = dg == 0 || 2 * term_words >= dense_words;
    const double prime_words = (dense ? dense_words : term_words) + euclidean_cost(dg);
    // The Hadamard bound, and where root squaring costs less than the primes
    // it may save, ||f||_1^dg M(g)^df (above).
    const double hadamard = n * log2_row_norm(A) + m * log2_row_norm(B) + 2.0;
    double bits_needed = hadamard;
    if (dg >= 1 && df > dg && hadamard > kMeasureBoundFromBits &&
        kGraeffeShareOfSavings * graeffe_cost(dg) < hadamard / kBitsPerPrime * prime_words) {
        const double measure = static_cast<double>(dg) * log2_norm1(f) +
                               static_cast<double>(df) * log2_mahler_bound(gd, static_cast<double>(df)) + 2.0;
        bits_needed = std::min(bits_needed, measure);
    }
    const double primes_wanted = bits_needed / kBitsPerPrime + kSparePrimes;
    if (dg >= 1 && primes_wanted > kCommonFactorFromPrimes && dg <= kCommonFactorDegree &&
        common_factor_proven(a_high ? a0 : b0, f, a_high ? b0 : a0, gd, dense))
        return Rational(0);
    // The exact road against g of low degree: every term of f's power of x
    // costs some dg^2 products of the value's size, the determinant some
    // (2 dg)^3 / 6 more; the primes cost their images and a remaindering
    // tree of some 7 products of the value's size a level. Small values keep
    // the exact road up to kExactRemainderAlwaysDegree, where it is never the
    // slower.
    if (dg >= 1 && dg <= kExactRemainderDegree && dg < df) {
        bool exact = dg <= kExactRemainderAlwaysDegree;
        const double limbs = bits_needed / GMP_NUMB_BITS;
        if (limbs >= kCostedFromLimbs) {
            // A product of the value's size: of two halves of it.
            const double product_ns = static_cast<double>(foreseen_product_ns(static_cast<std::size_t>(limbs / 2),
                                                                              static_cast<std::size_t>(limbs / 2)));
            // Against degree 2 at most the remainder is linear, its resultant
            // one closed form (low_degree_resultant).
            const double sides = static_cast<double>(2 * dg - 1);
            const double exact_ns = kExactRoadTimedShare *
                (static_cast<double>(f.exps.size()) * double(dg) * double(dg) + (dg <= 2 ? 1 : sides * sides * sides / 6)) *
                product_ns;
            const double primes_ns = primes_wanted * (prime_words * kWordProductNs + kPrimeOverheadNs) +
                                     kTreeProductsPerLevel * std::log2(primes_wanted) * product_ns;
            exact = exact_ns < primes_ns;
        }
        // The exact road holds some 4 dg + 2 integers of the value's size at
        // once (the product of two remainders), weighed only as they grow:
        // beyond kExactRemainderAlwaysDegree it is taken only where they fit
        // the budget from the start (the primes' tree is weighed next). Up to
        // it, it is taken where that tree does not fit, as it is the one road
        // left.
        const double value_bytes = bits_needed / CHAR_BIT + 16 + sizeof(mpz_class);
        if (dg > kExactRemainderAlwaysDegree &&
            !memory_fits_budget(memory_bytes_of_estimate(2 * (4 * double(dg) + 2) * value_bytes)))
            exact = false;
        if (dg <= kExactRemainderAlwaysDegree &&
            !memory_fits_budget(memory_bytes_of_estimate(primes_tree_bytes(bits_needed))))
            exact = true;
        if (exact) {
            if (std::optional<Rational> value = resultant_by_exact_remainder(a0, b0, m, n)) return std::move(*value);
        }
    }
    Rational value(resultant_univariate_by_primes(TA, TB, gd, bits_needed, dense));
    if (ca != 1 || cb != 1)
        value = fraction_foreseen(value.numerator(), product_of(integer_power(ca, n), integer_power(cb, m)));
    return value;
}

// The term c·μ of a polynomial over [x, y1..yj] with x's exponent taken out.
struct SplitTerm {
    const Rational* coefficient = nullptr;
    std::vector<uint32_t> rest;  // exponents of y1..yj
};

// A term's value in res(f, g) for a linear g, as a numerator and a
// denominator not yet reduced.
struct TermValue {
    mpz_class num, den;
};

// a := a b for integers either of which may be huge: b taken over where a is
// ±1, nothing done where b is (a value of 10^9 bits is neither copied nor
// multiplied by 1), else a product foreseen, made in a's place.
void multiply_into(mpz_class& a, mpz_class&& b) {
    if (mpz_cmpabs_ui(a.get_mpz_t(), 1) == 0) {
        const bool negative = sgn(a) < 0;
        a = std::move(b);
        if (negative) mpz_neg(a.get_mpz_t(), a.get_mpz_t());
    } else if (mpz_cmpabs_ui(b.get_mpz_t(), 1) == 0) {
        if (sgn(b) < 0) mpz_neg(a.get_mpz_t(), a.get_mpz_t());
    } else {
        multiply_foreseen(a, a, b);
    }
}

// v := v c^e, the numerator's and the denominator's powers made apart.
void times_power(TermValue& v, const Rational& c, uint64_t e) {
    if (e == 0) return;
    multiply_into(v.num, integer_power(c.numerator(), e));
    if (!c.is_integer()) multiply_into(v.den, integer_power(c.denominator(), e));
}

// The sum of one monomial's term values, smallest first: a sum costs about
// its larger operand, so the largest is passed over once. Integers are added
// into the larger in place (2^(10^9) is not copied for the -1 beside it);
// fractions, reduced first, by sums foreseen.
Rational sum_of_term_values(std::vector<TermValue>& values) {
    const auto limbs = [](const TermValue& v) { return mpz_size(v.num.get_mpz_t()) + mpz_size(v.den.get_mpz_t()); };
    std::sort(values.begin(), values.end(), [&](const TermValue& a, const TermValue& b) { return limbs(a) < limbs(b); });
    const bool integers = std::all_of(values.begin(), values.end(), [](const TermValue& v) { return v.den == 1; });
    if (integers) {
        mpz_class sum = std::move(values[0].num);
        for (std::size_t i = 1; i < values.size(); ++i) {
            mpz_class& next = values[i].num;
            if (mpz_size(next.get_mpz_t()) > mpz_size(sum.get_mpz_t())) mpz_swap(sum.get_mpz_t(), next.get_mpz_t());
            check_product_room(mpz_size(sum.get_mpz_t()), 1);
            mpz_add(sum.get_mpz_t(), sum.get_mpz_t(), next.get_mpz_t());
        }
        return Rational(std::move(sum));
    }
    const auto reduced = [](TermValue& v) {
        return v.den == 1 ? Rational(std::move(v.num)) : fraction_foreseen(std::move(v.num), std::move(v.den));
    };
    Rational sum = reduced(values[0]);
    for (std::size_t i = 1; i < values.size(); ++i) sum = sum_foreseen(sum, reduced(values[i]));
    return sum;
}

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
    // res(g, f) = (-1)^(deg f) res(f, g) when g comes first.
    const bool negate = !linear_first && df % 2 == 1;
    std::vector<std::pair<Monomial, TermValue>> values;
    values.reserve(f.terms.size());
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
        TermValue v{t.coefficient.numerator(), t.coefficient.denominator()};
        times_power(v, minus_b0, k);
        times_power(v, *b1->coefficient, df - k);
        if (negate) mpz_neg(v.num.get_mpz_t(), v.num.get_mpz_t());
        values.emplace_back(std::move(mono), std::move(v));
    }
    // Terms of f may meet in one monomial (against x - 2 all of them do).
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return lex_compare(values[x].first, values[y].first) < 0;
    });
    Poly<Rational> r(Rational(0), rest);
    r.terms.reserve(values.size());
    std::vector<TermValue> run;
    for (std::size_t i = 0; i < order.size();) {
        check_wall_clock_limit();
        std::size_t end = i + 1;
        while (end < order.size() && values[order[end]].first == values[order[i]].first) ++end;
        run.clear();
        for (std::size_t k = i; k < end; ++k) run.push_back(std::move(values[order[k]].second));
        r.append_term(std::move(values[order[i]].first), sum_of_term_values(run));
        i = end;
    }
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
    // x divides both: a common root at 0.
    if (fastest && !by_terms && m > 0 && n > 0 && lowest_degree_in_first(a0) > 0 && lowest_degree_in_first(b0) > 0)
        by_terms = Rational(0);
    if (fastest && !by_terms && free_of_other_variables(a0) && free_of_other_variables(b0))
        by_terms = univariate_resultant(a0, b0, m, n);
    if (std::optional<Rational> value = std::move(by_terms)) {
        Poly<Rational> r(std::move(*value), rest);
        r.order_kind = a0.order_kind;
        r.reserved = a0.reserved;
        return r;
    }
    const mpz_class ca = denominator_lcm(a0), cb = denominator_lcm(b0);
    const Poly<Rational> A = scale(a0, Rational(ca)), B = scale(b0, Rational(cb));
    const std::size_t nv = A.variables.size();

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
