// Irreducible characters by Dixon–Schneider over a prime field, and the
// integer character table read off them.
#include "groups/character_table.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "groups/group_closures.h"
#include "matrix/charpoly.h"
#include "matrix/modular_elimination.h"
#include "poly/factor_gfp.h"
#include "poly/gfp_poly.h"
#include "poly/modular_int.h"

namespace tovalix {

ClassFunction trivial_character() {
    return [](const Permutation&) { return mpz_class(1); };
}

// Counts the fixed points of the permutation. For example, the swap of 0 and 1 at degree 3 fixes
// only 2, so its value is 1.
ClassFunction permutation_character() {
    return [](const Permutation& p) {
        unsigned long fixed = 0;
        for (std::size_t i = 0; i < p.degree(); ++i)
            if (p[i] == i) ++fixed;
        return mpz_class(fixed);
    };
}

// Sums a(g)·b(g⁻¹) over every element of the group, so the cost grows with |G|. The sum is then
// divided by |G| with truncating division. For the trivial character with itself, the sum is |G|
// and the result is 1.
mpz_class class_function_inner_product(const PermutationGroup& group, const ClassFunction& a,
                                       const ClassFunction& b) {
    mpz_class sum = 0;
    for (const Permutation& g : group_elements(group)) {
        mpz_class bv = b(g.inverse());
        sum += a(g) * bv;
    }
    mpz_class order = group_order(group);
    mpz_tdiv_q(sum.get_mpz_t(), sum.get_mpz_t(), order.get_mpz_t());
    return sum;
}

bool is_irreducible_character(const PermutationGroup& group, const ClassFunction& chi) {
    return class_function_inner_product(group, chi, chi) == 1;
}

// Column i has its 1 in row p[i], so the matrix sends e_i to e_{p[i]}. The swap at degree 2 gives
// [[0,1],[1,0]].
RationalMatrix permutation_matrix(const Permutation& p) {
    RationalMatrix m(p.degree(), p.degree(), Rational(0));
    for (std::size_t i = 0; i < p.degree(); ++i) m.at(p[i], i) = Rational(1);
    return m;
}

namespace {

using ResidueRows = std::vector<std::vector<uint64_t>>;

// The distinct roots in F_p of f: the gcd with x^p - x, split into linear factors.
std::vector<uint64_t> roots_mod_p(const ModularRing& F, const gfp::Coeffs& f) {
    const gfp::Coeffs x = {0, 1};
    // The gcd with x^p - x keeps one linear factor for each distinct root of f in F_p.
    gfp::Coeffs xp = gfp::powmod(F, x, mpz_class(static_cast<unsigned long>(F.modulus())), f);
    gfp::Coeffs g = gfp::gcd(F, f, gfp::sub(F, xp, x));
    std::vector<uint64_t> roots;
    if (gfp::degree(g) < 1) return roots;
    std::vector<gfp::Coeffs> linear;
    gfp::SplitMix random;
    // Splits monic g into factors of degree 1. Each factor, read as x + c, gives the root -c.
    gfp::equal_degree(F, gfp::monic(F, g), 1, random, linear);
    for (const gfp::Coeffs& l : linear) roots.push_back(F.neg(l[0]));
    return roots;
}

// Dividing by the gcd before multiplying keeps the intermediate value no larger than the lcm. For
// example, lcm(4,6) = 4/2·6 = 12.
uint64_t lcm_u64(uint64_t a, uint64_t b) { return a / std::gcd(a, b) * b; }

// The trivial character first, then by degree (the identity's column
// first), then lexicographically on the values at the other classes.
void sort_integer_rows(std::vector<std::vector<mpz_class>>& rows) {
    auto is_trivial = [](const std::vector<mpz_class>& row) {
        return std::all_of(row.begin(), row.end(), [](const mpz_class& v) { return v == 1; });
    };
    std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        if (is_trivial(a) != is_trivial(b)) return is_trivial(a);
        return a < b;
    });
}

}  // namespace

