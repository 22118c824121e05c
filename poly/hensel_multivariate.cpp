/*
 * Lifts a factorisation over GF(p) from its image at x_1 = ... = x_n = 0 to the whole polynomial,
 * one variable per stage, on recursive dense tables: level 0 is a coefficient list in x_0, and
 * level l is a list of level l-1 tables indexed by the exponent of x_l. At stage j,
 * hensel_lift_multivariate fixes each factor's x_j-coefficients in rising order. Each correction
 * comes from Lifter::solve, a recursive Diophantine solver resting on the cofactor inverses that
 * Lifter::start finds. push_level must store stage j's factors and cofactors before stage j+1
 * calls solve at that level. Most helpers leave results untrimmed, so callers trim before zero
 * tests or comparisons.
 */
#include "poly/hensel_multivariate.h"

#include <algorithm>
#include <limits>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"

namespace tovalix {

namespace {

using gfp::Coeffs;

// (hi, lo) with any hi reduced modulo p.
inline uint64_t reduce_wide(const ModularRing& F, unsigned __int128 x) {
    const uint64_t hi = F.reduce_word(static_cast<uint64_t>(x >> 64));
    return F.reduce(hi, static_cast<uint64_t>(x));
}

// Restores the canonical form after untrimmed arithmetic: children are trimmed first, so a part
// that has become zero inside is then dropped from the end. dense_equal and the zero tests rely on
// this form.
void trim_levels(DenseModPoly& P, std::size_t level) {
    if (level == 0) {
        gfp::trim(P.base);
        return;
    }
    for (DenseModPoly& q : P.parts) trim_levels(q, level - 1);
    while (!P.parts.empty() && P.parts.back().is_zero()) P.parts.pop_back();
}

// r += a * b for coefficient lists. Products of residues below 2^62 stay
// below 2^124, so sixteen of them add up in 128 bits before one reduction.
void mul_acc_base(const ModularRing& F, Coeffs& r, const Coeffs& a, const Coeffs& b) {
    if (a.empty() || b.empty()) return;
    const std::size_t n = a.size() + b.size() - 1;
    if (r.size() < n) r.resize(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        // Coefficient k of the product takes a[i] * b[k - i] for i in [lo, hi]. For a of size 3, b
        // of size 2 and k = 3, only i = 2 qualifies, giving a[2] * b[1].
        const std::size_t lo = k + 1 > b.size() ? k + 1 - b.size() : 0;
        const std::size_t hi = std::min(k, a.size() - 1);
        uint64_t sum = r[k];
        std::size_t i = lo;
        while (i <= hi) {
            // At most sixteen products go into one 128-bit accumulator before it is reduced and
            // added to the running residue.
            const std::size_t stop = std::min(hi + 1, i + 16);
            unsigned __int128 acc = 0;
            for (; i < stop; ++i) acc += static_cast<unsigned __int128>(a[i]) * b[k - i];
            sum = F.add(sum, reduce_wide(F, acc));
        }
        r[k] = sum;
    }
}

// The same accumulation one level up: part i + j of r gains a_i * b_j recursively, and zero parts
// are skipped. r grows to the product's length in this variable but is not trimmed.
void mul_acc(const ModularRing& F, DenseModPoly& r, const DenseModPoly& a, const DenseModPoly& b,
             std::size_t level) {
    if (level == 0) {
        mul_acc_base(F, r.base, a.base, b.base);
        return;
    }
    if (a.parts.empty() || b.parts.empty()) return;
    if (r.parts.size() < a.parts.size() + b.parts.size() - 1) r.parts.resize(a.parts.size() + b.parts.size() - 1);
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        if (a.parts[i].is_zero()) continue;
        for (std::size_t j = 0; j < b.parts.size(); ++j) {
            if (b.parts[j].is_zero()) continue;
            mul_acc(F, r.parts[i + j], a.parts[i], b.parts[j], level - 1);
        }
    }
}

// a += c * b (c a residue); not trimmed.
void add_scaled(const ModularRing& F, DenseModPoly& a, const DenseModPoly& b, uint64_t c, std::size_t level) {
    // c = 0 leaves a untouched, even its size.
    if (c == 0) return;
    if (level == 0) {
        if (a.base.size() < b.base.size()) a.base.resize(b.base.size(), 0);
        for (std::size_t i = 0; i < b.base.size(); ++i) a.base[i] = F.add(a.base[i], F.mul(c, b.base[i]));
        return;
    }
    if (a.parts.size() < b.parts.size()) a.parts.resize(b.parts.size());
    for (std::size_t i = 0; i < b.parts.size(); ++i) add_scaled(F, a.parts[i], b.parts[i], c, level - 1);
}

void add_into(const ModularRing& F, DenseModPoly& a, const DenseModPoly& b, std::size_t level) {
    add_scaled(F, a, b, 1, level);
    trim_levels(a, level);
}

void sub_into(const ModularRing& F, DenseModPoly& a, const DenseModPoly& b, std::size_t level) {
    // Subtracts by adding (p - 1) times b, since p - 1 is -1 in GF(p).
    add_scaled(F, a, b, F.modulus() - 1, level);
    trim_levels(a, level);
}

// One shared empty polynomial, so part() can return a reference for an exponent beyond a table
// without allocating; it must never be written.
const DenseModPoly& zero_poly() {
    static const DenseModPoly z;
    return z;
}

const DenseModPoly& part(const DenseModPoly& P, std::size_t k) {
    return k < P.parts.size() ? P.parts[k] : zero_poly();
}

// P at x_level = ... = x_m+1 = 0: a polynomial of level m.
const DenseModPoly& at_zero(const DenseModPoly& P, std::size_t level, std::size_t m) {
    // Descends through part 0 once per dropped variable. The result refers into P or to the shared
    // zero, so it is valid only while P is.
    const DenseModPoly* q = &P;
    for (std::size_t l = level; l > m; --l) q = &part(*q, 0);
    return *q;
}

// Degree of P in x_var (0 for the zero polynomial).
std::size_t degree_in(const DenseModPoly& P, std::size_t level, std::size_t var) {
    if (level == var) {
        // At level == var the length of this node's own list gives the degree; above it, the
        // maximum over all parts is taken. Callers pass var <= level.
        if (level == 0) return P.base.empty() ? 0 : P.base.size() - 1;
        return P.parts.empty() ? 0 : P.parts.size() - 1;
    }
    std::size_t d = 0;
    for (const DenseModPoly& q : P.parts) d = std::max(d, degree_in(q, level - 1, var));
    return d;
}

// Adds x_0^d * L to P, L constant in x_0 (both of the same level).
void add_x0_power(const ModularRing& F, DenseModPoly& P, const DenseModPoly& L, std::size_t d, std::size_t level) {
    if (level == 0) {
        if (L.base.empty()) return;
        if (P.base.size() <= d) P.base.resize(d + 1, 0);
        // Only L's constant coefficient in x_0 is read, and it is added at exponent d.
        P.base[d] = F.add(P.base[d], L.base[0]);
        return;
    }
    if (P.parts.size() < L.parts.size()) P.parts.resize(L.parts.size());
    for (std::size_t i = 0; i < L.parts.size(); ++i) add_x0_power(F, P.parts[i], L.parts[i], d, level - 1);
}

// Appends each nonzero coefficient with its exponent vector, indexed by variable, with the highest
// variable outermost and exponents rising. exps is shared by the recursion, and each entry stores
// a copy of it.
void collect_terms(const DenseModPoly& P, std::size_t level, std::vector<uint32_t>& exps,
                   std::vector<std::pair<std::vector<uint32_t>, uint64_t>>& out) {
    if (level == 0) {
        for (std::size_t i = 0; i < P.base.size(); ++i) {
            if (P.base[i] == 0) continue;
            exps[0] = static_cast<uint32_t>(i);
            out.emplace_back(exps, P.base[i]);
        }
        return;
    }
    for (std::size_t k = 0; k < P.parts.size(); ++k) {
        exps[level] = static_cast<uint32_t>(k);
        collect_terms(P.parts[k], level - 1, exps, out);
    }
    exps[level] = 0;
}

// The lifting of one problem: the factors at every level of the current
// stage, their cofactors, and the univariate inverses.
class Lifter {
public:
    // bounds holds A's degree in each variable and total its total degree; solve uses them to cap
    // the corrections it produces.
    Lifter(const ModularRing& F, const std::vector<uint32_t>& bounds, uint32_t total)
        : F_(F), bounds_(bounds), total_(total) {}

