// l-saturation of S-unit subgroups by power-residue characters.
#include "numberfield/s_unit_saturation.h"

#include <algorithm>
#include <cmath>

#include "base/deadline.h"
#include "base/error.h"
#include "base/word_mod.h"
#include "numbertheory/primality.h"
#include "poly/factor_gfp.h"
#include "poly/gfp_poly.h"
#include "poly/modular_int.h"

namespace tovalix {

namespace {

// Characters tried beyond the number of generators before giving up: a
// saturated group reaches full rank after a handful more, since each new
// character is a uniform vector of F_l^g by Chebotarev.
constexpr std::size_t kSpareCharacters = 40;

// The columns seen so far, kept reduced: column c has a 1 at pivots[c] and 0
// at every earlier pivot row.
class ColumnEchelonModL {
public:
    ColumnEchelonModL(uint64_t ell, std::size_t rows) : ell_(ell), rows_(rows) {}
    std::size_t rank() const { return pivots_.size(); }
    // The vectors v with v . c = 0 for every column c kept: the columns in
    // reduced row echelon form (as rows), then one kernel vector for each
    // position without a pivot.
    std::vector<std::vector<uint64_t>> left_kernel() const {
        std::vector<std::vector<uint64_t>> rows = columns_;
        std::vector<std::size_t> lead;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::size_t p = 0;
            while (p < rows_ && rows[r][p] == 0) ++p;
            const uint64_t inv = inverse(rows[r][p]);
            for (auto& x : rows[r]) x = x * inv % ell_;
            for (std::size_t s = 0; s < rows.size(); ++s) {
                const uint64_t t = rows[s][p];
                if (s == r || t == 0) continue;
                for (std::size_t i = 0; i < rows_; ++i) rows[s][i] = (rows[s][i] + (ell_ - t) * rows[r][i]) % ell_;
            }
            lead.push_back(p);
        }
        std::vector<bool> is_lead(rows_, false);
        for (const std::size_t p : lead) is_lead[p] = true;
        std::vector<std::vector<uint64_t>> kernel;
        for (std::size_t free = 0; free < rows_; ++free) {
            if (is_lead[free]) continue;
            std::vector<uint64_t> v(rows_, 0);
            v[free] = 1;
            for (std::size_t r = 0; r < rows.size(); ++r) v[lead[r]] = (ell_ - rows[r][free]) % ell_;
            kernel.push_back(std::move(v));
        }
        return kernel;
    }
    void add(std::vector<uint64_t> v) {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const uint64_t t = v[pivots_[c]];
            if (t == 0) continue;
            for (std::size_t i = 0; i < rows_; ++i) v[i] = (v[i] + (ell_ - t) * columns_[c][i]) % ell_;
        }
        std::size_t p = 0;
        while (p < rows_ && v[p] == 0) ++p;
        if (p == rows_) return;
        const uint64_t inv = inverse(v[p]);
        for (auto& x : v) x = x * inv % ell_;
        columns_.push_back(std::move(v));
        pivots_.push_back(p);
    }

private:
    uint64_t inverse(uint64_t a) const { return invmod_u64(a, ell_); }
    uint64_t ell_;
    std::size_t rows_;
    std::vector<std::vector<uint64_t>> columns_;
    std::vector<std::size_t> pivots_;
};

// An element over a common denominator, for reduction modulo many primes.
struct IntegralImage {
    std::vector<mpz_class> numerators;
    mpz_class denominator = 1;
};

IntegralImage integral_image(const FieldCoordinates& x) {
    IntegralImage out;
    for (const auto& c : x) out.denominator = lcm(out.denominator, c.denominator());
    for (const auto& c : x) out.numerators.push_back(c.numerator() * (out.denominator / c.denominator()));
    return out;
}

}  // namespace

double regulator_lower_bound(uint32_t r1, uint32_t r2, const mpz_class& d) {
    double bound = kRegulatorLowerBound;
    const double D = std::fabs(d.get_d());
    // a little below the exact values, for the rounding of the logarithms
    constexpr double kSlack = 0.999;
    if (r1 == 3 && r2 == 0 && D > 4) {
        const double t = std::log(D / 4);
        bound = std::max(bound, kSlack * t * t / 16);
    } else if (r1 == 1 && r2 == 1 && D > 28) {
        bound = std::max(bound, kSlack * std::log((D - 24) / 4) / 3);
    }
    return bound;
}

bool s_unit_subgroup_saturated_at(const NumberField& K, const std::vector<FieldCoordinates>& elements,
                                  const std::vector<std::vector<mpz_class>>& generators, uint64_t ell,
                                  uint64_t avoid_below) {
    return s_unit_power_candidates(K, elements, generators, ell, avoid_below).empty();
}

