// Binary quadratic forms: discriminants, reduction, composition and the
// enumeration of reduced forms of negative discriminants.
#include "numbertheory/quadratic_forms.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/word_mod.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/integer_sqrt.h"
#include "numbertheory/modular_sqrt.h"

namespace tovalix {

bool operator==(const BinaryQuadraticForm& f, const BinaryQuadraticForm& g) {
    return f.a == g.a && f.b == g.b && f.c == g.c;
}

bool is_form_discriminant(const mpz_class& D) {
    if (D == 0) return false;
    const unsigned long r = mpz_fdiv_ui(D.get_mpz_t(), 4);
    return r == 0 || r == 1;
}

DiscriminantConductor fundamental_discriminant(const mpz_class& D) {
    mpz_class root;
    if (!is_form_discriminant(D) || (D > 0 && mpz_perfect_square_p(D.get_mpz_t()))) {
        throw Error(ErrorCode::kInvalidArgument,
                    D.get_str() + " is not the discriminant of a quadratic field or order");
    }
    // D = s * f0^2 with s square-free (sign kept); then D0 = s or 4s.
    mpz_class s = D < 0 ? mpz_class(-1) : mpz_class(1);
    mpz_class f0 = 1;
    for (const auto& [p, e] : factor_integer(D)) {
        mpz_class pk;
        mpz_pow_ui(pk.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(e / 2));
        f0 *= pk;
        if (e % 2 == 1) s *= p;
    }
    DiscriminantConductor r;
    if (mpz_fdiv_ui(s.get_mpz_t(), 4) == 1) {
        r.fundamental = s;
        r.conductor = f0;
    } else {
        // s = 2, 3 mod 4: D = 4s (f0/2)^2, and f0 is even because D = 0, 1 mod 4.
        r.fundamental = 4 * s;
        r.conductor = f0 / 2;
    }
    return r;
}

bool is_fundamental_discriminant(const mpz_class& d) {
    if (d == 1) return true;
    if (d == 0) return false;
    auto squarefree = [](const mpz_class& m) {
        if (m == 1 || m == -1) return true;
        for (const auto& factor : factor_integer(m))
            if (factor.second > 1) return false;
        return true;
    };
    const long r = static_cast<long>(mpz_fdiv_ui(d.get_mpz_t(), 4));
    if (r == 1) return squarefree(d);
    if (r != 0) return false;
    const mpz_class m = d / 4;
    const long rm = static_cast<long>(mpz_fdiv_ui(m.get_mpz_t(), 4));
    return (rm == 2 || rm == 3) && squarefree(m);
}

unsigned long quadratic_order_unit_count(const mpz_class& D) {
    if (D == -3) return 6;
    if (D == -4) return 4;
    return 2;
}

BinaryQuadraticForm reduce_definite_form(BinaryQuadraticForm f) {
    if (f.a <= 0) throw Error(ErrorCode::kInvalidArgument, "reduce_definite_form: a must be positive");
    mpz_class q, r, two_a;
    for (;;) {
        // Euclidean step: b into (-a, a], c following so that b^2 - 4ac stays.
        if (!(-f.a < f.b && f.b <= f.a)) {
            two_a = 2 * f.a;
            mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), f.b.get_mpz_t(), two_a.get_mpz_t());
            if (r > f.a) {
                r -= two_a;
                q += 1;
            }
            f.c -= (f.b + r) * q / 2;
            f.b = r;
        }
        if (f.a > f.c) {
            f.b = -f.b;
            std::swap(f.a, f.c);
            continue;
        }
        if (f.a == f.c && f.b < 0) f.b = -f.b;
        return f;
    }
}

namespace {

mpz_class form_discriminant(const BinaryQuadraticForm& f) { return f.b * f.b - 4 * f.a * f.c; }

}  // namespace