    // Level 0: the cofactor inverses s_i = (prod_{j != i} u_j)^(-1) mod u_i.
    bool start(const std::vector<Coeffs>& u) {
        u0_ = u;
        std::vector<DenseModPoly> level0(u.size());
        for (std::size_t i = 0; i < u.size(); ++i) level0[i].base = u[i];
        push_level(level0, 0);
        s_.resize(u.size());
        for (std::size_t i = 0; i < u.size(); ++i) {
            Coeffs g, s;
            // s_i must invert the cofactor modulo u_i, so the cofactor is reduced by u_i first.
            // The gcd is monic, so a single coefficient means it is 1 and s_i * b = 1 mod u_i.
            const Coeffs b = gfp::rem(F_, cofactors_[0][i].base, u[i]);
            gfp::extended_gcd(F_, b, u[i], &g, &s, nullptr);
            // A non-constant gcd means u_i shares a factor with the product of the others; start
            // then fails before any lifting.
            if (g.size() != 1) return false;
            s_[i] = std::move(s);
        }
        return true;
    }

    // The factors at level m (x_m+1 and later at zero) with their cofactors.
    void push_level(const std::vector<DenseModPoly>& U, std::size_t m) {
        // Stages push levels 0, 1, ... in order. solve at level m reads cofactors_[m] and, through
        // its recursion, every lower level.
        factors_.resize(m + 1);
        cofactors_.resize(m + 1);
        factors_[m] = U;
        const std::size_t r = U.size();
        // prefix[i] = U_0 ... U_i-1, then the cofactors by a suffix sweep.
        std::vector<DenseModPoly> prefix(r + 1);
        prefix[0].parts.clear();
        set_one(prefix[0], m);
        // For r = 3 the suffix sweep gives co[2] = U_0 U_1, co[1] = U_0 U_2 and co[0] = U_1 U_2.
        // This takes about 3r products, where building each cofactor separately takes r(r - 2).
        for (std::size_t i = 0; i < r; ++i) prefix[i + 1] = dense_mul(F_, prefix[i], U[i], m);
        std::vector<DenseModPoly> co(r);
        DenseModPoly suffix;
        set_one(suffix, m);
        for (std::size_t i = r; i-- > 0;) {
            co[i] = dense_mul(F_, prefix[i], suffix, m);
            suffix = dense_mul(F_, suffix, U[i], m);
        }
        cofactors_[m] = std::move(co);
    }

