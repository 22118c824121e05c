// The characteristic polynomial: power sums for small orders, modular Hessenberg reduction above.
#include "matrix/charpoly.h"

#include <gmpxx.h>

#include <utility>

#include "base/chinese_remainder.h"
#include "base/deadline.h"
#include "base/error.h"
#include "matrix/matrix_multiply.h"
#include "matrix/modular_elimination.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

// The polynomial sum c[j] x^j over {var}.
Poly<Rational> polynomial_from_coefficients(const std::vector<Rational>& c, const std::string& var) {
    // Zero coefficients are skipped, so the polynomial stores no zero terms; the empty vector
    // gives the zero polynomial.
    Poly<Rational> p(Rational(0), std::vector<std::string>{var});
    for (std::size_t j = 0; j < c.size(); ++j) {
        if (c[j].is_zero()) continue;
        Monomial m = Monomial::zeros(1);
        m.set_exponent(0, static_cast<uint32_t>(j));
        p.add_term(std::move(m), Rational(c[j]));
    }
    return p;
}

// x * b mod p for a fixed multiplier b with b_shoup = floor(b 2^64 / p)
// (Shoup's method: one high product estimates the quotient to within one).
inline uint64_t mul_shoup(uint64_t x, uint64_t b, uint64_t b_shoup, uint64_t p) noexcept {
    // q estimates floor(x·b/p) to within one; x·b − q·p is taken mod 2^64, but the true remainder
    // lies in [0, 2p), so one conditional subtraction suffices. b must be below p and b_shoup must
    // come from shoup_factor.
    const uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(x) * b_shoup) >> 64);
    uint64_t r = x * b - q * p;
    return r >= p ? r - p : r;
}

inline uint64_t shoup_factor(uint64_t b, uint64_t p) noexcept {
    // b < p keeps the quotient floor(b·2^64/p) within 64 bits.
    return static_cast<uint64_t>((static_cast<unsigned __int128>(b) << 64) / p);
}

// The coefficients (lowest first) of the characteristic polynomial of the
// upper Hessenberg matrix h (row-major, n x n) modulo p, by the recurrence on
// the leading principal submatrices:
//   p_m = (x - h_mm) p_(m-1) - sum_(i<m) h_im (h_(i+1,i) ... h_(m,m-1)) p_(i-1).
std::vector<uint64_t> hessenberg_charpoly(const std::vector<uint64_t>& h, std::size_t n, const ModularRing& F) {
    // pk[m] holds the characteristic polynomial of the leading m×m submatrix, lowest coefficient
    // first, with m + 1 entries.
    std::vector<std::vector<uint64_t>> pk(n + 1);
    pk[0] = {1};
    for (std::size_t m = 1; m <= n; ++m) {
        const std::size_t r = m - 1;  // 0-based row/column of the new entry
        std::vector<uint64_t> next(m + 1, 0);
        const std::vector<uint64_t>& prev = pk[m - 1];
        const uint64_t d = h[r * n + r];
        // Multiplies the previous polynomial by (x − d): shift up by one and subtract d times it.
        for (std::size_t j = 0; j < prev.size(); ++j) {
            next[j + 1] = F.add(next[j + 1], prev[j]);
            next[j] = F.sub(next[j], F.mul(d, prev[j]));
        }
        uint64_t t = 1;  // h_(i+1,i) ... h_(r,r-1), built downwards
        // i runs from r−1 down to 0, so t gains one subdiagonal factor per step; once t is zero
        // every lower i also has t = 0, hence the break.
        for (std::size_t i = r; i-- > 0;) {
            t = F.mul(t, h[(i + 1) * n + i]);
            if (t == 0) break;
            // c is h_(i,r) times the subdiagonal product; its multiple of pk[i] is subtracted,
            // following the recurrence above.
            const uint64_t c = F.mul(h[i * n + r], t);
            if (c == 0) continue;
            const std::vector<uint64_t>& q = pk[i];
            for (std::size_t j = 0; j < q.size(); ++j) next[j] = F.sub(next[j], F.mul(c, q[j]));
        }
        pk[m] = std::move(next);
        check_wall_clock_limit();
    }
    return pk[n];
}

// The residues of the integer entries of a modulo F's prime, row-major.
std::vector<uint64_t> residues(const RationalMatrix& a, const ModularRing& F) {
    std::vector<uint64_t> out(a.data().size());
    const uint64_t p = F.modulus();
    for (std::size_t k = 0; k < out.size(); ++k) {
        const mpz_class& v = a.data()[k].numerator();
        // Only the numerator is read, so the entries are taken to be integers; floor division
        // keeps a negative residue in range, e.g. −3 modulo 7 gives 4.
        const uint64_t r = mpz_fdiv_ui(v.get_mpz_t(), p);  // in [0, p) whatever the sign
        out[k] = r;
    }
    return out;
}

}  // namespace