BinaryQuadraticForm compose_forms(const BinaryQuadraticForm& f, const BinaryQuadraticForm& g) {
    const mpz_class D = form_discriminant(f);
    if (form_discriminant(g) != D) {
        throw Error(ErrorCode::kInvalidArgument, "compose_forms: the forms have different discriminants");
    }
    const BinaryQuadraticForm* f1 = &f;
    const BinaryQuadraticForm* f2 = &g;
    if (f1->a > f2->a) std::swap(f1, f2);
    const mpz_class s = (f1->b + f2->b) / 2;
    const mpz_class n = f2->b - s;
    mpz_class y1, d, u, v;
    if (mpz_divisible_p(f2->a.get_mpz_t(), f1->a.get_mpz_t())) {
        y1 = 0;
        d = f1->a;
    } else {
        mpz_gcdext(d.get_mpz_t(), u.get_mpz_t(), v.get_mpz_t(), f2->a.get_mpz_t(), f1->a.get_mpz_t());
        y1 = u;
    }
    mpz_class x2, y2, d1;
    if (mpz_divisible_p(s.get_mpz_t(), d.get_mpz_t())) {
        y2 = -1;
        x2 = 0;
        d1 = d;
    } else {
        mpz_gcdext(d1.get_mpz_t(), u.get_mpz_t(), v.get_mpz_t(), s.get_mpz_t(), d.get_mpz_t());
        x2 = u;
        y2 = -v;
    }
    const mpz_class v1 = f1->a / d1;
    const mpz_class v2 = f2->a / d1;
    mpz_class r = y1 * y2 * n - x2 * f2->c;
    mpz_fdiv_r(r.get_mpz_t(), r.get_mpz_t(), v1.get_mpz_t());
    BinaryQuadraticForm h;
    h.b = f2->b + 2 * v2 * r;
    h.a = v1 * v2;
    h.c = (h.b * h.b - D) / (4 * h.a);
    return reduce_definite_form(std::move(h));
}

BinaryQuadraticForm principal_form(const mpz_class& D) {
    const mpz_class b = mpz_fdiv_ui(D.get_mpz_t(), 2) == 1 ? 1 : 0;
    return {1, b, (b - D) / 4};
}

BinaryQuadraticForm inverse_form(const BinaryQuadraticForm& f) { return reduce_definite_form({f.a, -f.b, f.c}); }

BinaryQuadraticForm form_power(const BinaryQuadraticForm& f, const mpz_class& n) {
    if (n < 0) throw Error(ErrorCode::kInvalidArgument, "form_power: negative exponent");
    BinaryQuadraticForm result = principal_form(form_discriminant(f));
    BinaryQuadraticForm base = reduce_definite_form(f);
    for (std::size_t bit = mpz_sizeinbase(n.get_mpz_t(), 2); bit-- > 0;) {
        result = compose_forms(result, result);
        if (mpz_tstbit(n.get_mpz_t(), bit)) result = compose_forms(result, base);
    }
    return result;
}

