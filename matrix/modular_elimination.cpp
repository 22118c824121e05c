// Dense linear algebra modulo a word prime, and integer copies of rational systems.
#include "matrix/modular_elimination.h"

#include <mutex>
#include <utility>

#include "base/deadline.h"
#include "base/word_mod.h"
#include "numbertheory/primes.h"

namespace tovalix {

// Each row gets its own multiplier l, the lcm of the denominators in that row and, when b is
// given, of b[i]. Row (1/2, 1/3 | 1/4) has l = 12, becomes (6, 4 | 3), and multiplies row_scale by
// 12. A row of integers keeps l = 1 and copies the numerators.
IntegerSystem integer_system(const RationalMatrix& a, const std::vector<Rational>* b) {
    IntegerSystem s;
    s.rows = a.rows();
    s.cols = a.cols();
    s.a.resize(s.rows * s.cols);
    if (b) s.b.resize(s.rows);
    mpz_class l;
    for (std::size_t i = 0; i < s.rows; ++i) {
        l = 1;
        for (std::size_t j = 0; j < s.cols; ++j) {
            const mpz_class& d = a.data()[i * s.cols + j].denominator();
            if (d != 1) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), d.get_mpz_t());
        }
        if (b && (*b)[i].denominator() != 1)
            mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), (*b)[i].denominator().get_mpz_t());
        // l / v.denominator() is exact because l is a multiple of every denominator in the row.
        const auto scaled = [&](const Rational& v, mpz_class& out) {
            if (l == 1)
                out = v.numerator();
            else
                out = v.numerator() * (l / v.denominator());
        };
        for (std::size_t j = 0; j < s.cols; ++j) scaled(a.data()[i * s.cols + j], s.a[i * s.cols + j]);
        if (b) scaled((*b)[i], s.b[i]);
        s.row_scale *= l;
    }
    return s;
}

uint32_t HalfWordField::inv(uint32_t a) const noexcept { return static_cast<uint32_t>(invmod_u64(a, p_)); }

// Primes are found once and cached in one list shared by all callers under the mutex. Each call
// extends the list to index by stepping down over odd numbers, from 2^28 - 1 or from two below the
// last prime found, until the primality test passes. A given index therefore returns the same
// prime on every call.
uint32_t half_word_prime(std::size_t index) {
    static std::mutex lock;
    static std::vector<uint32_t> primes;
    std::lock_guard<std::mutex> guard(lock);
    uint32_t candidate = primes.empty() ? (uint32_t(1) << HalfWordField::kBits) - 1 : primes.back() - 2;
    while (primes.size() <= index) {
        while (!is_prime_u64_deterministic(candidate)) candidate -= 2;
        primes.push_back(candidate);
        candidate -= 2;
    }
    return primes[index];
}

ModularMatrix reduce_mod(const IntegerSystem& s, const HalfWordField& F) {
    ModularMatrix m;
    m.n = s.rows;
    m.data.resize(s.a.size());
    // mpz_fdiv_ui returns the non-negative remainder, so negative integers also land in [0, p).
    for (std::size_t k = 0; k < s.a.size(); ++k) m.data[k] = mpz_fdiv_ui(s.a[k].get_mpz_t(), F.modulus());
    return m;
}