    // sum sigma_i * B_i = c at level m, deg_x0 sigma_i < deg u_i, each sigma_i
    // with x_l-degree at most bounds_[l] and total degree at most `budget`.
    std::vector<DenseModPoly> solve(const DenseModPoly& c, std::size_t m, long budget) {
        const std::size_t r = u0_.size();
        std::vector<DenseModPoly> sigma(r);
        // A zero right side or an exhausted degree budget gives all sigma_i zero.
        if (c.is_zero() || budget < 0) return sigma;
        check_wall_clock_limit();
        // Level 0: sigma_i = c s_i mod u_i. B_j is divisible by u_i for j != i, and s_i B_i = 1
        // mod u_i, so the sum agrees with c modulo every u_i. It therefore equals c when deg c is
        // below the degree of the product of the u_i.
        if (m == 0) {
            for (std::size_t i = 0; i < r; ++i) {
                Coeffs t;
                mul_acc_base(F_, t, c.base, s_[i]);
                gfp::trim(t);
                sigma[i].base = gfp::rem(F_, t, u0_[i]);
            }
            return sigma;
        }
        // Works one x_m-coefficient at a time. Coefficient k of sum sigma_i B_i is the sum over l
        // <= k of sigma_i[l] B_i[k - l]. The terms with l < k are known, so sigma_i[k] solves the
        // level m - 1 problem for their difference from c[k], using cofactors_[m - 1], which are
        // the B_i at x_m = 0 as the lifting builds them.
        const std::vector<DenseModPoly>& B = cofactors_[m];
        // Cuts sigma's x_m-degree at A's degree in x_m and at the remaining budget. Deeper calls
        // get budget - k, since x_m^k already spends k of it. For example, bounds_[m] = 5 with
        // budget 3 computes only k = 0..3.
        const long top = std::min<long>(static_cast<long>(bounds_[m]), budget);
        for (std::size_t i = 0; i < r; ++i) sigma[i].parts.resize(static_cast<std::size_t>(top) + 1);
        for (long k = 0; k <= top; ++k) {
            DenseModPoly e = part(c, static_cast<std::size_t>(k));
            if (k > 0) {
                DenseModPoly t;
                for (std::size_t i = 0; i < r; ++i) {
                    for (long l = 0; l < k; ++l) {
                        const DenseModPoly& a = sigma[i].parts[static_cast<std::size_t>(l)];
                        const DenseModPoly& b = part(B[i], static_cast<std::size_t>(k - l));
                        if (a.is_zero() || b.is_zero()) continue;
                        mul_acc(F_, t, a, b, m - 1);
                    }
                }
                trim_levels(t, m - 1);
                sub_into(F_, e, t, m - 1);
            }
            if (e.is_zero()) continue;
            std::vector<DenseModPoly> d = solve(e, m - 1, budget - k);
            for (std::size_t i = 0; i < r; ++i) sigma[i].parts[static_cast<std::size_t>(k)] = std::move(d[i]);
        }
        // The parts were sized to top + 1 up front; trimming drops those that stayed zero.
        for (DenseModPoly& s : sigma) trim_levels(s, m);
        return sigma;
    }

