// Discrete logarithms modulo an integer by baby-step giant-step.
#include "groups/discrete_log.h"

#include <string>
#include <unordered_map>

#include "base/error.h"

namespace tovalix {

namespace {

std::uint64_t mul_mod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % p);
}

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
    std::unordered_map<std::uint64_t, std::uint64_t> baby;
    baby.reserve(m);
    std::uint64_t v = 1 % n;
    for (std::uint64_t j = 0; j < m; ++j) {
        baby.emplace(v, j);  // keeps the smallest exponent of each residue
        v = mul_mod(v, base, n);
    }
    mpz_class step;
    mpz_powm_ui(step.get_mpz_t(), inverse.get_mpz_t(), m, p.get_mpz_t());
    const std::uint64_t giant = step.get_ui();
    std::uint64_t gamma = target;
    for (std::uint64_t i = 0; i <= m; ++i) {
        if (const auto found = baby.find(gamma); found != baby.end())
            return mpz_class(static_cast<unsigned long>(i)) * m + found->second;
        gamma = mul_mod(gamma, giant, n);
    }
    return std::nullopt;
}

}  // namespace tovalix