namespace {

// row += f * pivot_row over `length` words, unreduced: the inner loop of
// every elimination below. GCC at -O2 leaves it scalar; vectorised with
// AVX2 where the processor has it (chosen once, at load), it runs about
// seven times as fast, four 32 x 32 -> 64-bit products an instruction.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#endif
void add_multiple_lazy(uint64_t* __restrict row, const uint32_t* __restrict pivot_row, uint32_t f,
                       std::size_t length) {
    // Each product is below 2^56 and is added without reduction; callers reduce before kLazyTerms
    // of them pile up on one entry.
    for (std::size_t j = 0; j < length; ++j) row[j] += static_cast<uint64_t>(f) * pivot_row[j];
}

// Forward elimination of the n rows of a row-major array of `width` >= n
// columns, with lazy reduction: row i += (p - a(i,k)/a(k,k)) * row k without
// reducing, the trailing block reduced every kLazyTerms steps. Afterwards the
// upper triangle (and the columns past n) hold residues. The determinant of
// the leading n x n block, 0 when it is singular (then the array is left part-way).
uint32_t forward_eliminate(std::vector<uint64_t>& a, std::size_t n, std::size_t width, const HalfWordField& F) {
    const uint32_t p = F.modulus();
    uint32_t d = 1;
    unsigned lazy = 0;
    std::vector<uint32_t> rk(width);
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot_row = n;
        for (std::size_t i = k; i < n; ++i) {
            // Column k is reduced first so the pivot search sees true residues; the first row with
            // a non-zero residue becomes the pivot.
            a[i * width + k] = F.reduce(a[i * width + k]);
            if (pivot_row == n && a[i * width + k] != 0) pivot_row = i;
        }
        // No non-zero residue in column k means the leading block is singular mod p, and the array
        // is left as it stands.
        if (pivot_row == n) return 0;
        if (pivot_row != k) {
            for (std::size_t j = k; j < width; ++j) std::swap(a[pivot_row * width + j], a[k * width + j]);
            // Each row swap flips the sign of the determinant.
            d = F.neg(d);
        }
        // The pivot row is reduced and copied into rk before any other row reads it, so every
        // product added below has both factors below p.
        for (std::size_t j = k; j < width; ++j) {
            a[k * width + j] = F.reduce(a[k * width + j]);
            rk[j] = static_cast<uint32_t>(a[k * width + j]);
        }
        const uint32_t pivot = rk[k];
        d = F.mul(d, pivot);
        const uint32_t inv = F.inv(pivot);
        for (std::size_t i = k + 1; i < n; ++i) {
            const uint32_t e = static_cast<uint32_t>(a[i * width + k]);
            if (e == 0) continue;
            // f = -e / pivot mod p, so row i plus f times row k has a zero residue in column k.
            // That entry is not rewritten; only the columns past k are updated. With p = 7, pivot
            // 2 and e = 3: inv = 4, e * inv = 5 and f = 2, so 3 + 2 * 2 = 7, which is 0 mod 7.
            const uint32_t f = p - F.mul(e, inv);
            add_multiple_lazy(&a[i * width + k + 1], rk.data() + k + 1, f, width - k - 1);
        }
        // After kLazyTerms pivot steps, the rows still to be eliminated are brought back to
        // residues. The rows up to k were reduced when they served as pivot rows and receive no
        // more additions.
        if (++lazy == HalfWordField::kLazyTerms) {
            for (std::size_t i = k + 1; i < n; ++i)
                for (std::size_t j = k + 1; j < width; ++j) a[i * width + j] = F.reduce(a[i * width + j]);
            lazy = 0;
        }
        // The work of this step, the (n - k) x (width - k) trailing block, is passed to the
        // wall-clock check.
        check_wall_clock_limit((n - k) * (width - k));
    }
    // d is the product of the pivots, with one sign change per swap: the determinant of the
    // leading block mod p.
    return d;
}

}  // namespace

std::size_t rank_mod(std::vector<uint64_t> a, std::size_t rows, std::size_t cols, const HalfWordField& F) {
    // Forward elimination with the lazy reduction of forward_eliminate; a
    // column without a pivot is passed over.
    const uint32_t p = F.modulus();
    std::vector<uint32_t> rk(cols);
    unsigned lazy = 0;
    std::size_t r = 0;
    // r counts the pivots found so far. A column whose rows from r down all reduce to zero adds
    // none, and the loop ends once every row holds a pivot. Mod 5, rows (1, 2) and (2, 4) give a
    // pivot in column 0; row 1 then becomes (0, 2 + 3 * ... ) = (0, 0), so the rank is 1.
    for (std::size_t c = 0; c < cols && r < rows; ++c) {
        std::size_t pivot_row = rows;
        for (std::size_t i = r; i < rows; ++i) {
            a[i * cols + c] = F.reduce(a[i * cols + c]);
            if (pivot_row == rows && a[i * cols + c] != 0) pivot_row = i;
        }
        if (pivot_row == rows) continue;
        if (pivot_row != r)
            for (std::size_t j = c; j < cols; ++j) std::swap(a[pivot_row * cols + j], a[r * cols + j]);
        for (std::size_t j = c; j < cols; ++j) {
            a[r * cols + j] = F.reduce(a[r * cols + j]);
            rk[j] = static_cast<uint32_t>(a[r * cols + j]);
        }
        const uint32_t inv = F.inv(rk[c]);
        for (std::size_t i = r + 1; i < rows; ++i) {
            const uint32_t e = static_cast<uint32_t>(a[i * cols + c]);
            if (e == 0) continue;
            const uint32_t f = p - F.mul(e, inv);
            add_multiple_lazy(&a[i * cols + c + 1], rk.data() + c + 1, f, cols - c - 1);
        }
        ++r;
        // Only the rows from r on still receive additions, so only they are reduced at the lazy
        // limit.
        if (++lazy == HalfWordField::kLazyTerms) {
            for (std::size_t i = r; i < rows; ++i)
                for (std::size_t j = c + 1; j < cols; ++j) a[i * cols + j] = F.reduce(a[i * cols + j]);
            lazy = 0;
        }
        check_wall_clock_limit((rows - r) * (cols - c));
    }
    return r;
}

