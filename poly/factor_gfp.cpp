/*
 * Factors dense polynomials over GF(p), where index i holds the coefficient of x^i. square_free
 * separates f into square-free parts with multiplicities, recursing through p-th roots where a
 * derivative vanishes. distinct_degree peels off the product of the factors of each degree by gcds
 * with x^(p^i) - x. equal_degree splits each such product by gcds with random polynomials.
 * Berlekamp's matrix, nullspace and splitting give a second route to the same sorted list, and
 * factor chains the first route over every square-free part.
 */
#include "poly/factor_gfp.h"

#include <algorithm>
#include <limits>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix::gfp {

namespace {

// The p-th root of a polynomial in x^p (its coefficients are their own p-th powers in GF(p)).
Coeffs pth_root(const ModularRing& F, const Coeffs& a) {
    const uint64_t p = F.modulus();
    // One entry per exponent that is a multiple of p: for a = x^6 + 2 over GF(3), size 7 gives 3
    // entries and r = x^2 + 2.
    Coeffs r((a.size() - 1) / p + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) continue;
        // Both callers pass a polynomial in x^p, so a coefficient elsewhere is reported as an
        // internal error.
        if (i % p != 0) {
            throw Error(ErrorCode::kInternalError, "mod_square_free: zero derivative but not a p-th power");
        }
        r[i / p] = a[i];
    }
    trim(r);
    return r;
}

// The multiplicity i * weight is formed in 64 bits and narrowed to int only after this check.
int checked_multiplicity(int64_t m) {
    if (m > std::numeric_limits<int>::max()) {
        throw Error(ErrorCode::kCoefficientExplosion, "mod_square_free: multiplicity exceeds 2^31 - 1");
    }
    return static_cast<int>(m);
}

// weight is p^k after k p-th roots, so a part found at multiplicity i here has multiplicity i *
// weight in the input. Example over GF(3), f = x^3 (x + 1): f' = x^3, so c = x^3 and w = x + 1.
// Pass i = 1 emits (x + 1, 1) and leaves c = x^3, whose cube root x recurses with weight 3 and
// emits (x, 3).
void square_free_into(const ModularRing& F, const Coeffs& f, int64_t weight,
                      std::vector<std::pair<Coeffs, int>>& out) {
    const int64_t p = static_cast<int64_t>(F.modulus());
    Coeffs d = derivative(F, f);
    // A zero derivative means f is a polynomial in x^p, hence a p-th power, and each part of its
    // root counts p times.
    if (d.empty()) {
        square_free_into(F, pth_root(F, f), weight * p, out);
        return;
    }
    Coeffs c = gcd(F, f, d);
    // c keeps each factor of multiplicity e with e - 1 copies, or whole where p divides e. So w is
    // the product of the distinct factors whose multiplicity p does not divide.
    Coeffs w = quotient(F, f, c);
    int64_t i = 1;
    while (w.size() > 1) {
        check_wall_clock_limit();
        Coeffs y = gcd(F, w, c);
        // y keeps the factors of w still present in c, so z holds those of multiplicity exactly i;
        // c then loses one copy of each factor left in w.
        Coeffs z = quotient(F, w, y);
        if (z.size() > 1) out.emplace_back(monic(F, z), checked_multiplicity(i * weight));
        ++i;
        w = std::move(y);
        c = quotient(F, c, w);
    }
    // What is left of c has only factors whose multiplicity p divides, so it is a p-th power.
    if (c.size() > 1) square_free_into(F, pth_root(F, c), weight * p, out);
}

}  // namespace

std::vector<std::pair<Coeffs, int>> square_free(const ModularRing& F, const Coeffs& f) {
    std::vector<std::pair<Coeffs, int>> out;
    // A constant f has no parts.
    if (f.size() < 2) return out;
    square_free_into(F, monic(F, f), 1, out);
    return out;
}