std::vector<std::vector<uint64_t>> s_unit_power_candidates(const NumberField& K,
                                                           const std::vector<FieldCoordinates>& elements,
                                                           const std::vector<std::vector<mpz_class>>& generators,
                                                           uint64_t ell, uint64_t avoid_below) {
    if (ell < 2 || ell >= (uint64_t(1) << 20) || !is_probable_prime(mpz_class(static_cast<unsigned long>(ell)))) {
        throw Error(ErrorCode::kInvalidArgument, "s_unit_subgroup_saturated_at: l must be a prime below 2^20");
    }
    const std::size_t g = generators.size(), m = elements.size();
    if (g == 0) return {};
    std::vector<IntegralImage> images;
    for (const auto& x : elements) images.push_back(integral_image(x));
    std::vector<std::vector<uint64_t>> exponents(g, std::vector<uint64_t>(m));
    for (std::size_t i = 0; i < g; ++i) {
        if (generators[i].size() != m) {
            throw Error(ErrorCode::kDimensionMismatch, "s_unit_subgroup_saturated_at: exponent vector of wrong length");
        }
        for (std::size_t j = 0; j < m; ++j) exponents[i][j] = mpz_fdiv_ui(generators[i][j].get_mpz_t(), ell);
    }
    const mpz_class disc = K.discriminant().numerator();
    const std::vector<Rational>& f = K.coefficients();

    ColumnEchelonModL echelon(ell, g);
    std::size_t tried = 0;
    gfp::SplitMix random;
    // q = 1 + step * t, q > avoid_below: q = 1 (mod l), and odd.
    const uint64_t step = ell == 2 ? 2 : 2 * ell;
    uint64_t q = 1 + step * (std::max<uint64_t>(avoid_below, 2) / step + 1);
    for (; echelon.rank() < g && tried < g + kSpareCharacters; q += step) {
        check_wall_clock_limit(m * K.degree() + 16);
        if (q >= (uint64_t(1) << 62)) break;
        const mpz_class qz = static_cast<unsigned long>(q);
        if (mpz_divisible_ui_p(disc.get_mpz_t(), q) || !is_probable_prime(qz)) continue;
        const ModularRing F = ModularRing::of_known_prime(q);
        gfp::Coeffs fq(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) fq[i] = mpz_fdiv_ui(f[i].numerator().get_mpz_t(), q);
        std::vector<gfp::Coeffs> linear;
        for (const auto& [d, product] : gfp::distinct_degree(F, fq)) {
            if (d == 1) gfp::equal_degree(F, product, 1, random, linear);
        }
        if (linear.empty()) continue;
        // A primitive l-th root of unity z, and the powers of z for the discrete log.
        const uint64_t cofactor = (q - 1) / ell;
        uint64_t z = 1;
        for (uint64_t t = 2; z == 1; ++t) z = F.pow(t, cofactor);
        // Baby steps z^i, i < s = ceil(sqrt l), and giant steps z^(-s): a
        // large l (a big prime factor of the class number) then costs
        // sqrt l per logarithm rather than a table of l entries per prime q.
        uint64_t baby = 1;
        while (baby * baby < ell) ++baby;
        std::vector<std::pair<uint64_t, uint64_t>> log_table;
        uint64_t y = 1;
        for (uint64_t i = 0; i < baby; ++i, y = F.mul(y, z)) log_table.emplace_back(y, i);
        std::sort(log_table.begin(), log_table.end());
        const uint64_t giant = F.inv(y);
        const auto discrete_log = [&](uint64_t x) {
            for (uint64_t j = 0; j < baby; ++j, x = F.mul(x, giant)) {
                const auto it = std::lower_bound(log_table.begin(), log_table.end(), std::make_pair(x, uint64_t(0)));
                if (it != log_table.end() && it->first == x) return (j * baby + it->second) % ell;
            }
            throw Error(ErrorCode::kInternalError, "s_unit_subgroup_saturated_at: power residue not in mu_l");
        };
        for (const auto& h : linear) {
            if (echelon.rank() == g || tried >= g + kSpareCharacters) break;
            ++tried;
            const uint64_t a = F.neg(h[0]);  // h = x - a
            std::vector<uint64_t> chi(m);
            bool unit_everywhere = true;
            for (std::size_t j = 0; j < m && unit_everywhere; ++j) {
                uint64_t v = 0;
                for (std::size_t i = images[j].numerators.size(); i-- > 0;) {
                    v = F.add(F.mul(v, a), gfp::residue(F, images[j].numerators[i]));
                }
                v = F.mul(v, F.inv(gfp::residue(F, images[j].denominator)));
                if (v == 0) {
                    unit_everywhere = false;
                    break;
                }
                chi[j] = discrete_log(F.pow(v, cofactor));
            }
            if (!unit_everywhere) continue;
            std::vector<uint64_t> column(g, 0);
            for (std::size_t i = 0; i < g; ++i) {
                uint64_t s = 0;
                for (std::size_t j = 0; j < m; ++j) s = (s + exponents[i][j] * chi[j]) % ell;
                column[i] = s;
            }
            echelon.add(std::move(column));
        }
    }
    if (echelon.rank() == g) return {};
    return echelon.left_kernel();
}

}  // namespace tovalix