uint32_t determinant_mod(ModularMatrix m, const HalfWordField& F) {
    return forward_eliminate(m.data, m.n, m.n, F);
}

// Every entry is reduced first, and every update is reduced at once, with no lazy sums. c collects
// the pivots and the sign of each swap. A column with no non-zero entry from row j down gives 0.
uint64_t determinant_mod(std::vector<std::vector<uint64_t>> a, const ModularRing& F) {
    const std::size_t n = a.size();
    for (auto& row : a)
        for (auto& x : row) x = F.reduce_word(x);
    uint64_t c = 1;
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t k = j;
        while (k < n && a[k][j] == 0) ++k;
        if (k == n) return 0;
        if (k != j) {
            std::swap(a[j], a[k]);
            c = F.neg(c);
        }
        c = F.mul(c, a[j][j]);
        const uint64_t inverse = F.inv(a[j][j]);
        for (std::size_t l = j + 1; l < n; ++l) {
            if (a[l][j] == 0) continue;
            // f = a(l, j) / a(j, j), so subtracting f times row j clears a(l, j).
            const uint64_t f = F.mul(inverse, a[l][j]);
            for (std::size_t t = j; t < n; ++t) a[l][t] = F.sub(a[l][t], F.mul(f, a[j][t]));
        }
    }
    return c;
}

std::optional<std::vector<uint32_t>> solve_mod(ModularMatrix m, std::vector<uint32_t> b, const HalfWordField& F) {
    const std::size_t n = m.n, w = n + 1;
    // The right-hand side rides along as column n of the augmented array, so forward elimination
    // applies the same row operations to it.
    std::vector<uint64_t> a(n * w);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) a[i * w + j] = m.data[i * n + j];
        a[i * w + n] = b[i];
    }
    // A zero determinant mod p means there is no unique solution modulo this prime.
    if (forward_eliminate(a, n, w, F) == 0) return std::nullopt;
    std::vector<uint32_t> x(n, 0);
    // Back substitution runs from the last row over the reduced upper triangle: x_i = (b'_i - sum
    // of a(i, j) x_j for j > i) / a(i, i). For n = 1, p = 7, m = (3) and b = (6): inv(3) = 5, and
    // 6 * 5 = 30, which is 2 mod 7.
    for (std::size_t i = n; i-- > 0;) {
        uint32_t s = static_cast<uint32_t>(a[i * w + n]);
        for (std::size_t j = i + 1; j < n; ++j) s = F.sub(s, F.mul(static_cast<uint32_t>(a[i * w + j]), x[j]));
        x[i] = F.mul(s, F.inv(static_cast<uint32_t>(a[i * w + i])));
    }
    return x;
}