namespace {

int64_t mod_i64(__int128 x, int64_t m) {
    __int128 r = x % m;
    if (r < 0) r += m;
    return static_cast<int64_t>(r);
}

// a^-1 mod m for gcd(a, m) = 1, 0 <= a < m.
int64_t inverse_mod_i64(int64_t a, int64_t m) {
    return static_cast<int64_t>(invmod_u64(static_cast<uint64_t>(a), static_cast<uint64_t>(m)));
}

int64_t gcd_i64(int64_t a, int64_t b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Square roots of D modulo prime powers, as the enumeration of reduced forms
// needs them: for an odd p^k every r mod p^k with r^2 = D, and for 2^e the
// b mod 2^(e+1) with b^2 = D (mod 2^(e+2)) (the 2-part of b^2 = D mod 4a).
class SquareRootsOfD {
public:
    explicit SquareRootsOfD(int64_t D) : D_(D) {}

    const std::vector<int64_t>& odd(int64_t p, int k, int64_t pk) {
        auto it = cache_.find(pk);
        if (it != cache_.end()) return it->second;
        std::vector<int64_t> roots;
        const int64_t Dp = mod_i64(D_, p);
        if (Dp != 0) {
            // p does not divide D: two roots mod p, each with one Hensel lift.
            // p is odd and below 2^32 (a <= sqrt(|D|/3) < 2^24).
            if (kronecker_symbol(Dp, p) == 1) {
                int64_t x = sqrt_mod_prime_u32(static_cast<uint32_t>(Dp), static_cast<uint32_t>(p));
                int64_t m = p;
                for (int j = 1; j < k; ++j) {
                    m *= p;
                    const int64_t fx = mod_i64(static_cast<__int128>(x) * x - D_, m);
                    const int64_t inv = inverse_mod_i64(mod_i64(2 * static_cast<__int128>(x), m), m);
                    x = mod_i64(static_cast<__int128>(x) - static_cast<__int128>(fx) * inv, m);
                }
                roots.push_back(x);
                if (mod_i64(-static_cast<__int128>(x), pk) != x) roots.push_back(mod_i64(-static_cast<__int128>(x), pk));
            }
        } else {
            // p divides D: few prime powers of a reach this, so try every residue.
            const uint64_t m = static_cast<uint64_t>(pk), Dm = static_cast<uint64_t>(mod_i64(D_, pk));
            for (uint64_t x = 0; x < m; ++x) {
                if (mulmod_u64(x, x, m) == Dm) roots.push_back(static_cast<int64_t>(x));
            }
        }
        return cache_.emplace(pk, std::move(roots)).first->second;
    }

    const std::vector<int64_t>& two(int e) {
        auto it = two_cache_.find(e);
        if (it != two_cache_.end()) return it->second;
        const uint64_t modulus = uint64_t(1) << (e + 1);
        const uint64_t target = uint64_t(1) << (e + 2);
        const uint64_t Dm = static_cast<uint64_t>(mod_i64(D_, static_cast<int64_t>(target)));
        std::vector<int64_t> roots;
        for (uint64_t x = 0; x < modulus; ++x) {
            if (mulmod_u64(x, x, target) == Dm) roots.push_back(static_cast<int64_t>(x));
        }
        return two_cache_.emplace(e, std::move(roots)).first->second;
    }

private:
    int64_t D_;
    std::unordered_map<int64_t, std::vector<int64_t>> cache_;
    std::unordered_map<int, std::vector<int64_t>> two_cache_;
};

// |D| below 2^48: a runs to sqrt(|D|/3) < 10^7 with a table of smallest prime
// factors of 40 MB and some seconds of work; beyond that counting forms is
// the wrong method. All products stay far inside 128 bits.
constexpr int kMaxFormDiscriminantBits = 48;

void require_countable_discriminant(const mpz_class& D) {
    if (D >= 0 || !is_form_discriminant(D)) {
        throw Error(ErrorCode::kInvalidArgument, D.get_str() + " is not a negative discriminant");
    }
    if (mpz_sizeinbase(D.get_mpz_t(), 2) > kMaxFormDiscriminantBits) {
        throw Error(ErrorCode::kResourceLimit, "|D| from 2^48 on is too large to count its reduced forms");
    }
}

// The largest a with k a^2 <= N.
int64_t largest_a_with_k_a_squared_at_most(int64_t N, int64_t k) {
    int64_t a = integer_sqrt_floor(mpz_class(static_cast<long>(N / k))).get_si();
    while (k * static_cast<__int128>(a + 1) * (a + 1) <= N) ++a;
    while (a > 0 && k * static_cast<__int128>(a) * a > N) --a;
    return a;
}

// Smallest prime factors of 0..A (0 and 1 map to 0).
std::vector<int32_t> smallest_prime_factors(int64_t A) {
    std::vector<int32_t> spf(static_cast<std::size_t>(A) + 1, 0);
    for (int64_t i = 2; i <= A; ++i) {
        if (spf[static_cast<std::size_t>(i)] != 0) continue;
        for (int64_t j = i; j <= A; j += i) {
            if (spf[static_cast<std::size_t>(j)] == 0) spf[static_cast<std::size_t>(j)] = static_cast<int32_t>(i);
        }
    }
    return spf;
}

// Visits the primitive reduced forms (a, b, c) of discriminant d with
// a_lo <= a <= a_hi (a_hi^2 <= |d|/3), by ascending a, then b: the b mod 2a
// with b^2 = d (mod 4a) come from the square roots modulo the prime powers
// of a joined by the Chinese remainder theorem; an a for which no_root(a)
// holds (the caller knows b^2 = d mod 4a has no solution) is passed over.
template <class NoRoot, class Visit>
void visit_reduced_forms_with_a_in(int64_t d, int64_t a_lo, int64_t a_hi, const std::vector<int32_t>& spf,
                                   NoRoot&& no_root, Visit&& visit) {
    SquareRootsOfD roots(d);
    std::vector<int64_t> residues, next, bs;
    for (int64_t a = a_lo; a <= a_hi; ++a) {
        check_wall_clock_limit(64);
        if (no_root(a)) continue;
        int64_t rest = a;
        int e2 = 0;
        while (rest % 2 == 0) {
            rest /= 2;
            ++e2;
        }
        residues = roots.two(e2);
        int64_t modulus = int64_t(1) << (e2 + 1);
        while (rest > 1 && !residues.empty()) {
            const int64_t p = spf[static_cast<std::size_t>(rest)];
            int k = 0;
            int64_t pk = 1;
            while (rest % p == 0) {
                rest /= p;
                pk *= p;
                ++k;
            }
            const std::vector<int64_t>& local = roots.odd(p, k, pk);
            next.clear();
            // x = r (mod modulus), x = s (mod pk)
            const int64_t inv = inverse_mod_i64(mod_i64(modulus, pk), pk);
            for (int64_t r : residues) {
                for (int64_t s : local) {
                    const int64_t t = mod_i64(static_cast<__int128>(s - r) * inv, pk);
                    next.push_back(r + modulus * t);
                }
            }
            residues.swap(next);
            modulus *= pk;
        }
        if (residues.empty()) continue;
        bs.clear();
        for (int64_t r : residues) bs.push_back(r > a ? r - 2 * a : r);
        std::sort(bs.begin(), bs.end());
        for (int64_t b : bs) {
            const __int128 c128 = (static_cast<__int128>(b) * b - d) / (4 * static_cast<__int128>(a));
            if (c128 < a) continue;
            const int64_t c = static_cast<int64_t>(c128);
            if (c == a && b < 0) continue;
            if (gcd_i64(gcd_i64(a, b), c) != 1) continue;
            visit(a, b, c);
        }
    }
}

}  // namespace

void for_each_reduced_form(const mpz_class& D, const std::function<void(int64_t, int64_t, int64_t)>& visit) {
    require_countable_discriminant(D);
    const int64_t d = D.get_si();
    const int64_t A = largest_a_with_k_a_squared_at_most(-d, 3);
    visit_reduced_forms_with_a_in(d, 1, A, smallest_prime_factors(A), [](int64_t) { return false; }, visit);
}

mpz_class imaginary_class_number_by_counting(const mpz_class& D) {
    unsigned long count = 0;
    for_each_reduced_form(D, [&](int64_t, int64_t, int64_t) { ++count; });
    return mpz_class(count);
}

namespace {

// The sieve below for a D0 known to be fundamental and in range.
uint64_t fundamental_class_number_by_sieve_unchecked(int64_t d) {
    const int64_t A1 = largest_a_with_k_a_squared_at_most(-d, 4);
    const int64_t A2 = largest_a_with_k_a_squared_at_most(-d, 3);
    const std::vector<int32_t> spf = smallest_prime_factors(A2);
    // r(a) = #{b mod 2a : b^2 = D0 mod 4a} is multiplicative: 1 + χ(p) at
    // every power of an unramified p, 1 at a ramified p and 0 at its higher
    // powers (D0 is fundamental). For a <= A1 every such b in (-a, a] gives a
    // reduced form, as 4ac = b^2 + |D0| >= 4a^2 makes c >= a (c = a would
    // need D0 = -4a^2, which only -4 is); beyond A1 the forms are listed
    // where r(a) > 0.
    std::vector<int8_t> chi(static_cast<std::size_t>(A2) + 1, 0);
    std::vector<uint16_t> r(static_cast<std::size_t>(A2) + 1, 0);
    uint64_t count = 0;
    if (A2 >= 1) r[1] = 1;
    if (A1 >= 1) count = 1;
    for (int64_t a = 2; a <= A2; ++a) {
        check_wall_clock_limit(16);
        const std::size_t i = static_cast<std::size_t>(a);
        const int64_t p = spf[i];
        if (p == a) chi[i] = static_cast<int8_t>(kronecker_symbol(d, a));
        const int64_t q = a / p;
        const int c = chi[static_cast<std::size_t>(p)];
        if (q % p == 0) r[i] = c == 0 ? 0 : r[static_cast<std::size_t>(q)];
        else r[i] = static_cast<uint16_t>(r[static_cast<std::size_t>(q)] * (1 + c));
        if (a <= A1) count += r[i];
    }
    visit_reduced_forms_with_a_in(
        d, A1 + 1, A2, spf, [&](int64_t a) { return r[static_cast<std::size_t>(a)] == 0; },
        [&](int64_t, int64_t, int64_t) { ++count; });
    return count;
}

}  // namespace

mpz_class fundamental_class_number_by_sieve(const mpz_class& D0) {
    require_countable_discriminant(D0);
    if (!is_fundamental_discriminant(D0)) {
        throw Error(ErrorCode::kInvalidArgument, D0.get_str() + " is not a fundamental discriminant");
    }
    return mpz_class(static_cast<unsigned long>(fundamental_class_number_by_sieve_unchecked(D0.get_si())));
}

Rational conductor_euler_factor(const mpz_class& D0, const mpz_class& f) {
    Rational r(f);
    if (f == 1) return r;
    for (const auto& [p, e] : factor_integer(f)) {
        r = r * (Rational(1) - Rational(mpz_class(kronecker_symbol(D0, p)), p));
    }
    return r;
}

mpz_class order_class_number_from_field(const mpz_class& D, const DiscriminantConductor& dc, const mpz_class& h0) {
    if (dc.conductor == 1) return h0;
    const Rational h = Rational(h0) * conductor_euler_factor(dc.fundamental, dc.conductor) *
                       Rational(static_cast<long>(quadratic_order_unit_count(D)),
                                static_cast<long>(quadratic_order_unit_count(dc.fundamental)));
    if (!h.is_integer()) throw Error(ErrorCode::kInternalError, "the class number of the order is not an integer");
    return h.numerator();
}

mpz_class imaginary_class_number(const mpz_class& D) {
    require_countable_discriminant(D);
    if (D >= -kMaxPlainCountDiscriminant) return imaginary_class_number_by_counting(D);
    const DiscriminantConductor dc = fundamental_discriminant(D);
    if (dc.fundamental >= -kMaxPlainCountDiscriminant) return imaginary_class_number_by_counting(D);
    const uint64_t h0 = fundamental_class_number_by_sieve_unchecked(dc.fundamental.get_si());
    return order_class_number_from_field(D, dc, mpz_class(static_cast<unsigned long>(h0)));
}

QuadraticField::QuadraticField(mpz_class&& D) : D_(std::move(D)) {
    D = 0;
    if (D_ == 0) throw Error(ErrorCode::kInvalidArgument, "QuadraticField: zero discriminant");
    if (!is_form_discriminant(D_)) {
        throw Error(ErrorCode::kInvalidArgument, "QuadraticField: discriminant must be 0,1 mod 4");
    }
}

unsigned long QuadraticField::unit_count() const {
    if (D_ >= 0) throw Error(ErrorCode::kUnsupported, "unit_count for imaginary fields only");
    return quadratic_order_unit_count(D_);
}

std::vector<BinaryQuadraticForm> QuadraticField::reduced_forms() const {
    if (D_ >= 0) throw Error(ErrorCode::kUnsupported, "reduced_forms requires imaginary field");
    std::vector<BinaryQuadraticForm> forms;
    for_each_reduced_form(D_, [&](int64_t a, int64_t b, int64_t c) {
        forms.push_back({mpz_class(static_cast<long>(a)), mpz_class(static_cast<long>(b)),
                         mpz_class(static_cast<long>(c))});
    });
    return forms;
}

mpz_class QuadraticField::class_number() const {
    if (D_ >= 0) throw Error(ErrorCode::kUnsupported, "reduced_forms requires imaginary field");
    return imaginary_class_number(D_);
}

}  // namespace tovalix