bool is_integer_matrix(const RationalMatrix& a) {
    for (const Rational& v : a.data()) {
        if (!v.is_integer()) return false;
    }
    return true;
}

// Compares each entry below the diagonal with its mirror; a non-square matrix is not symmetric.
bool is_symmetric(const RationalMatrix& a) {
    if (a.rows() != a.cols()) return false;
    for (std::size_t j = 0; j < a.rows(); ++j) {
        for (std::size_t i = j + 1; i < a.cols(); ++i) {
            if (!(a.at(i, j) == a.at(j, i))) return false;
        }
    }
    return true;
}

bool is_square_symmetric(const RationalMatrix& a) { return a.rows() == a.cols() && is_symmetric(a); }

// scale becomes the lcm of all denominators, starting from the struct's default; each entry is
// then multiplied by it, e.g. 1/2 and 2/3 with scale 6 become 3 and 4.
ScaledMatrix clear_denominators(const RationalMatrix& a) {
    ScaledMatrix s;
    for (const Rational& v : a.data()) {
        if (v.denominator() != 1) mpz_lcm(s.scale.get_mpz_t(), s.scale.get_mpz_t(), v.denominator().get_mpz_t());
    }
    s.matrix = RationalMatrix(a.rows(), a.cols());
    for (std::size_t k = 0; k < a.data().size(); ++k) {
        const Rational& v = a.data()[k];
        s.matrix.data()[k] = Rational(mpz_class(v.numerator() * (s.scale / v.denominator())));
    }
    return s;
}

// Newton's identities: p_k = trace(A^k) and e_j = (1/j)·Σ(−1)^(k−1)·e_(j−k)·p_k, with exact
// division. For [[1,2],[3,4]]: p1 = 5, p2 = 29, e1 = 5, e2 = (25−29)/2 = −2, giving x² − 5x − 2.
Poly<Rational> charpoly_power_sums(const RationalMatrix& a, const std::string& var) {
    require_square_matrix(a.rows(), a.cols(), "charpoly");
    const std::size_t n = a.rows();
    std::vector<mpz_class> p(n + 1), e(n + 1);
    RationalMatrix power = identity_matrix(n);
    for (std::size_t k = 1; k <= n; ++k) {
        power = matrix_multiply(power, a);
        p[k] = trace(power).numerator();
        check_wall_clock_limit();
    }
    e[0] = 1;
    for (std::size_t j = 1; j <= n; ++j) {
        mpz_class s = 0;
        for (std::size_t k = 1; k <= j; ++k) {
            if (k % 2 == 1) {
                s += e[j - k] * p[k];
            } else {
                s -= e[j - k] * p[k];
            }
        }
        mpz_divexact_ui(e[j].get_mpz_t(), s.get_mpz_t(), static_cast<unsigned long>(j));
    }
    std::vector<Rational> c(n + 1);
    for (std::size_t j = 0; j <= n; ++j) {
        const std::size_t k = n - j;
        // The coefficient of x^j is (−1)^(n−j)·e_(n−j); the leading one is e_0 = 1.
        c[j] = Rational(mpz_class(k % 2 == 0 ? e[k] : -e[k]));
    }
    return polynomial_from_coefficients(c, var);
}

// The bound is the product over rows of (ceiling of the Euclidean row norm + 1), and the same over
// columns; the smaller is returned. A row (3, 4) has norm 5 and contributes 6.
mpz_class charpoly_coefficient_bound(const RationalMatrix& a) {
    const std::size_t n = a.rows();
    mpz_class by_rows = 1, by_cols = 1, s, r;
    for (int pass = 0; pass < 2; ++pass) {
        mpz_class& bound = pass == 0 ? by_rows : by_cols;
        for (std::size_t i = 0; i < n; ++i) {
            s = 0;
            for (std::size_t j = 0; j < a.cols(); ++j) {
                const mpz_class& v = (pass == 0 ? a.at(i, j) : a.at(j, i)).numerator();
                mpz_addmul(s.get_mpz_t(), v.get_mpz_t(), v.get_mpz_t());
            }
            mpz_sqrtrem(r.get_mpz_t(), s.get_mpz_t(), s.get_mpz_t());
            // mpz_sqrtrem leaves the remainder in s; a nonzero remainder means the sum was not a
            // perfect square, so the root is rounded up.
            if (s != 0) r += 1;  // the ceiling of the row norm
            bound *= r + 1;
        }
    }
    return by_rows < by_cols ? by_rows : by_cols;
}

std::vector<uint64_t> charpoly_mod_prime(const RationalMatrix& a, const ModularRing& F) {
    require_square_matrix(a.rows(), a.cols(), "charpoly");
    return charpoly_of_residues(residues(a, F), a.rows(), F);
}