std::optional<ModularMatrix> inverse_mod(ModularMatrix m, const HalfWordField& F, uint32_t* det) {
    // Gauss-Jordan on [m | I] with the same lazy reduction as forward_eliminate.
    const std::size_t n = m.n, w = 2 * n;
    const uint32_t p = F.modulus();
    std::vector<uint64_t> a(n * w, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) a[i * w + j] = m.data[i * n + j];
        a[i * w + n + i] = 1;
    }
    std::vector<uint32_t> rk(w);
    unsigned lazy = 0;
    uint32_t d = 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot_row = n;
        // The search stops at the first row with a non-zero residue in column k and reduces only
        // the entries it looks at.
        for (std::size_t i = k; i < n && pivot_row == n; ++i) {
            a[i * w + k] = F.reduce(a[i * w + k]);
            if (a[i * w + k] != 0) pivot_row = i;
        }
        if (pivot_row == n) return std::nullopt;
        if (pivot_row != k) {
            for (std::size_t j = 0; j < w; ++j) std::swap(a[pivot_row * w + j], a[k * w + j]);
            d = F.neg(d);
        }
        const uint32_t pivot = F.reduce(a[k * w + k]);
        d = F.mul(d, pivot);
        const uint32_t inv = F.inv(pivot);
        // The pivot row is scaled so that its pivot becomes 1. This reduced copy, rk, is what
        // every other row adds.
        for (std::size_t j = 0; j < w; ++j) {
            rk[j] = F.mul(F.reduce(a[k * w + j]), inv);
            a[k * w + j] = rk[j];
        }
        // Every other row, above the pivot as well as below, is cleared in column k: its entry is
        // set to 0 directly. The scaled pivot row is 0 before column k and 1 at it, so adding f =
        // -e times it is needed only after k.
        for (std::size_t i = 0; i < n; ++i) {
            if (i == k) continue;
            const uint32_t e = F.reduce(a[i * w + k]);
            a[i * w + k] = 0;
            if (e == 0) continue;
            const uint32_t f = p - e;
            add_multiple_lazy(&a[i * w + k + 1], rk.data() + k + 1, f, w - k - 1);
        }
        // Rows above the pivot also receive additions, so the whole array is reduced at the lazy
        // limit.
        if (++lazy == HalfWordField::kLazyTerms) {
            for (uint64_t& v : a) v = F.reduce(v);
            lazy = 0;
        }
        check_wall_clock_limit(n * (w - k));
    }
    if (det) *det = d;
    ModularMatrix inv;
    inv.n = n;
    inv.data.resize(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) inv.data[i * n + j] = F.reduce(a[i * w + n + j]);
    return inv;
}

mpz_class integer_hadamard_bound(const std::vector<mpz_class>& rows_data, std::size_t rows, std::size_t stride,
                                 std::size_t cols) {
    mpz_class bound = 1, s, r;
    // stride lets the first cols entries of wider rows be measured; cramer_bounds passes the n + 1
    // augmented columns with stride n + 1.
    for (std::size_t i = 0; i < rows; ++i) {
        s = 0;
        for (std::size_t j = 0; j < cols; ++j) {
            const mpz_class& v = rows_data[i * stride + j];
            mpz_addmul(s.get_mpz_t(), v.get_mpz_t(), v.get_mpz_t());
        }
        // mpz_sqrtrem leaves the floor root in r and the remainder in s. Row (3, 4) gives r = 5
        // with remainder 0. Row (1, 1) gives r = 1 with remainder 1, so its factor becomes 2.
        mpz_sqrtrem(r.get_mpz_t(), s.get_mpz_t(), s.get_mpz_t());
        if (s != 0) r += 1;  // the ceiling: a floor could fall below the minor
        bound *= r;
    }
    return 2 * bound;
}

CramerBounds cramer_bounds(const IntegerSystem& s) {
    const std::size_t n = s.rows;
    // Every a_j is built from n of the augmented columns [a | b], whose rows measure at least as
    // much. Half the augmented bound therefore covers every |det a_j|, and half the bound of a
    // alone covers |det a|.
    std::vector<mpz_class> augmented(n * (n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) augmented[i * (n + 1) + j] = s.a[i * n + j];
        augmented[i * (n + 1) + n] = s.b[i];
    }
    return CramerBounds{integer_hadamard_bound(augmented, n, n + 1, n + 1) / 2, integer_hadamard_bound(s.a, n, n, n) / 2};
}