    // The members are public for hensel_lift_multivariate. F_ is a reference, so the field must
    // outlive the Lifter.
    const ModularRing& F_;
    std::vector<uint32_t> bounds_;
    uint32_t total_;
    std::vector<Coeffs> u0_;
    // s_[i] is the inverse, modulo u_i, of u_i's level-0 cofactor.
    std::vector<Coeffs> s_;
    // Indexed by level, as push_level stored them: the factors, and for each factor the product of
    // all the others.
    std::vector<std::vector<DenseModPoly>> factors_;
    std::vector<std::vector<DenseModPoly>> cofactors_;

private:
    // The constant 1 at a level: a chain of single parts ending in base {1}.
    static void set_one(DenseModPoly& P, std::size_t level) {
        if (level == 0) {
            P.base = Coeffs{1};
            return;
        }
        P.parts.assign(1, DenseModPoly{});
        set_one(P.parts[0], level - 1);
    }
};

}  // namespace

// Bounds how many coefficients a dense table can need by the smaller of two counts, each capped at
// 2^63: the box of all exponents up to the given degrees, and the vectors of total degree at most
// total. For degrees {2, 3} and total 4, the box is 3 * 4 = 12, the simplex count goes 5 then 5 *
// 6 / 2 = 15, and the result is 12.
uint64_t dense_size(const std::vector<uint32_t>& degrees, uint32_t total) {
    const unsigned __int128 cap = static_cast<unsigned __int128>(1) << 63;
    unsigned __int128 box = 1;
    for (uint32_t d : degrees) {
        box *= static_cast<unsigned __int128>(d) + 1;
        if (box > cap) {
            box = cap;
            break;
        }
    }
    // Exponent vectors of total degree at most T in m variables: C(T + m, m),
    // built as a product of exact quotients C(T + i, i).
    unsigned __int128 simplex = 1;
    for (std::size_t i = 1; i <= degrees.size(); ++i) {
        // Each division is exact, because before it the value is C(T + i, i) * i. With values
        // capped at 2^63 and factors below 2^33, no product leaves 128 bits.
        simplex = simplex * (static_cast<unsigned __int128>(total) + i) / i;
        if (simplex > cap) {
            simplex = cap;
            break;
        }
    }
    return static_cast<uint64_t>(std::min(box, simplex));
}

// Walks each term from its exponent in x_(n-1) down to x_0 and widens nodes on the way;
// coefficients of equal monomials add up.
DenseModPoly dense_from_poly(const Poly<Rational>& f, const ModularRing& F) {
    const std::size_t n = f.variables.size();
    DenseModPoly root;
    if (n == 0) return root;
    // Every node is dense in its variable up to the greatest exponent under
    // it: each widening is weighed before it is made, so a sparse term of
    // huge degree is refused with the size its table needs.
    MemoryGrowth growth("the dense lifting table");
    for (const auto& term : f.terms) {
        check_wall_clock_limit();
        DenseModPoly* node = &root;
        for (std::size_t level = n - 1; level > 0; --level) {
            const uint32_t e = term.monomial.exponent_or_zero(level);
            if (node->parts.size() <= e) {
                growth.add(memory_product(e + 1 - node->parts.size(), sizeof(DenseModPoly)));
                node->parts.resize(e + 1);
            }
            node = &node->parts[e];
        }
        const uint32_t e0 = term.monomial.exponent_or_zero(0);
        if (node->base.size() <= e0) {
            growth.add(memory_product(e0 + 1 - node->base.size(), sizeof(uint64_t)));
            node->base.resize(e0 + 1, 0);
        }
        // Only the numerator is reduced. The residue is added rather than stored, so repeated
        // monomials accumulate.
        node->base[e0] = F.add(node->base[e0], gfp::residue(F, term.coefficient.numerator()));
    }
    // Residues can cancel or vanish (a coefficient divisible by p), leaving zeros at the ends, so
    // the table is trimmed.
    trim_levels(root, n - 1);
    return root;
}