// Builds the conjugacy classes, then the power maps, then a prime p. It then splits F_p^r into
// common eigenspaces of the class matrices. Each one-dimensional space gives a central character,
// which is scaled into an irreducible character mod p.
CharactersModP irreducible_characters_mod_p(const PermutationGroup& group) {
    ElementTable table(group);
    ClassPartition part = conjugacy_partition(group, table);
    // The count of classes, r, is also the count of irreducible characters. The limit is checked
    // before any heavy work is done.
    const std::size_t r = part.members.size();
    if (r > kCharacterTableMaxClasses)
        throw Error(ErrorCode::kResourceLimit,
                    "the group has " + std::to_string(r) + " conjugacy classes, more than the limit " +
                        std::to_string(kCharacterTableMaxClasses));
    const uint64_t order = table.size();

    CharactersModP out;
    std::vector<uint32_t> rep(r);
    std::vector<uint64_t> size(r);
    // The classes hold every element again, unpacked.
    require_memory(memory_product(order, memory_product(table.list().degree(), sizeof(std::size_t)) + 48),
                   "the members of the conjugacy classes");
    for (std::size_t k = 0; k < r; ++k) {
        rep[k] = part.members[k][0];
        size[k] = part.members[k].size();
        ConjugacyClass cls;
        cls.representative = table.element(rep[k]);
        cls.elements.reserve(size[k]);
        for (uint32_t i : part.members[k]) {
            check_wall_clock_limit(table.list().degree());
            cls.elements.push_back(table.element(i));
        }
        cls.size = size[k];
        out.classes.push_back(std::move(cls));
    }
    // Power maps, and the exponent as the lcm of the representatives' orders.
    out.power_class.resize(r);
    // power_class[k][t] is the class of g^t for t = 0 up to the order of g, since the loop stops
    // when the power returns to the identity. For a 3-cycle g, the list is the classes of the
    // identity, g and g².
    for (std::size_t k = 0; k < r; ++k) {
        const Permutation& g = table.element(rep[k]);
        Permutation power = Permutation::identity(g.degree());
        do {
            out.power_class[k].push_back(part.class_of[table.index_of(power)]);
            power = power.compose(g);
        } while (!power.is_identity());
        out.exponent = lcm_u64(out.exponent, out.power_class[k].size());
    }
    std::vector<uint32_t> inverse_class(r);
    // The last entry is the class of g^(o-1), which is g⁻¹.
    for (std::size_t k = 0; k < r; ++k) {
        const auto& pw = out.power_class[k];
        inverse_class[k] = pw.size() == 1 ? pw[0] : pw[pw.size() - 1];
    }

    // p ≡ 1 (mod exponent) and p > 2·sqrt|G|; the exponent divides |G|, so
    // p never divides |G|.
    uint64_t degree_bound = 1;
    while ((degree_bound + 1) * (degree_bound + 1) <= order) ++degree_bound;
    // Starting at exponent + 1 and stepping by the exponent keeps p ≡ 1 (mod exponent). The loop
    // ends at the first such p that passes 30 primality rounds and exceeds 2·degree_bound + 1. For
    // S3, the order is 6, the exponent is 6 and degree_bound is 2, so p = 7.
    uint64_t p = out.exponent + 1;
    while (p <= 2 * degree_bound + 1 || !mpz_probab_prime_p(mpz_class(static_cast<unsigned long>(p)).get_mpz_t(), 30))
        p += out.exponent;
    out.prime = p;
    const ModularRing F = ModularRing::of_known_prime(p);

    // coeff[k][i] = #{x in C_j : x⁻¹·z_k in C_i}, z_k the representative of
    // C_k: the coefficient of K_k in K_j·K_i. One class matrix costs |C_j|·r
    // products, and a few of them usually split the whole space, so they are
    // made on demand, the small classes first.
    auto class_matrix = [&](std::size_t j) {
        // Row k of the r x r matrix is stored at coeff[k*r ...]. Each entry counts at most |C_j|
        // elements.
        std::vector<uint32_t> coeff(r * r, 0);
        for (uint32_t x : part.members[j]) {
            const Permutation x_inverse = table.element(x).inverse();
            for (std::size_t k = 0; k < r; ++k) {
                check_wall_clock_limit(r);
                const std::size_t y = table.index_of(x_inverse.compose(table.element(rep[k])));
                if (y == kNotInOrbit)
                    throw Error(ErrorCode::kInternalError, "character table: product outside the group");
                ++coeff[k * r + part.class_of[y]];
            }
        }
        return coeff;
    };
    // Sorts the class indices by class size, smallest first. The sort is stable, so classes of
    // equal size keep their order.
    std::vector<std::size_t> by_size(r);
    std::iota(by_size.begin(), by_size.end(), 0);
    std::stable_sort(by_size.begin(), by_size.end(), [&](std::size_t a, std::size_t b) { return size[a] < size[b]; });

    // Split F_p^r into the common eigenspaces (row vectors w with
    // w·N_j = ω_j·w, (N_j)[k][i] = the coefficient above), one class matrix at a time.
    std::vector<ResidueRows> spaces;
    {
        // The search starts from a single space: all of F_p^r, with the identity as its basis.
        ResidueRows identity(r, std::vector<uint64_t>(r, 0));
        for (std::size_t k = 0; k < r; ++k) identity[k][k] = 1;
        spaces.push_back(std::move(identity));
    }
    for (std::size_t j : by_size) {
        // The dimensions of the spaces always add up to r, since each split must find all d
        // dimensions. So r spaces means every space is one-dimensional.
        if (spaces.size() == r) break;
        // Class 0 is taken to be the identity's class. Its class matrix is the identity and splits
        // nothing.
        if (j == 0) continue;  // the identity acts as 1
        const std::vector<uint32_t> coeff = class_matrix(j);
        std::vector<ResidueRows> next;
        for (ResidueRows& basis : spaces) {
            const std::size_t d = basis.size();
            if (d == 1) {
                next.push_back(std::move(basis));
                continue;
            }
            // Puts the basis into reduced echelon form. A vector of the space then has its
            // coordinates at the returned pivot columns.
            std::vector<std::size_t> pivots = reduced_echelon_mod_p(F, basis);
            // The action on the space in its echelon basis: the image of a
            // basis row has its coordinates at the pivot columns.
            std::vector<uint64_t> action(d * d, 0);
            // action[t][c] is the entry at pivot c of basis[t]·N_j. This is the c-th coordinate of
            // that image in the echelon basis.
            for (std::size_t t = 0; t < d; ++t)
                for (std::size_t c = 0; c < d; ++c) {
                    const std::size_t i = pivots[c];
                    uint64_t s = 0;
                    for (std::size_t k = 0; k < r; ++k)
                        if (basis[t][k]) s = F.add(s, F.mul(basis[t][k], coeff[k * r + i]));
                    action[t * d + c] = s;
                }
            // The eigenvalues are the distinct roots in F_p of the action's characteristic
            // polynomial.
            std::vector<uint64_t> eigenvalues = roots_mod_p(F, charpoly_of_residues(action, d, F));
            if (eigenvalues.size() == 1) {
                next.push_back(std::move(basis));
                continue;
            }
            std::size_t found = 0;
            // For each eigenvalue λ, the nullspace of action − λI gives coordinate vectors u. Each
            // u is mapped back into F_p^r as Σ u[t]·basis[t].
            for (uint64_t lambda : eigenvalues) {
                std::vector<uint64_t> shifted(d * d);
                for (std::size_t t = 0; t < d; ++t)
                    for (std::size_t c = 0; c < d; ++c)
                        shifted[t * d + c] = t == c ? F.sub(action[t * d + c], lambda) : action[t * d + c];
                ResidueRows space;
                for (const auto& u : gfp::nullspace(F, shifted, d)) {
                    std::vector<uint64_t> w(r, 0);
                    for (std::size_t t = 0; t < d; ++t)
                        if (u[t])
                            for (std::size_t k = 0; k < r; ++k) w[k] = F.add(w[k], F.mul(u[t], basis[t][k]));
                    space.push_back(std::move(w));
                }
                found += space.size();
                next.push_back(std::move(space));
            }
            // If the eigenspaces together have fewer than d dimensions, the action does not
            // diagonalise over F_p, and an error is thrown.
            if (found != d)
                throw Error(ErrorCode::kInternalError, "character table: a class matrix does not diagonalise modulo " +
                                                           std::to_string(p));
        }
        spaces = std::move(next);
    }
    if (spaces.size() != r)
        throw Error(ErrorCode::kInternalError, "character table: the class matrices do not split modulo " +
                                                   std::to_string(p));

    // From a central character ω (ω at the identity class 1) to χ:
    // Σ_k |C_k|·χ_k·χ_k' = |G| gives d² = |G| / Σ_k ω_k·ω_k' / |C_k|, and
    // χ_k = d·ω_k / |C_k|.
    for (ResidueRows& space : spaces) {
        // The single basis vector is scaled so that w[0] = 1. This needs w[0] to be nonzero.
        std::vector<uint64_t> w = space[0];
        const uint64_t inv0 = F.inv(w[0]);
        for (uint64_t& v : w) v = F.mul(v, inv0);
        uint64_t sum = 0;
        for (std::size_t k = 0; k < r; ++k)
            sum = F.add(sum, F.mul(F.mul(w[k], w[inverse_class[k]]), F.inv(F.reduce_word(size[k]))));
        // For example, take the sign character of S3 mod 7 with class sizes 1, 3, 2. Then ω =
        // (1,-3,2), and the sum is 1 + 9/3 + 4/2 = 6. That gives square = 6/6 = 1, so d = 1.
        const uint64_t square = F.mul(F.reduce_word(order), F.inv(sum));
        uint64_t d = 0;
        // p > 2·degree_bound + 1, so for c1, c2 ≤ degree_bound, c1 + c2 < p. Then c1² = c2² forces
        // c1 = c2, so the c found here is the only one in range.
        for (uint64_t c = 1; c <= degree_bound; ++c)
            if (F.mul(c, c) == square) {
                d = c;
                break;
            }
        if (d == 0) throw Error(ErrorCode::kInternalError, "character table: no degree fits modulo " + std::to_string(p));
        std::vector<uint64_t> chi(r);
        // Since w[0] = 1 and |C_0| = 1, chi[0] equals d.
        for (std::size_t k = 0; k < r; ++k) chi[k] = F.mul(F.mul(d, w[k]), F.inv(F.reduce_word(size[k])));
        out.rows.push_back(std::move(chi));
        out.degrees.push_back(d);
    }
    return out;
}