std::vector<std::pair<int, Coeffs>> distinct_degree(const ModularRing& F, const Coeffs& f) {
    std::vector<std::pair<int, Coeffs>> out;
    Coeffs g = monic(F, f);
    const mpz_class p(static_cast<unsigned long>(F.modulus()));
    const Coeffs x{0, 1};
    // A constant g is swapped for 1 in the reduction, and the loop then does not run.
    Coeffs h = rem(F, x, g.size() > 1 ? g : Coeffs{1});  // x^(p^i) mod g
    for (int i = 1; 2 * i <= degree(g); ++i) {
        check_wall_clock_limit();
        h = powmod(F, h, p, g);
        // After pass i, h = x^(p^i) mod g, and the gcd collects the factors whose degree divides
        // i. Smaller degrees are already divided out, so d holds exactly the degree-i factors.
        Coeffs d = gcd(F, g, sub(F, h, x));
        if (d.size() > 1) {
            g = quotient(F, g, d);
            // h is reduced modulo the smaller g so it stays x^(p^i) modulo the new g.
            h = rem(F, h, g);
            out.emplace_back(i, std::move(d));
        }
    }
    // Every factor left has degree above the last i, so two of them would need degree at least 2(i
    // + 1) > deg g; what remains is irreducible.
    if (g.size() > 1) out.emplace_back(static_cast<int>(degree(g)), std::move(g));
    return out;
}

void equal_degree(const ModularRing& F, const Coeffs& g, int d, SplitMix& random, std::vector<Coeffs>& out) {
    const uint64_t p = F.modulus();
    std::vector<Coeffs> stack{monic(F, g)};
    mpz_class half;
    if (p != 2) {
        mpz_ui_pow_ui(half.get_mpz_t(), p, static_cast<unsigned long>(d));
        // half = (p^d - 1) / 2, for example 4 when p = 3 and d = 2. r^half is then 0, 1 or -1
        // modulo each factor, so r^half - 1 picks out a subset of them.
        half = (half - 1) / 2;
    }
    while (!stack.empty()) {
        Coeffs h = std::move(stack.back());
        stack.pop_back();
        // Every factor of g has degree d, so a piece of degree at most d is a single irreducible
        // factor.
        if (degree(h) <= d) {
            out.push_back(std::move(h));
            continue;
        }
        // A random polynomial separates two factors with probability about 1/2
        // per draw, so the loop ends; every piece goes on until it has degree d.
        for (;;) {
            check_wall_clock_limit();
            // r gets deg h coefficients, so its degree stays below deg h; constant draws split
            // nothing and are redrawn.
            Coeffs r(static_cast<std::size_t>(degree(h)));
            for (auto& c : r) c = F.reduce_word(random.next());
            trim(r);
            if (r.size() < 2) continue;
            Coeffs s;
            if (p == 2) {
                // Trace map: r + r^2 + r^4 + ... + r^(2^(d-1)) lies in GF(2) modulo each factor.
                Coeffs t = r, power = r;
                for (int k = 1; k < d; ++k) {
                    check_wall_clock_limit();
                    power = rem(F, mul(F, power, power), h);
                    t = add(F, t, power);
                }
                s = std::move(t);
            } else {
                s = sub(F, powmod(F, r, half, h), Coeffs{1});
            }
            Coeffs w = gcd(F, h, s);
            // Only a proper divisor is a split; both parts go back on the stack and split again
            // while their degree exceeds d.
            if (w.size() > 1 && w.size() < h.size()) {
                Coeffs q = quotient(F, h, w);
                stack.push_back(std::move(w));
                stack.push_back(monic(F, q));
                break;
            }
        }
    }
}

std::vector<uint64_t> berlekamp_matrix(const ModularRing& F, const Coeffs& f) {
    const std::size_t n = static_cast<std::size_t>(degree(f));
    std::vector<uint64_t> Q(n * n, 0);
    const Coeffs xp = powmod(F, Coeffs{0, 1}, mpz_class(static_cast<unsigned long>(F.modulus())), f);
    Coeffs w{1};
    for (std::size_t r = 0; r < n; ++r) {
        std::copy(w.begin(), w.end(), Q.begin() + static_cast<std::ptrdiff_t>(r * n));
        // Each step multiplies by x^p mod f, so row r holds x^(r p) mod f; the product after the
        // last row is not needed.
        if (r + 1 < n) w = rem(F, mul(F, w, xp), f);
    }
    return Q;
}