std::vector<std::size_t> reduced_echelon_mod_p(const ModularRing& F, std::vector<std::vector<uint64_t>>& rows) {
    std::vector<std::size_t> pivots;
    if (rows.empty()) return pivots;
    const std::size_t cols = rows[0].size();
    std::size_t r = 0;
    // Each pivot row is the first row from r down with a non-zero entry in column j. It is swapped
    // up, scaled to a leading 1, and used to clear column j in every other row. Rows left without
    // a pivot are zero and sit last, so resizing to r drops them.
    for (std::size_t j = 0; j < cols && r < rows.size(); ++j) {
        std::size_t k = r;
        while (k < rows.size() && rows[k][j] == 0) ++k;
        if (k == rows.size()) continue;
        std::swap(rows[r], rows[k]);
        const uint64_t inv = F.inv(rows[r][j]);
        for (std::size_t l = j; l < cols; ++l) rows[r][l] = F.mul(rows[r][l], inv);
        for (std::size_t t = 0; t < rows.size(); ++t) {
            if (t == r || rows[t][j] == 0) continue;
            const uint64_t f = rows[t][j];
            // The wall-clock check runs once per row update, with the row length as its work.
            check_wall_clock_limit(cols);
            for (std::size_t l = j; l < cols; ++l) rows[t][l] = F.sub(rows[t][l], F.mul(f, rows[r][l]));
        }
        pivots.push_back(j);
        ++r;
    }
    rows.resize(r);
    return pivots;
}

void to_symmetric_residue(mpz_class& x, const mpz_class& m) {
    // half = floor(m / 2). For m = 7, x = 4 becomes -3 and x = 3 stays; for m = 8, x = 4 stays and
    // x = 5 becomes -3.
    mpz_class half = m;
    half >>= 1;
    if (x > half) x -= m;
}

std::optional<Rational> rational_reconstruction(const mpz_class& u, const mpz_class& m, const mpz_class& N,
                                                const mpz_class& D) {
    // Extended Euclid runs on (m, u mod m), keeping r1 = t1 * u mod m at every step, and stops at
    // the first remainder not above N. For m = 11, u = 6 and N = D = 2, the remainders are 6, 5, 1
    // with t1 = 1, -1, 2. The result is 1 / 2, and 2 * 6 = 12 is 1 mod 11.
    mpz_class r0 = m, r1, t0 = 0, t1 = 1, q, t;
    mpz_fdiv_r(r1.get_mpz_t(), u.get_mpz_t(), m.get_mpz_t());
    while (r1 > N) {
        mpz_fdiv_qr(q.get_mpz_t(), r0.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
        std::swap(r0, r1);
        t = t0 - q * t1;
        t0 = std::move(t1);
        t1 = std::move(t);
    }
    // A zero or too large denominator, or a fraction not in lowest terms, leaves no valid
    // reconstruction.
    if (t1 == 0 || abs(t1) > D) return std::nullopt;
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), r1.get_mpz_t(), t1.get_mpz_t());
    if (g != 1) return std::nullopt;
    // The sign moves to the numerator so the denominator is positive.
    if (t1 < 0) {
        t1 = -t1;
        r1 = -r1;
    }
    return Rational(std::move(r1), std::move(t1));
}

void mpz_set_int128(mpz_class& z, __int128 v) {
    const bool negative = v < 0;
    // The magnitude is taken in unsigned 128 bits, where negation wraps, so the most negative
    // value also gets its magnitude 2^127. It is then built from two 64-bit halves.
    unsigned __int128 u = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    const uint64_t hi = static_cast<uint64_t>(u >> 64), lo = static_cast<uint64_t>(u);
    z = hi;
    z <<= 64;
    z += lo;
    if (negative) z = -z;
}

namespace {

// The products of two runs of residues below 2^28, summed unreduced (at most
// HalfWordField::kLazyTerms of them fit a word); vectorised as
// add_multiple_lazy is.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#endif
uint64_t dot_lazy(const uint32_t* __restrict a, const uint32_t* __restrict b, std::size_t length) {
    uint64_t sum = 0;
    // length must stay within kLazyTerms so that the sum of products below 2^56 fits in the word;
    // next_digit keeps to that.
    for (std::size_t j = 0; j < length; ++j) sum += static_cast<uint64_t>(a[j]) * b[j];
    return sum;
}

// Sixteen products of a 32-bit integer and a digit below 2^31 stay below
// 2^63 in absolute value.
constexpr std::size_t kTinyBlock = 16;

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#endif
__int128 dot_tiny(const int32_t* __restrict a, const int32_t* __restrict x, std::size_t length) {
    __int128 sum = 0;
    std::size_t j = 0;
    // Each block of kTinyBlock products is summed in 64 bits and only then added to the 128-bit
    // total. The last length mod 16 products are added one at a time.
    for (; j + kTinyBlock <= length; j += kTinyBlock) {
        int64_t block = 0;
        for (std::size_t t = 0; t < kTinyBlock; ++t) block += static_cast<int64_t>(a[j + t]) * x[j + t];
        sum += block;
    }
    for (; j < length; ++j) sum += static_cast<int64_t>(a[j]) * x[j];
    return sum;
}

}  // namespace