// Keeps only the characters whose values are rational, lifts their residues to integers and sorts
// the rows.
CharacterTable character_table(const PermutationGroup& group) {
    CharactersModP chars = irreducible_characters_mod_p(group);
    const std::size_t r = chars.classes.size();
    const uint64_t p = chars.prime;
    std::vector<std::vector<mpz_class>> integral;
    for (const auto& chi : chars.rows) {
        // χ is rational exactly when χ(g^t) = χ(g) for every t prime to the
        // order of g: the Galois conjugate χ^σ_t is again irreducible, and
        // distinct irreducible characters stay distinct modulo p.
        bool rational = true;
        // For each class, the character must have the same value at g^t as at g for every t
        // coprime to the order of g.
        for (std::size_t k = 0; k < r && rational; ++k) {
            const auto& pw = chars.power_class[k];
            for (std::size_t t = 1; t < pw.size() && rational; ++t)
                if (std::gcd(t, pw.size()) == 1 && chi[pw[t]] != chi[k]) rational = false;
        }
        if (!rational) continue;
        std::vector<mpz_class> row(r);
        for (std::size_t k = 0; k < r; ++k) {
            // Lifts each residue into the range from -p/2 to p/2. This works because |χ(g)| ≤ d ≤
            // degree_bound < p/2. With p = 7, the residue 6 becomes -1.
            row[k] = mpz_class(static_cast<unsigned long>(chi[k]));
            if (chi[k] > p / 2) row[k] -= mpz_class(static_cast<unsigned long>(p));
        }
        integral.push_back(std::move(row));
    }
    sort_integer_rows(integral);
    return CharacterTable{std::move(chars.classes), std::move(integral)};
}