std::vector<std::vector<uint64_t>> nullspace(const ModularRing& F, const std::vector<uint64_t>& M, std::size_t n) {
    const std::size_t width = 2 * n;
    std::vector<uint64_t> A(n * width, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) A[i * width + j] = F.reduce_word(M[i * n + j]);
        // A is [M | I]: the right half records which combination of M's rows each row has become.
        A[i * width + n + i] = 1;
    }
    auto row = [&](std::size_t i) { return A.begin() + static_cast<std::ptrdiff_t>(i * width); };
    std::size_t k = 0;
    // k counts pivot rows. Each column with a nonzero entry in rows k and below gets a pivot
    // scaled to 1 and cleared from every other row.
    for (std::size_t c = 0; c < n && k < n; ++c) {
        std::size_t f = k;
        while (f < n && row(f)[c] == 0) ++f;
        if (f == n) continue;
        if (f != k) std::swap_ranges(row(f), row(f) + static_cast<std::ptrdiff_t>(width), row(k));
        const uint64_t inv = F.inv(row(k)[c]);
        for (std::size_t j = 0; j < width; ++j) row(k)[j] = F.mul(row(k)[j], inv);
        for (std::size_t m = 0; m < n; ++m) {
            const uint64_t t = row(m)[c];
            if (m == k || t == 0) continue;
            for (std::size_t j = 0; j < width; ++j) row(m)[j] = F.sub(row(m)[j], F.mul(t, row(k)[j]));
        }
        ++k;
    }
    std::vector<std::vector<uint64_t>> basis;
    // A row whose left half became zero holds in its right half a vector v with v M = 0; there are
    // n minus the rank of them.
    for (std::size_t i = 0; i < n; ++i) {
        if (std::all_of(row(i), row(i) + static_cast<std::ptrdiff_t>(n), [](uint64_t a) { return a == 0; })) {
            basis.emplace_back(row(i) + static_cast<std::ptrdiff_t>(n), row(i) + static_cast<std::ptrdiff_t>(width));
        }
    }
    return basis;
}

std::vector<Coeffs> berlekamp(const ModularRing& F, const Coeffs& f) {
    if (degree(f) < 2) return {f};
    const std::size_t n = static_cast<std::size_t>(degree(f));
    std::vector<uint64_t> M = berlekamp_matrix(F, f);
    // The diagonal's minus one gives Q - I, whose left null space holds the g with g^p ≡ g modulo
    // f.
    for (std::size_t i = 0; i < n; ++i) M[i * n + i] = F.sub(M[i * n + i], 1);
    const auto basis = nullspace(F, M, n);
    // The basis has one vector for each distinct irreducible factor; once that
    // many pieces are found no gcd can split any further.
    std::vector<Coeffs> pieces{f};
    for (const auto& v : basis) {
        if (pieces.size() == basis.size()) break;
        Coeffs g(v.begin(), v.end());
        trim(g);
        // Constant vectors split nothing and are skipped.
        if (degree(g) < 1) continue;
        // gcd(u, g - s) splits u when g takes different constants modulo two of its factors, so
        // every residue s is tried, at a cost that grows with p.
        for (uint64_t s = 0; s < F.modulus() && pieces.size() < basis.size(); ++s) {
            Coeffs gs = g;
            gs[0] = F.sub(gs[0], s);
            std::vector<Coeffs> next;
            for (Coeffs& u : pieces) {
                // A piece of degree at most 1 cannot split further.
                if (degree(u) <= 1) {
                    next.push_back(std::move(u));
                    continue;
                }
                Coeffs w = gcd(F, u, gs);
                if (degree(w) < 1 || degree(w) >= degree(u)) {
                    next.push_back(std::move(u));
                    continue;
                }
                Coeffs q = quotient(F, u, w);
                next.push_back(std::move(w));
                next.push_back(std::move(q));
            }
            pieces = std::move(next);
        }
    }
    return pieces;
}

namespace {

// Degree first, then the coefficients from the leading one down.
bool factor_order_less(const Coeffs& a, const Coeffs& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

}  // namespace

std::vector<Coeffs> factor_square_free_equal_degree(const ModularRing& F, const Coeffs& f) {
    std::vector<Coeffs> out;
    SplitMix random;
    for (auto& [d, g] : distinct_degree(F, f)) equal_degree(F, g, d, random, out);
    // Sorting makes the order independent of how the random splitting ran.
    std::sort(out.begin(), out.end(), factor_order_less);
    return out;
}

std::vector<Coeffs> factor_square_free_berlekamp(const ModularRing& F, const Coeffs& f) {
    std::vector<Coeffs> out = berlekamp(F, f);
    std::sort(out.begin(), out.end(), factor_order_less);
    return out;
}

std::vector<Coeffs> factor_square_free(const ModularRing& F, const Coeffs& f) {
    return factor_square_free_equal_degree(F, f);
}

std::vector<std::pair<Coeffs, int>> factor(const ModularRing& F, const Coeffs& f) {
    std::vector<std::pair<Coeffs, int>> out;
    for (auto& [part, k] : square_free(F, f)) {
        // Each irreducible factor of a square-free part takes that part's multiplicity.
        for (Coeffs& g : factor_square_free(F, part)) out.emplace_back(std::move(g), k);
    }
    return out;
}

}  // namespace tovalix::gfp