// s, C and F are kept by reference and must outlive the object. r_ starts as a copy of b.
PadicLifting::PadicLifting(const IntegerSystem& s, const ModularMatrix& C, const HalfWordField& F)
    : s_(s), C_(C), F_(F), n_(s.rows), small_(s.rows < (std::size_t(1) << 24)), tiny_(true), r_(s.b), rp_(s.rows),
      xi_(s.rows) {
    // small_ needs fewer than 2^24 rows and every entry within kSmallLiftEntryBits bits. tiny_
    // also needs every entry within 31 bits, so tiny_ implies small_.
    for (const mpz_class& v : s.a) {
        const std::size_t bits = mpz_sizeinbase(v.get_mpz_t(), 2);
        if (bits > kSmallLiftEntryBits) small_ = false;
        if (bits > 31) tiny_ = false;
    }
    tiny_ = tiny_ && small_;
    // The entries are copied once into the narrowest words that hold them; get_si is exact because
    // of the bit checks above.
    if (tiny_) {
        a_tiny_.resize(n_ * n_);
        for (std::size_t k = 0; k < n_ * n_; ++k) a_tiny_[k] = static_cast<int32_t>(s.a[k].get_si());
        xi_words_.resize(n_);
    } else if (small_) {
        a_small_.resize(n_ * n_);
        for (std::size_t k = 0; k < n_ * n_; ++k) a_small_[k] = s.a[k].get_si();
    }
    c_words_.resize(n_ * n_);
    for (std::size_t k = 0; k < n_ * n_; ++k) c_words_[k] = static_cast<uint32_t>(C.data[k]);
    rp_words_.resize(n_);
}

const std::vector<uint64_t>& PadicLifting::next_digit() {
    const std::size_t n = n_;
    const uint32_t p = F_.modulus();
    // mpz_fdiv_ui gives the non-negative residue of each r_i, even when r_i is negative.
    for (std::size_t i = 0; i < n; ++i) rp_words_[i] = static_cast<uint32_t>(mpz_fdiv_ui(r_[i].get_mpz_t(), p));
    // x_i = C r mod p, the products summed unreduced in blocks.
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t* ci = &c_words_[i * n];
        uint64_t acc = 0;
        // Chunks of at most kLazyTerms products are summed unreduced and folded into acc. acc is
        // reduced after each chunk and so stays below p.
        for (std::size_t j0 = 0; j0 < n; j0 += HalfWordField::kLazyTerms) {
            const std::size_t j1 = std::min(n, j0 + HalfWordField::kLazyTerms);
            acc = F_.reduce(acc + dot_lazy(ci + j0, rp_words_.data() + j0, j1 - j0));
        }
        xi_[i] = acc;
    }
    if (tiny_)
        for (std::size_t i = 0; i < n; ++i) xi_words_[i] = static_cast<int32_t>(xi_[i]);
    // r_i -= (a x_i)_i by one of three paths chosen in the constructor: 64-bit blocks, 128-bit
    // sums, or GMP products.
    for (std::size_t i = 0; i < n; ++i) {
        if (tiny_) {
            mpz_set_int128(t_, dot_tiny(&a_tiny_[i * n], xi_words_.data(), n));
            r_[i] -= t_;
        } else if (small_) {
            const int64_t* ai = &a_small_[i * n];
            __int128 sum = 0;
            for (std::size_t j = 0; j < n; ++j) sum += static_cast<__int128>(ai[j]) * static_cast<__int128>(xi_[j]);
            mpz_set_int128(t_, sum);
            r_[i] -= t_;
        } else {
            for (std::size_t j = 0; j < n; ++j) {
                if (xi_[j]) mpz_submul_ui(r_[i].get_mpz_t(), s_.a[i * n + j].get_mpz_t(), xi_[j]);
            }
        }
        // The division is exact: x_i = C r mod p, with C the inverse of a mod p, so a x_i and r
        // agree mod p.
        mpz_divexact_ui(r_[i].get_mpz_t(), r_[i].get_mpz_t(), p);
    }
    // The returned vector is overwritten by the next call.
    return xi_;
}

}  // namespace tovalix