std::vector<uint64_t> charpoly_of_residues(std::vector<uint64_t> h, std::size_t n, const ModularRing& F) {
    const uint64_t p = F.modulus();
    // Similarity transforms E^-1 H E that clear column k below the subdiagonal:
    // a row operation on the rows below k + 1 and the inverse column operation.
    for (std::size_t k = 0; k + 2 < n; ++k) {
        // Looks for a nonzero entry in column k below the diagonal; if there is none, the column
        // is already clear.
        std::size_t piv = k + 1;
        while (piv < n && h[piv * n + k] == 0) ++piv;
        if (piv == n) continue;
        if (piv != k + 1) {
            // Swapping a row pair and the matching column pair is a permutation similarity, so the
            // characteristic polynomial is kept.
            for (std::size_t j = 0; j < n; ++j) std::swap(h[piv * n + j], h[(k + 1) * n + j]);
            for (std::size_t i = 0; i < n; ++i) std::swap(h[i * n + piv], h[i * n + k + 1]);
        }
        const uint64_t inv = F.inv(h[(k + 1) * n + k]);
        const uint64_t* pivot_row = &h[(k + 1) * n];
        for (std::size_t i = k + 2; i < n; ++i) {
            const uint64_t entry = h[i * n + k];
            if (entry == 0) continue;
            const uint64_t u = F.mul(entry, inv);
            const uint64_t u_shoup = shoup_factor(u, p);
            uint64_t* row = &h[i * n];
            // Row i loses u times row k+1 from column k on, where earlier columns are already
            // zero; the loop below adds u times column i to column k+1, the inverse operation.
            for (std::size_t j = k; j < n; ++j) row[j] = F.sub(row[j], mul_shoup(pivot_row[j], u, u_shoup, p));
            for (std::size_t r = 0; r < n; ++r) {
                uint64_t& target = h[r * n + k + 1];
                target = F.add(target, mul_shoup(h[r * n + i], u, u_shoup, p));
            }
        }
        check_wall_clock_limit();
    }
    return hessenberg_charpoly(h, n, F);
}

Poly<Rational> charpoly_modular(const RationalMatrix& a, const std::string& var) {
    require_square_matrix(a.rows(), a.cols(), "charpoly");
    const std::size_t n = a.rows();
    // Twice the bound lets the symmetric residue below recover signed coefficients.
    const mpz_class limit = 2 * charpoly_coefficient_bound(a);
    std::vector<mpz_class> x(n + 1, 0);
    mpz_class m = 1;
    // Word primes are taken in order until their product m exceeds the limit.
    for (std::size_t index = 0; m <= limit; ++index) {
        const ModularRing F = ModularRing::of_known_prime(word_prime(index));
        const uint64_t p = F.modulus();
        const std::vector<uint64_t> c = charpoly_mod_prime(a, F);
        const uint64_t m_inverse = inverse_mod_prime(m, F);
        // Only the n lower coefficients are combined; the leading coefficient 1 is set directly
        // below.
        for (std::size_t j = 0; j < n; ++j) crt_extend(x[j], m, m_inverse, c[j], F);
        mpz_mul_ui(m.get_mpz_t(), m.get_mpz_t(), p);
        check_wall_clock_limit_now();
    }
    std::vector<Rational> coefficients(n + 1);
    for (std::size_t j = 0; j < n; ++j) {
        // Residues above m/2 become negative, restoring the sign of each coefficient.
        to_symmetric_residue(x[j], m);
        coefficients[j] = Rational(std::move(x[j]));
    }
    coefficients[n] = Rational(1);
    return polynomial_from_coefficients(coefficients, var);
}

Poly<Rational> charpoly(const RationalMatrix& a, const std::string& var) {
    require_square_matrix(a.rows(), a.cols(), "charpoly");
    const std::size_t n = a.rows();
    if (is_integer_matrix(a)) {
        // Small orders use power sums; above kCharpolyPowerSumMaxOrder the modular route is taken.
        return n <= kCharpolyPowerSumMaxOrder ? charpoly_power_sums(a, var) : charpoly_modular(a, var);
    }
    const ScaledMatrix s = clear_denominators(a);
    const Poly<Rational> q =
        n <= kCharpolyPowerSumMaxOrder ? charpoly_power_sums(s.matrix, var) : charpoly_modular(s.matrix, var);
    // The coefficient of x^e scales by d^(n - e).
    std::vector<mpz_class> powers(n + 1);
    powers[0] = 1;
    for (std::size_t k = 1; k <= n; ++k) powers[k] = powers[k - 1] * s.scale;
    Poly<Rational> out = q.empty_like();
    for (const PolyTerm<Rational>& t : q.terms) {
        const uint32_t e = t.monomial.exponent_or_zero(0);
        out.append_term(Monomial(t.monomial), t.coefficient / Rational(powers[n - e]));
    }
    return out;
}

}  // namespace tovalix
