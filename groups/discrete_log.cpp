// Discrete logarithms modulo an integer by baby-step giant-step.
#include "groups/discrete_log.h"

#include <string>
#include <vector>

#include "base/error.h"
#include "base/word_mod.h"

namespace tovalix {

namespace {

// The baby steps: residue -> least exponent, open addressing over a power of
// two at most half full (a node-based map spends most of the time allocating).
class BabyStepTable {
public:
    explicit BabyStepTable(std::uint64_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        keys_.assign(size, kEmpty);
        exponents_.assign(size, 0);
        mask_ = size - 1;
    }
    // Keeps the first exponent stored for a residue.
    void insert(std::uint64_t key, std::uint64_t exponent) {
        std::size_t i = slot(key);
        while (keys_[i] != kEmpty && keys_[i] != key) i = (i + 1) & mask_;
        if (keys_[i] == kEmpty) {
            keys_[i] = key;
            exponents_[i] = exponent;
        }
    }
    std::optional<std::uint64_t> find(std::uint64_t key) const {
        for (std::size_t i = slot(key); keys_[i] != kEmpty; i = (i + 1) & mask_)
            if (keys_[i] == key) return exponents_[i];
        return std::nullopt;
    }

private:
    // Residues are below p < 2^63, so all ones marks an empty slot.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    std::size_t slot(std::uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_; }
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint64_t> exponents_;
    std::size_t mask_ = 0;
};

std::uint64_t residue(const mpz_class& v, const mpz_class& p) {
    mpz_class r;
    mpz_fdiv_r(r.get_mpz_t(), v.get_mpz_t(), p.get_mpz_t());
    return r.get_ui();
}

}  // namespace

std::optional<mpz_class> discrete_log_bsgs(const mpz_class& g, const mpz_class& h, const mpz_class& p) {
    if (p < 2) throw Error(ErrorCode::kInvalidArgument, "the modulus must be at least 2");
    mpz_class m_big;
    mpz_sqrt(m_big.get_mpz_t(), p.get_mpz_t());
    m_big += 1;
    if (m_big > kMaxBabySteps)
        throw Error(ErrorCode::kResourceLimit, "the modulus is too large for baby-step giant-step (more than " +
                                                   std::to_string(kMaxBabySteps) + " baby steps)");
    mpz_class inverse;
    if (mpz_invert(inverse.get_mpz_t(), g.get_mpz_t(), p.get_mpz_t()) == 0)
        throw Error(ErrorCode::kInvalidArgument, "the base must be invertible modulo p");
    // p <= (kMaxBabySteps)^2 < 2^64 from here on.
    const std::uint64_t n = p.get_ui();
    const std::uint64_t m = m_big.get_ui();
    const std::uint64_t base = residue(g, p);
    const std::uint64_t target = residue(h, p);
    BabyStepTable baby(m);
    std::uint64_t v = 1 % n;
    for (std::uint64_t j = 0; j < m; ++j) {
        baby.insert(v, j);  // keeps the smallest exponent of each residue
        v = mulmod_u64(v, base, n);
    }
    mpz_class step;
    mpz_powm_ui(step.get_mpz_t(), inverse.get_mpz_t(), m, p.get_mpz_t());
    const std::uint64_t giant = step.get_ui();
    std::uint64_t gamma = target;
    for (std::uint64_t i = 0; i <= m; ++i) {
        if (const std::optional<std::uint64_t> j = baby.find(gamma))
            return mpz_class(static_cast<unsigned long>(i)) * m + *j;
        gamma = mulmod_u64(gamma, giant, n);
    }
    return std::nullopt;
}

}  // namespace tovalix
