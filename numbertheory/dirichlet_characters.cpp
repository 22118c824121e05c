// Dirichlet characters as exponent tables over the exponent of (Z/qZ)^*.
#include "numbertheory/dirichlet_characters.h"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/word_mod.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {
namespace {

// The characters modulo one prime power m = p^e: every unit r gets its
// discrete-log data, from which character `position` takes its exponent
// over the local denominator.
struct LocalGroup {
    // m holds p^e itself, so the index and sign tables are read directly at a residue 0 <= r < m.
    std::uint64_t p = 0, m = 0;
    std::uint64_t count = 0;        // φ(m), the number of local characters
    std::uint64_t denominator = 1;  // the exponent of (Z/mZ)^*
    // Odd p: index of r to the least primitive root. m = 2^e, e >= 3: r = (-1)^sign·5^index.
    std::vector<std::uint64_t> index;
    // Set to 1 at the residues m - 5^j, the negatives of the powers of 5. Residues that are not
    // units keep index 0 and sign 0 and are never read.
    std::vector<std::uint8_t> sign;

    // The exponent of character `position` at the unit r, over `denominator`.
    std::uint64_t exponent(std::uint64_t position, std::uint64_t r) const {
        // For odd p, character `position` sends the primitive root to exp(2πi·position/φ(m)). A
        // unit of discrete log index[r] therefore gets position·index[r] modulo φ(m).
        if (p != 2) return mulmod_u64(position, index[r], denominator);
        // Modulo 1 or 2 the only unit is 1 and the only character is principal.
        if (m <= 2) return 0;
        if (m == 4) return position == 1 && r == 3 ? 1 : 0;
        const std::uint64_t n = m / 4;  // 5 has order n; denominator is n
        const std::uint64_t c = position / 2, s = position % 2;
        const std::uint64_t from_five = mulmod_u64(c, index[r], n);
        // The factor -1 is written as n/2 over n. Example m = 8: n = 2, and position 1 gives c = 0
        // and s = 1. At r = 7 (sign 1, index 0) the exponent is 1 over 2, so χ(7) = -1.
        return (from_five + (s && sign[r] ? n / 2 : 0)) % n;
    }
};

LocalGroup local_group(std::uint64_t p, int e) {
    LocalGroup g;
    g.p = p;
    g.m = 1;
    for (int i = 0; i < e; ++i) g.m *= p;
    g.count = g.m / p * (p - 1);
    if (p == 2) {
        if (g.m <= 2) return g;
        if (g.m == 4) {
            g.denominator = 2;
            return g;
        }
        // 5 generates the units ≡ 1 mod 4, a subgroup of order n = m/4, and with -1 it reaches
        // every odd residue. Example m = 8: 1 and 5 get index 0 and 1, and 7 and 3 get the same
        // indices with sign 1.
        const std::uint64_t n = g.m / 4;
        g.denominator = n;
        g.index.assign(g.m, 0);
        g.sign.assign(g.m, 0);
        std::uint64_t r = 1;
        for (std::uint64_t j = 0; j < n; ++j) {
            g.index[r] = j;
            g.index[g.m - r] = j;
            g.sign[g.m - r] = 1;
            r = r * 5 % g.m;
        }
        return g;
    }
    // For odd p the unit group is cyclic, so its exponent is φ(m) itself.
    g.denominator = g.count;
    // The least primitive root modulo p^e: no power g^(φ/ℓ), ℓ a prime of φ, is 1.
    std::vector<std::uint64_t> primes_of_phi;
    for (const auto& factor : factor_integer(mpz_class(static_cast<unsigned long>(g.count))))
        primes_of_phi.push_back(factor.first.get_ui());
    // A candidate is primitive when root^(φ/ℓ) ≠ 1 mod m for every prime ℓ of φ. The search ends
    // because odd prime powers have a primitive root, and multiples of p are skipped as non-units.
    std::uint64_t root = 2;
    for (;; ++root) {
        if (root % p == 0) continue;
        bool primitive = true;
        for (std::uint64_t l : primes_of_phi)
            if (powmod_u64(root, g.count / l, g.m) == 1) primitive = false;
        if (primitive) break;
    }
    // The powers root^0 … root^(φ-1) visit each unit once, so every unit gets its discrete log.
    g.index.assign(g.m, 0);
    std::uint64_t r = 1;
    for (std::uint64_t k = 0; k < g.count; ++k) {
        g.index[r] = k;
        r = mulmod_u64(r, root, g.m);
    }
    return g;
}

std::vector<LocalGroup> local_groups(std::uint64_t q) {
    std::vector<LocalGroup> groups;
    if (q == 1) return groups;
    for (const auto& [p, e] : factor_integer(mpz_class(static_cast<unsigned long>(q))))
        groups.push_back(local_group(p.get_ui(), e));
    return groups;
}

// The lcm of the local exponents is the exponent of (Z/qZ)^*, the common denominator of every
// character modulo q.
std::uint64_t group_denominator(const std::vector<LocalGroup>& groups) {
    std::uint64_t d = 1;
    for (const LocalGroup& g : groups) d = std::lcm(d, g.denominator);
    return d;
}

DirichletCharacter build_character(std::uint64_t q, const std::vector<LocalGroup>& groups, std::uint64_t index) {
    DirichletCharacter chi;
    chi.modulus = q;
    chi.denominator = group_denominator(groups);
    // These are the mixed-radix digits of index, with the first (smallest-prime) group varying
    // fastest. With q = 12, where the groups mod 4 and mod 3 each have count 2, index 3 gives
    // positions 1 and 1.
    std::vector<std::uint64_t> positions;
    for (const LocalGroup& g : groups) {
        positions.push_back(index % g.count);
        index /= g.count;
    }
    chi.exponents.assign(q, DirichletCharacter::kZero);
    for (std::uint64_t r = 0; r < q; ++r) {
        if (std::gcd(r, q) != 1) continue;
        check_wall_clock_limit(groups.size());
        unsigned __int128 e = 0;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const LocalGroup& g = groups[i];
            // Each local exponent is rescaled from its own denominator to the common one before
            // adding, and the 128-bit sum holds these products without overflow.
            e += static_cast<unsigned __int128>(g.exponent(positions[i], r % g.m)) * (chi.denominator / g.denominator);
        }
        // Example q = 12, D = 2, positions 1 and 1, at r = 11. Mod 4, 11 ≡ 3 gives exponent 1. Mod
        // 3, 11 ≡ 2, which is the root itself, gives 1. The sum is 2, which reduces to 0, so χ(11)
        // = 1.
        chi.exponents[r] = static_cast<std::int64_t>(e % chi.denominator);
    }
    return chi;
}