// Flattens P into (exponent vector, residue) pairs; each vector has length level + 1 and is
// indexed by variable.
std::vector<std::pair<std::vector<uint32_t>, uint64_t>> dense_terms(const DenseModPoly& P, std::size_t level) {
    std::vector<std::pair<std::vector<uint32_t>, uint64_t>> out;
    std::vector<uint32_t> exps(level + 1, 0);
    collect_terms(P, level, exps, out);
    return out;
}

// Replaces x_var by x_var + a in P, with var <= level. Levels above var recurse into every part,
// and at var a Taylor shift runs in place by repeated synthetic division. For example, x^2 as {0,
// 0, 1} with a = 1 becomes {1, 1, 1} after i = 0 and {1, 2, 1} = (x + 1)^2 after i = 1.
void dense_shift(const ModularRing& F, DenseModPoly& P, std::size_t level, std::size_t var, uint64_t a) {
    if (a == 0 || P.is_zero()) return;
    if (level > var) {
        for (DenseModPoly& q : P.parts) dense_shift(F, q, level - 1, var, a);
        return;
    }
    if (level == 0) {
        Coeffs& c = P.base;
        const std::size_t D = c.size() - 1;
        for (std::size_t i = 0; i < D; ++i) {
            check_wall_clock_limit(D - i);
            for (std::size_t k = D; k-- > i;) c[k] = F.add(c[k], F.mul(a, c[k + 1]));
        }
        return;
    }
    std::vector<DenseModPoly>& c = P.parts;
    const std::size_t D = c.size() - 1;
    for (std::size_t i = 0; i < D; ++i) {
        check_wall_clock_limit(D - i);
        for (std::size_t k = D; k-- > i;) add_scaled(F, c[k], c[k + 1], a, level - 1);
    }
    // c[D] never changes, so the degree in x_var stays, but inner parts may end in zeros left by
    // add_scaled. At level 0 no trim is needed, for the same reason.
    trim_levels(P, level);
}

// Compares structurally, which matches equality of polynomials only when both sides are trimmed.
bool dense_equal(const DenseModPoly& P, const DenseModPoly& Q, std::size_t level) {
    if (level == 0) return P.base == Q.base;
    if (P.parts.size() != Q.parts.size()) return false;
    for (std::size_t i = 0; i < P.parts.size(); ++i) {
        if (!dense_equal(P.parts[i], Q.parts[i], level - 1)) return false;
    }
    return true;
}

DenseModPoly dense_mul(const ModularRing& F, const DenseModPoly& P, const DenseModPoly& Q, std::size_t level) {
    DenseModPoly r;
    mul_acc(F, r, P, Q, level);
    trim_levels(r, level);
    return r;
}

