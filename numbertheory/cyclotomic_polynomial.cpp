// Cyclotomic polynomials by binomial steps.
#include "numbertheory/cyclotomic_polynomial.h"

#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/scratch_mpz.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {
namespace {

// Coefficients as 128-bit words whose every operation is checked: the heights
// of cyclotomic polynomials stay far below 2^127 for the degrees built, and
// a step that would overflow sends the computation to GMP integers instead.
struct Word {
    __int128 v = 0;
};
struct Overflow {};

// target = minuend - target, in place: no temporary per coefficient (a GMP
// copy allocates, and a step touches millions of coefficients).
inline void subtract_from(Word& target, const Word& minuend) {
    if (__builtin_sub_overflow(minuend.v, target.v, &target.v)) throw Overflow{};
}
inline void negate(Word& target) {
    if (__builtin_sub_overflow(__int128{0}, target.v, &target.v)) throw Overflow{};
}
inline void subtract_from(mpz_class& target, const mpz_class& minuend) {
    mpz_sub(target.get_mpz_t(), minuend.get_mpz_t(), target.get_mpz_t());
}
inline void negate(mpz_class& target) { mpz_neg(target.get_mpz_t(), target.get_mpz_t()); }

// A pass over a table of millions of coefficients polls the deadline every
// this many of them: a pass of Phi_9699690's builder is a few million steps.
constexpr std::size_t kPollStride = std::size_t{1} << 16;

inline void poll_pass(std::size_t i) {
    if (i % kPollStride == 0) check_wall_clock_limit(kPollStride);
}

// a·(x^d - 1), in place: c_i = a_(i-d) - a_i from the top down.
template <class T>
void times_binomial(std::vector<T>& a, std::uint64_t d) {
    const std::size_t old = a.size();
    a.resize(old + d);
    for (std::size_t i = a.size(); i-- > 0;) {
        poll_pass(i);
        if (i >= old) {
            a[i] = a[i - d];  // a new slot: only d of them
        } else if (i >= d) {
            subtract_from(a[i], a[i - d]);
        } else {
            negate(a[i]);
        }
    }
}

// a/(x^d - 1), exact, in place: q·x^d - q = a gives q_i = q_(i-d) - a_i.
template <class T>
void over_binomial(std::vector<T>& a, std::uint64_t d) {
    if (a.size() <= d) throw Error(ErrorCode::kInternalError, "cyclotomic_polynomial: inexact division");
    const std::size_t size = a.size() - d;
    for (std::size_t i = 0; i < size; ++i) {
        poll_pass(i);
        if (i >= d) {
            subtract_from(a[i], a[i - d]);
        } else {
            negate(a[i]);
        }
    }
    a.resize(size);
}

// f(x^e).
template <class T>
std::vector<T> substituted(const std::vector<T>& f, std::uint64_t e) {
    std::vector<T> out((f.size() - 1) * e + 1);
    for (std::size_t i = 0; i < f.size(); ++i) {
        poll_pass(i);
        out[i * e] = f[i];
    }
    return out;
}

// The squarefree divisors d of the product of `primes` with μ(m/d), m that product.
std::vector<std::pair<std::uint64_t, int>> squarefree_divisors(const std::vector<std::uint64_t>& primes) {
    std::vector<std::pair<std::uint64_t, int>> out{{1, 1}};
    for (std::uint64_t p : primes) {
        const std::size_t size = out.size();
        for (std::size_t j = 0; j < size; ++j) out.emplace_back(out[j].first * p, -out[j].second);
    }
    // μ(m/d) = (-1)^(ω(m) - ω(d)): flip all when ω(m) is odd.
    if (primes.size() % 2 == 1)
        for (auto& entry : out) entry.second = -entry.second;
    return out;
}

// Φ_rad for the squarefree radical's primes, one prime at a time from Φ_p = (x^p - 1)/(x - 1).
template <class T>
std::vector<T> squarefree_cyclotomic(const std::vector<std::uint64_t>& primes) {
    std::vector<T> phi(primes[0]);
    for (T& c : phi) c = T{1};
    std::vector<std::uint64_t> used{primes[0]};
    for (std::size_t k = 1; k < primes.size(); ++k) {
        std::vector<T> a = substituted(phi, primes[k]);
        // Φ_mp = Φ_m(x^p)/Φ_m(x), and 1/Φ_m = ∏ (x^d - 1)^(-μ(m/d)): the
        // multiplications first, so that every division is exact.
        const auto divisors = squarefree_divisors(used);
        for (const auto& [d, mu] : divisors)
            if (mu < 0) times_binomial(a, d);
        for (const auto& [d, mu] : divisors)
            if (mu > 0) over_binomial(a, d);
        phi = std::move(a);
        used.push_back(primes[k]);
    }
    return phi;
}

}  // namespace

std::vector<mpz_class> cyclotomic_polynomial(std::uint64_t n) {
    if (n == 0) return {1};
    if (n == 1) return {-1, 1};
    const std::uint64_t degree = euler_phi(n);
    if (degree > kMaxCyclotomicDegree)
        throw Error(ErrorCode::kResourceLimit, "the cyclotomic polynomial of order " + std::to_string(n) +
                                                   " has degree " + std::to_string(degree) + ", more than " +
                                                   std::to_string(kMaxCyclotomicDegree));
    require_memory(memory_product(degree + 1, 3 * sizeof(mpz_class)), "the cyclotomic polynomial");
    std::vector<std::uint64_t> primes;
    std::uint64_t radical = 1;
    for (const auto& factor : factor_integer(mpz_class(static_cast<unsigned long>(n)))) {
        primes.push_back(factor.first.get_ui());
        radical *= primes.back();
    }
    std::vector<mpz_class> phi;
    try {
        const std::vector<Word> words = squarefree_cyclotomic<Word>(primes);
        phi.resize(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            poll_pass(i);
            mpz_set_int128(phi[i].get_mpz_t(), words[i].v);
        }
    } catch (const Overflow&) {
        phi = squarefree_cyclotomic<mpz_class>(primes);
    }
    return radical == n ? phi : substituted(phi, n / radical);
}

}  // namespace tovalix