void require_modulus(std::uint64_t q, std::uint64_t most, const char* what) {
    if (q == 0) throw Error(ErrorCode::kInvalidArgument, std::string(what) + ": the modulus must be at least 1");
    if (q > most)
        throw Error(ErrorCode::kResourceLimit, std::string(what) + ": the modulus " + std::to_string(q) +
                                                   " is beyond the largest one handled, " + std::to_string(most));
}

}  // namespace

std::complex<double> DirichletCharacter::value(std::uint64_t a) const {
    // A default-built character with an empty table gives 0 at every a.
    const std::int64_t e = exponents.empty() ? kZero : exponents[a % modulus];
    if (e == kZero) return 0.0;
    const std::uint64_t d = denominator, u = static_cast<std::uint64_t>(e);
    // The four points of the unit circle on the axes exactly.
    if (u == 0) return 1.0;
    // The integer comparisons keep cos and sin rounding away from the axis points; for example,
    // exponent 1 over 4 gives exactly i.
    if (2 * u == d) return -1.0;
    if (4 * u == d) return {0.0, 1.0};
    if (4 * u == 3 * d) return {0.0, -1.0};
    const double angle = 2 * M_PI * static_cast<double>(u) / static_cast<double>(d);
    return {std::cos(angle), std::sin(angle)};
}

int DirichletCharacter::real_value(std::uint64_t a) const {
    const std::int64_t e = exponents.empty() ? kZero : exponents[a % modulus];
    if (e == kZero) return 0;
    // Besides exponent 0, the only real root of unity is -1, whose exponent satisfies 2e =
    // denominator.
    if (e == 0) return 1;
    if (2 * static_cast<std::uint64_t>(e) == denominator) return -1;
    throw Error(ErrorCode::kInvalidArgument, "the character modulo " + std::to_string(modulus) +
                                                 " takes the non-real value exp(2*pi*i*" + std::to_string(e) + "/" +
                                                 std::to_string(denominator) + ") at " + std::to_string(a % modulus));
}

bool DirichletCharacter::is_real() const {
    for (std::int64_t e : exponents)
        if (e != kZero && (2 * static_cast<std::uint64_t>(e)) % denominator != 0) return false;
    return true;
}

DirichletCharacter dirichlet_character(std::uint64_t q, std::uint64_t index) {
    require_modulus(q, kMaxCharacterModulus, "dirichlet_character");
    // This charges q exponents plus the local index tables, whose moduli multiply to q, so their
    // sizes sum to at most q.
    require_memory(memory_product(q, 2 * sizeof(std::int64_t)), "the character table");
    const auto groups = local_groups(q);
    std::uint64_t count = 1;
    // The local counts φ(p^e) multiply to φ(q), the number of characters.
    for (const LocalGroup& g : groups) count *= g.count;
    if (index >= count)
        throw Error(ErrorCode::kInvalidArgument, "the character index must be below " + std::to_string(count) +
                                                     " (the number of characters modulo " + std::to_string(q) +
                                                     "), not " + std::to_string(index));
    return build_character(q, groups, index);
}

std::vector<DirichletCharacter> dirichlet_characters(std::uint64_t q) {
    require_modulus(q, kMaxCharacterTableModulus, "dirichlet_characters");
    const auto groups = local_groups(q);
    std::uint64_t count = 1;
    for (const LocalGroup& g : groups) count *= g.count;
    std::vector<DirichletCharacter> out;
    out.reserve(count);
    // Each character builds its own q-entry table, so the bound kMaxCharacterTableModulus keeps
    // the q·φ(q) entries small.
    for (std::uint64_t i = 0; i < count; ++i) out.push_back(build_character(q, groups, i));
    return out;
}

std::string character_value_text(const DirichletCharacter& chi, std::uint64_t a) {
    const std::complex<double> v = chi.value(a);
    std::ostringstream out;
    // The real part uses the stream's default format: six significant digits, as %g prints them.
    out << v.real();
    if (v.imag() != 0) {
        char buffer[64];
        // One sign between the parts: 0-1.000000i, not 0+-1.000000i.
        std::snprintf(buffer, sizeof buffer, "%+fi", v.imag());
        out << buffer;
    }
    return out.str();
}

}  // namespace tovalix