// New column k is old class order[k]. Indices are checked with at(). The rows are sorted again
// because the new column order changes their lexicographic order.
CharacterTable reorder_character_table(CharacterTable table, const std::vector<std::size_t>& order) {
    std::vector<ConjugacyClass> classes;
    for (std::size_t k : order) classes.push_back(std::move(table.classes.at(k)));
    for (auto& row : table.rows) {
        std::vector<mpz_class> moved;
        for (std::size_t k : order) moved.push_back(row.at(k));
        row = std::move(moved);
    }
    sort_integer_rows(table.rows);
    return CharacterTable{std::move(classes), std::move(table.rows)};
}

namespace {

// An element of multiplicative order exactly n in F_p, n | p - 1.
uint64_t root_of_unity_mod_p(const ModularRing& F, uint64_t n) {
    const uint64_t p = F.modulus();
    std::vector<uint64_t> primes;
    // Collects the distinct primes of n by trial division. Once q² > m, what remains of m is
    // prime, so q jumps straight to it. For n = 12, this gives 2 and then 3.
    for (uint64_t m = n, q = 2; m > 1; ++q) {
        if (q * q > m) q = m;
        if (m % q == 0) {
            primes.push_back(q);
            while (m % q == 0) m /= q;
        }
    }
    for (uint64_t g = 2; g < p; ++g) {
        // g^((p-1)/n) has an order that divides n. Its order is exactly n when w^(n/q) ≠ 1 for
        // each prime q of n. For n = 1 the list of primes is empty, so the first candidate is
        // returned, and it is 1.
        const uint64_t w = F.pow(g, (p - 1) / n);
        if (std::all_of(primes.begin(), primes.end(), [&](uint64_t q) { return F.pow(w, n / q) != 1; }))
            return w;
    }
    return 1;  // n = 1
}

}  // namespace

