// The modular-form and L-function commands: q-expansion coefficients of E4,
// E6 and Δ, Ramanujan's τ, Eisenstein series with character, Dirichlet
// characters, ζ and Dirichlet L-values.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/core_texts.h"
#include "commands/integer_arguments.h"
#include "commands/list_texts.h"
#include "commands/number_theory_texts.h"
#include "modular/modular_curve.h"
#include "modular/modular_symbols.h"
#include "modular/q_expansions.h"
#include "numbertheory/dirichlet_characters.h"
#include "numbertheory/l_values.h"

namespace tovalix::core {

// n is capped one below kMaxQExpansionLength, the same cap eisenstein_character uses when it asks
// for n + 1 coefficients.
std::string eisenstein_e4(const std::string& n) {
    return format_integer_list(eisenstein_e4_coefficients(read_count(n, "n", kMaxQExpansionLength - 1)));
}

std::string eisenstein_e6(const std::string& n) {
    return format_integer_list(eisenstein_e6_coefficients(read_count(n, "n", kMaxQExpansionLength - 1)));
}

// The discriminant's coefficients share their cap, kMaxTauIndex, with the τ series below.
std::string modular_discriminant(const std::string& n) {
    return format_integer_list(modular_discriminant_coefficients(read_count(n, "n", kMaxTauIndex)));
}

std::string ramanujan_tau_series(const std::string& n) {
    return format_integer_list(::tovalix::ramanujan_tau_series(read_count(n, "n", kMaxTauIndex)));
}

std::string ramanujan_tau(const std::string& n) {
    // A single τ(n) takes any n that fits in 64 bits, from 0 up; larger values are refused with
    // Error 300 rather than cut.
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return ::tovalix::ramanujan_tau(read_count(n, "n", most)).get_str();
}

namespace {

// The values are computed to this many bits and printed with kPrintedDigits
// significant digits, all of them confirmed (79 digits need 263 bits).
constexpr std::size_t kValueBits = 272;
// 79 digits need 79 × log2(10) ≈ 262.4 bits, rounded up to 263; 272 leaves 9 bits to spare.
constexpr std::size_t kPrintedDigits = 79;

}  // namespace

std::string riemann_zeta(const std::string& s) {
    // s is read as an exact rational, so "1/2" and "3" are both accepted; the value is computed at
    // kValueBits and printed to kPrintedDigits.
    return riemann_zeta_value(read_rational_value(s, "s"), kValueBits).to_string(kPrintedDigits);
}

std::string dirichlet_l(const std::string& s, const std::string& q, const std::string& chi) {
    const Rational point = read_rational_value(s, "s");
    // The modulus runs from 1 to kMaxLFunctionModulus, and chi must hold one int64 value for each
    // residue 0 to q-1.
    const std::uint64_t modulus = read_count(q, "q", kMaxLFunctionModulus, 1);
    const std::vector<std::int64_t> values = read_int64_list(chi);
    // The values are read in the order DirichletCharacters prints them, so a row of its table can be pasted.
    if (const std::optional<std::string> defect = real_character_defect(modulus, values))
        throw Error(ErrorCode::kInvalidArgument, "'" + chi + "' is no Dirichlet character modulo " + q + ": " +
                                                     *defect + " (the values are chi(0), chi(1), ..., chi(q-1))");
    // The value is reached only when real_character_defect returned no text for the modulus and
    // the values.
    return dirichlet_l_value(point, modulus, values, kValueBits).to_string(kPrintedDigits);
}

std::string dirichlet_characters(const std::string& m) {
    // m is at least 1, so every row below has at least one value.
    const std::uint64_t modulus = read_count(m, "m", kMaxCharacterTableModulus, 1);
    std::string out = "[";
    const auto characters = ::tovalix::dirichlet_characters(modulus);
    for (std::size_t c = 0; c < characters.size(); ++c) {
        // The output has rows joined by ", " inside outer brackets, with values inside a row
        // joined by a bare comma, as in "[[a,b], [c,d]]"; this is the form dirichlet_l reads as
        // chi.
        out += c ? ", [" : "[";
        for (std::uint64_t r = 0; r < modulus; ++r) out += (r ? "," : "") + character_value_text(characters[c], r);
        out += "]";
    }
    return out + "]";
}

std::string eisenstein_character(const std::string& k, const std::string& chi_mod, const std::string& chi_idx,
                                 const std::string& n) {
    // The weight is bounded by the uint32 range, so the cast at the call below keeps its value.
    const std::uint64_t weight = read_count(k, "k", std::numeric_limits<std::uint32_t>::max(), 1);
    const std::uint64_t modulus = read_count(chi_mod, "chi_mod", kMaxCharacterModulus, 1);
    // The character index is not bounded here beyond fitting in 64 bits.
    const std::uint64_t index = read_count(chi_idx, "chi_idx", std::numeric_limits<std::uint64_t>::max());
    const std::uint64_t count = read_count(n, "n", kMaxQExpansionLength - 1);
    // count + 1 coefficients are requested and the one at index 0 is erased, so n values remain;
    // with n = 0 the single coefficient is dropped and the answer is "[]".
    std::vector<mpz_class> coefficients =
        eisenstein_series_with_character(static_cast<std::uint32_t>(weight), modulus, index, count + 1);
    coefficients.erase(coefficients.begin());
    return format_integer_list(coefficients);
}

// N must be at least 1, and only the genus of the computed invariants is printed.
std::string x0_genus(const std::string& n) { return x0_genus_invariants(read_integer_from(n, "N", 1)).genus.get_str(); }

std::string modular_forms_dimension(const std::string& k, const std::string& n) {
    const std::uint64_t weight = read_count(k, "k", std::numeric_limits<std::uint64_t>::max());
    // The two dimensions come back as a pair of integers and are printed as "m=... s=...".
    const auto [m, s] = modular_forms_dimensions(weight, read_integer_from(n, "N", 1));
    return "m=" + m.get_str() + " s=" + s.get_str();
}

std::string modular_symbols_t2(const std::string& n) {
    // The level runs from 1 to kMaxModularSymbolsLevel.
    const std::uint64_t level = read_count(n, "N", kMaxModularSymbolsLevel, 1);
    const ModularSymbolsResult r = modular_symbols_weight2_t2(level);
    std::string out = "dim S_2(Γ_0(" + std::to_string(level) + ")) = " + std::to_string(r.dimension);
    // One form: its eigenvalue. Several: the trace of T_2, never shown as an eigenvalue.
    if (r.dimension == 1) out += "\n  eigenvalues a_2 = [" + r.trace.get_str() + "]";
    // A dimension of 0 leaves only the first line.
    if (r.dimension > 1) out += "\n  trace T_2 = " + r.trace.get_str();
    return out;
}

}  // namespace tovalix::core