// A is a level n table in x_0 .. x_n, and u holds its factors at x_1 = ... = x_n = 0. lcs[i],
// constant in x_0, becomes factor i's leading coefficient in x_0. On success, out holds level n
// factors whose product is A. Otherwise the result is false.
bool hensel_lift_multivariate(const ModularRing& F, const DenseModPoly& A, const std::vector<DenseModPoly>& lcs,
                              std::size_t n,
                              const std::vector<gfp::Coeffs>& u, std::vector<DenseModPoly>& out) {
    const std::size_t r = u.size();
    std::vector<uint32_t> bounds(n + 1);
    for (std::size_t l = 0; l <= n; ++l) bounds[l] = static_cast<uint32_t>(degree_in(A, n, l));
    uint32_t total = 0;
    // total is the largest exponent sum over A's terms.
    for (const auto& [e, c] : dense_terms(A, n)) {
        uint32_t s = 0;
        for (uint32_t x : e) s += x;
        total = std::max(total, s);
    }
    Lifter lifter(F, bounds, total);
    // Fails when the u_i are not pairwise coprime.
    if (!lifter.start(u)) return false;
    std::vector<DenseModPoly> U(r);
    for (std::size_t i = 0; i < r; ++i) U[i].base = u[i];
    for (std::size_t j = 1; j <= n; ++j) {
        // The target of stage j: A with x_(j+1), ..., x_n set to zero.
        const DenseModPoly& Aj = at_zero(A, n, j);
        // Lift U_i to level j; the leading coefficient in x_0 comes from lcs[i] at once.
        std::vector<std::size_t> deg0(r);
        for (std::size_t i = 0; i < r; ++i) {
            DenseModPoly next;
            // The previous factor becomes the x_j^0 part. Then lcs[i]'s x_j-coefficients for k >=
            // 1 are placed at x_0^deg u_i, so the leading coefficient is imposed rather than
            // lifted; part 0 of Lj is not added again.
            next.parts.push_back(std::move(U[i]));
            deg0[i] = u[i].size() - 1;
            const DenseModPoly& Lj = at_zero(lcs[i], n, j);
            for (std::size_t k = 1; k < Lj.parts.size(); ++k) {
                if (next.parts.size() <= k) next.parts.resize(k + 1);
                add_x0_power(F, next.parts[k], Lj.parts[k], deg0[i], j - 1);
            }
            trim_levels(next, j);
            U[i] = std::move(next);
        }
        const std::size_t D = Aj.parts.size() - 1;
        // chain[i] holds the coefficients in x_j of U_0 ... U_i found so far.
        std::vector<std::vector<DenseModPoly>> chain(r);
        // Fills coefficient k of every partial product by convolving chain[i - 1] with U_i.
        // Coefficients below k were stored earlier and remain valid, because U's parts below k no
        // longer change.
        auto chain_at = [&](std::size_t k) {
            for (std::size_t i = 0; i < r; ++i) {
                if (chain[i].size() <= k) chain[i].resize(k + 1);
                if (i == 0) {
                    chain[0][k] = part(U[0], k);
                    continue;
                }
                DenseModPoly t;
                for (std::size_t l = 0; l <= k; ++l) {
                    check_wall_clock_limit();
                    const DenseModPoly& a = chain[i - 1][l];
                    const DenseModPoly& b = part(U[i], k - l);
                    if (a.is_zero() || b.is_zero()) continue;
                    mul_acc(F, t, a, b, j - 1);
                }
                trim_levels(t, j - 1);
                chain[i][k] = std::move(t);
            }
        };
        chain_at(0);
        for (std::size_t k = 1; k <= D; ++k) {
            check_wall_clock_limit();
            chain_at(k);
            // Coefficients below k already match, so this error is linear in the new parts U_i[k]:
            // it equals the sum of U_i[k] times the cofactors at x_j = 0, which solve at level j -
            // 1 inverts.
            DenseModPoly e = part(Aj, k);
            sub_into(F, e, chain[r - 1][k], j - 1);
            if (e.is_zero()) continue;
            // A correction at x_j^k may have total degree at most total - k.
            const long budget = static_cast<long>(total) - static_cast<long>(k);
            std::vector<DenseModPoly> delta = lifter.solve(e, j - 1, budget);
            bool changed = false;
            for (std::size_t i = 0; i < r; ++i) {
                if (delta[i].is_zero()) continue;
                changed = true;
                if (U[i].parts.size() <= k) U[i].parts.resize(k + 1);
                add_into(F, U[i].parts[k], delta[i], j - 1);
            }
            // A nonzero error with every correction zero cannot be removed, so the lifting fails.
            if (!changed) return false;
            chain_at(k);
            DenseModPoly check = part(Aj, k);
            sub_into(F, check, chain[r - 1][k], j - 1);
            // Recomputes coefficient k after the corrections; any leftover error ends the lifting
            // with false.
            if (!check.is_zero()) return false;
        }
        // A genuine factorisation has the degrees of A in x_j; then the
        // coefficients matched up to D make the product equal to A_j.
        std::size_t sum = 0;
        for (std::size_t i = 0; i < r; ++i) sum += U[i].parts.empty() ? 0 : U[i].parts.size() - 1;
        if (sum != D) return false;
        // The next stage's solve needs this level's cofactors; after the last stage, no further
        // stage needs them.
        if (j < n) lifter.push_level(U, j);
    }
    out = std::move(U);
    return true;
}

}  // namespace tovalix