// Keeps every irreducible character, not just the rational ones. Each value is written in
// coordinates over ζ_N, with N the group exponent.
CyclotomicCharacterTable character_table_cyclotomic(const PermutationGroup& group) {
    CharactersModP chars = irreducible_characters_mod_p(group);
    const std::size_t r = chars.classes.size();
    const uint64_t N = chars.exponent;
    const ModularRing F = ModularRing::of_known_prime(chars.prime);
    // An element of order N exists in F_p because p ≡ 1 (mod N).
    const uint64_t omega = root_of_unity_mod_p(F, N);
    // The coordinates of ζ_N^e for e = 0 .. N-1: x^e modulo the monic Φ_N,
    // one multiplication by x and one reduction per step.
    const std::vector<mpz_class> phi_n = cyclotomic_polynomial(N);
    const std::size_t phi = phi_n.size() - 1;
    // Every value has φ(N) coordinates; a large exponent makes both the
    // table of powers and the table itself too big to hold.
    require_memory(memory_product(memory_product(N + r * r, phi), sizeof(mpz_class) + 16),
                   "the character table over the cyclotomic numbers");
    std::vector<std::vector<mpz_class>> zeta_powers(N, std::vector<mpz_class>(phi));
    zeta_powers[0][0] = 1;
    for (uint64_t e = 1; e < N; ++e) {
        check_wall_clock_limit();
        const auto& prev = zeta_powers[e - 1];
        auto& next = zeta_powers[e];
        const mpz_class top = prev[phi - 1];
        // Multiplying by x shifts each coordinate up by one. The top coordinate folds back using
        // x^φ = -Σ phi_n[i]·x^i. With N = 4 and Φ = x²+1, ζ = (0,1) becomes ζ² = (-1,0).
        for (std::size_t i = phi - 1; i > 0; --i) next[i] = prev[i - 1] - top * phi_n[i];
        next[0] = -top * phi_n[0];
    }
    std::vector<std::vector<CyclotomicNumber>> rows;
    for (const auto& chi : chars.rows) {
        std::vector<CyclotomicNumber> row;
        row.reserve(r);
        for (std::size_t k = 0; k < r; ++k) {
            check_wall_clock_limit();
            const auto& pw = chars.power_class[k];
            const uint64_t o = pw.size();
            // The eigenvalues of g are o-th roots of unity. The multiplicity of ω_o^j is (1/o)·Σ_t
            // χ(g^t)·ω_o^(-jt), computed mod p.
            const uint64_t step = N / o;  // ω^step has order o
            const uint64_t o_inverse = F.inv(F.reduce_word(o));
            std::vector<mpz_class> value(phi);
            uint64_t total = 0;
            for (uint64_t j = 0; j < o; ++j) {
                // ω_o^(-j) with ω_o = ω^step
                const uint64_t w = F.pow(omega, (N - (j * step) % N) % N);
                uint64_t m = 0, wt = 1;
                for (uint64_t t = 0; t < o; ++t, wt = F.mul(wt, w)) m = F.add(m, F.mul(chi[pw[t]], wt));
                m = F.mul(m, o_inverse);
                if (m == 0) continue;
                // A true multiplicity is at most the degree chi[0]. A larger residue cannot be
                // such an integer.
                if (m > chi[0])
                    throw Error(ErrorCode::kInternalError,
                                "character table: an eigenvalue multiplicity is no small integer modulo " +
                                    std::to_string(chars.prime));
                total += m;
                const auto& z = zeta_powers[(j * step) % N];
                // Adds m·ζ_N^(j·step), using its coordinates from zeta_powers.
                for (std::size_t i = 0; i < phi; ++i) value[i] += z[i] * static_cast<unsigned long>(m);
            }
            // The multiplicities must add up to the degree, since that many eigenvalues make up
            // χ(g).
            if (total != chi[0])
                throw Error(ErrorCode::kInternalError, "character table: the multiplicities do not add up to the degree");
            std::vector<Rational> coordinates;
            coordinates.reserve(phi);
            for (mpz_class& v : value) coordinates.emplace_back(std::move(v));
            row.emplace_back(N, std::move(coordinates));
        }
        rows.push_back(std::move(row));
    }
    auto is_trivial = [&](const std::vector<CyclotomicNumber>& row) {
        const CyclotomicNumber one = CyclotomicNumber::one(N);
        return std::all_of(row.begin(), row.end(), [&](const CyclotomicNumber& v) { return v == one; });
    };
    // Compares the rows value by value, and each value coefficient by coefficient.
    auto less = [](const std::vector<CyclotomicNumber>& a, const std::vector<CyclotomicNumber>& b) {
        for (std::size_t k = 0; k < a.size(); ++k) {
            const auto& x = a[k].coefficients();
            const auto& y = b[k].coefficients();
            for (std::size_t i = 0; i < x.size(); ++i)
                if (x[i] != y[i]) return x[i] < y[i];
        }
        return false;
    };
    // The trivial row comes first. The other rows follow in the order given by less, which starts
    // with column 0, the degree.
    std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        if (is_trivial(a) != is_trivial(b)) return is_trivial(a);
        return less(a, b);  // the degree (column 0) first
    });
    return CyclotomicCharacterTable{std::move(chars.classes), std::move(rows)};
}

}  // namespace tovalix
