// FunctionRegistry: registration, lookup and the table of built-in functions.
#include "expr/function_registry.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "base/error.h"
#include "expr/function_names.h"

namespace tovalix {

// Counts distinct names under the read lock, so a name registered twice, as a repeated built-in
// row is, counts once.
std::size_t FunctionRegistry::size(const FunctionRegistry& registry) {
    ReadGuard g(registry.lock_);
    return registry.entries_.size();
}

// The entry is checked and built before the write lock is taken, so a rejected registration
// changes nothing and the allocation does not hold up readers. insert_or_assign replaces any entry
// of the same name. A caller still holding the old shared pointer from lookup_function_info keeps
// the old FunctionInfo alive and unchanged. Both arguments bind by reference, so the key is read
// from entry->name before the pointer is moved into the map.
void register_function(FunctionRegistry& registry, FunctionInfo info) {
    if (info.name.empty() || info.max_arity < info.min_arity)
        throw Error(ErrorCode::kInvalidArgument, "invalid function registration");
    auto entry = std::make_shared<const FunctionInfo>(std::move(info));
    WriteGuard g(registry.lock_);
    registry.entries_.insert_or_assign(entry->name, std::move(entry));
}

// The transparent NameHash and std::equal_to<> let find take the string_view directly, without
// building a std::string. The pointer is copied while the read lock is held, so the entry stays
// valid after the lock goes, even if it is later replaced or the registry is cleared.
std::shared_ptr<const FunctionInfo> lookup_function_info(const FunctionRegistry& registry, std::string_view name) {
    ReadGuard g(registry.lock_);
    auto it = registry.entries_.find(name);
    if (it == registry.entries_.end()) return nullptr;
    return it->second;
}

// Unknown names give false. For min (1 to 64 operands), n = 0 gives false, n = 3 true and n = 65
// false. For Pi (0 to 0), only n = 0 gives true.
bool function_accepts_arity(const FunctionRegistry& registry, std::string_view name, std::size_t n) {
    auto info = lookup_function_info(registry, name);
    return info && info->min_arity <= n && n <= info->max_arity;
}

// Reuses the lookup, so it takes the read lock once and copies one shared pointer.
bool is_registered_function(const FunctionRegistry& registry, std::string_view name) {
    return lookup_function_info(registry, name) != nullptr;
}

// Names are copied under the read lock and sorted after it is released, so writers wait only for
// the copy. The sort is needed because the unordered_map yields names in no fixed order.
std::vector<std::string> registered_function_names(const FunctionRegistry& registry) {
    std::vector<std::string> names;
    {
        ReadGuard g(registry.lock_);
        names.reserve(registry.entries_.size());
        for (const auto& [name, info] : registry.entries_) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// One row of the built-in table, copied field by field into a FunctionInfo. The unsigned arities
// widen to its 64-bit fields.
struct BuiltinRow {
    const char* name;
    unsigned min_arity;
    unsigned max_arity;
    const char* latex;
};

// The built-in functions, registered in this order (AiryAi, AiryBi and
// MellinTransform appear twice with the same values).
constexpr BuiltinRow kBuiltins[] = {
    {fn::sin, 1, 1, "\\sin"},
    {fn::cos, 1, 1, "\\cos"},
    {fn::tan, 1, 1, "\\tan"},
    {fn::sec, 1, 1, "\\sec"},
    {fn::csc, 1, 1, "\\csc"},
    {fn::cot, 1, 1, "\\cot"},
    {fn::asin, 1, 1, "\\arcsin"},
    {fn::acos, 1, 1, "\\arccos"},
    {fn::atan, 1, 1, "\\arctan"},
    {fn::atan2, 2, 2, "\\operatorname{atan2}"},
    // The reciprocal inverses, which the host hands over with the others.
    {fn::acot, 1, 1, "\\operatorname{arccot}"},
    {fn::asec, 1, 1, "\\operatorname{arcsec}"},
    {fn::acsc, 1, 1, "\\operatorname{arccsc}"},
    {fn::sinh, 1, 1, "\\sinh"},
    {fn::cosh, 1, 1, "\\cosh"},
    {fn::tanh, 1, 1, "\\tanh"},
    {fn::coth, 1, 1, "\\coth"},
    {fn::sech, 1, 1, "\\operatorname{sech}"},
    {fn::csch, 1, 1, "\\operatorname{csch}"},
    {fn::asinh, 1, 1, "\\operatorname{arcsinh}"},
    {fn::acosh, 1, 1, "\\operatorname{arccosh}"},
    {fn::atanh, 1, 1, "\\operatorname{arctanh}"},
    {fn::acoth, 1, 1, "\\operatorname{arccoth}"},
    {fn::asech, 1, 1, "\\operatorname{arcsech}"},
    {fn::acsch, 1, 1, "\\operatorname{arccsch}"},
    {fn::exp, 1, 1, "\\exp"},
    {fn::log, 1, 1, "\\log"},
    {fn::log2, 1, 1, "\\log_2"},
    {fn::log10, 1, 1, "\\log_{10}"},
    {fn::sqrt, 1, 1, "\\sqrt"},
    {fn::diff, 2, 3, "\\frac{d}{dx}"},
    {fn::abs, 1, 1, "\\operatorname{abs}"},
    {fn::sign, 1, 1, "\\operatorname{sgn}"},
    {fn::floor, 1, 1, "\\lfloor"},
    {fn::ceil, 1, 1, "\\lceil"},
    {fn::round, 1, 1, "\\operatorname{round}"},
    {fn::factorial, 1, 1, "!"},
    {fn::gcd, 2, 2, "\\gcd"},
    {fn::lcm, 2, 2, "\\operatorname{lcm}"},
    {fn::mod, 2, 2, "\\bmod"},
    {fn::min, 1, 64, "\\min"},
    {fn::max, 1, 64, "\\max"},
    {fn::Vector, 0, 64, "\\mathbf"},
    {fn::AiryAi, 1, 1, "\\operatorname{Ai}"},
    {fn::AiryBi, 1, 1, "\\operatorname{Bi}"},
    // The derivatives of the Airy functions, which no other function expresses.
    {fn::AiryAiPrime, 1, 1, "\\operatorname{Ai}'"},
    {fn::AiryBiPrime, 1, 1, "\\operatorname{Bi}'"},
    {fn::BesselJ, 2, 2, "J"},
    {fn::BesselY, 2, 2, "Y"},
    {fn::BesselI, 2, 2, "I"},
    {fn::BesselK, 2, 2, "K"},
    {fn::LegendreP, 2, 2, "P"},
    {fn::LegendreQ, 2, 2, "Q"},
    {fn::Hypergeometric2F1, 4, 4, "{}_2F_1"},
    {fn::Hypergeometric1F1, 3, 3, "{}_1F_1"},
    {fn::HypergeometricPFq, 2, 64, "{}_pF_q"},
    {fn::ChebyshevT, 1, 1, "T"},
    {fn::ChebyshevU, 1, 1, "U"},
    {fn::LaguerreL, 1, 2, "L"},
    {fn::HermiteH, 1, 1, "H"},
    {fn::GegenbauerC, 2, 2, "C"},
    {fn::JacobiP, 3, 3, "P"},
    {fn::Gamma, 1, 1, "\\Gamma"},
    {fn::Erf, 1, 1, "\\operatorname{erf}"},
    {fn::Erfc, 1, 1, "\\operatorname{erfc}"},
    {fn::Erfi, 1, 1, "\\operatorname{erfi}"},
    {fn::Heaviside, 1, 1, "\\operatorname{H}"},
    {fn::Dirac, 1, 1, "\\delta"},
    {fn::Sign, 1, 1, "\\operatorname{sgn}"},
    {fn::Ei, 1, 1, "\\operatorname{Ei}"},
    {fn::Si, 1, 1, "\\operatorname{Si}"},
    {fn::Ci, 1, 1, "\\operatorname{Ci}"},
    {fn::Shi, 1, 1, "\\operatorname{Shi}"},
    {fn::Chi, 1, 1, "\\operatorname{Chi}"},
    {fn::JacobiAm, 2, 2, "\\operatorname{am}"},
    {fn::JacobiSn, 2, 2, "\\operatorname{sn}"},
    {fn::JacobiCn, 2, 2, "\\operatorname{cn}"},
    {fn::JacobiDn, 2, 2, "\\operatorname{dn}"},
    {fn::EllipticK, 1, 1, "K"},
    {fn::EllipticE, 1, 1, "E"},
    {fn::LambertW, 1, 1, "W"},
    {fn::AiryAi, 1, 1, "\\operatorname{Ai}"},
    {fn::AiryBi, 1, 1, "\\operatorname{Bi}"},
    {fn::Polylog, 2, 2, "\\operatorname{Li}"},
    {fn::dilog, 1, 1, "\\operatorname{Li}_2"},
    {fn::Beta, 2, 2, "\\operatorname{B}"},
    {fn::eulergamma, 0, 0, "\\gamma"},
    {fn::DirichletEta, 1, 1, "\\eta"},
    {fn::DirichletBeta, 1, 1, "\\beta"},
    {fn::Catalan, 0, 0, "G"},
    {fn::Harmonic, 1, 1, "H"},
    {fn::fibonacci, 1, 1, "F"},
    {fn::BernoulliB, 1, 1, "B"},
    {fn::JacobiTheta1, 2, 2, "\\vartheta_1"},
    {fn::JacobiTheta2, 2, 2, "\\vartheta_2"},
    {fn::JacobiTheta3, 2, 2, "\\vartheta_3"},
    {fn::JacobiTheta4, 2, 2, "\\vartheta_4"},
    {fn::WeierstrassP, 3, 3, "\\wp"},
    {fn::LaplaceTransform, 3, 3, "\\mathcal{L}"},
    {fn::InverseLaplaceTransform, 3, 3, "\\mathcal{L}^{-1}"},
    {fn::FourierTransform, 3, 3, "\\mathcal{F}"},
    {fn::MellinTransform, 3, 3, "\\mathcal{M}"},
    {fn::InverseFourierTransform, 3, 3, "\\mathcal{F}^{-1}"},
    {fn::ZTransform, 3, 3, "\\mathcal{Z}"},
    {fn::InverseZTransform, 3, 3, "\\mathcal{Z}^{-1}"},
    {fn::KroneckerDelta, 1, 1, "\\delta"},
    {fn::MellinTransform, 3, 3, "\\mathcal{M}"},
    {fn::DedekindEta, 1, 1, "\\eta"},
    {fn::KleinJ, 1, 1, "j"},
    {fn::li, 1, 1, "\\operatorname{li}"},
    {fn::FresnelS, 1, 1, "\\operatorname{S}"},
    {fn::FresnelC, 1, 1, "\\operatorname{C}"},
    {fn::Polygamma, 2, 2, "\\psi"},
    {fn::O, 1, 1, "O"},
    {fn::Pi, 0, 0, "\\pi"},
    {fn::EulerGamma, 0, 0, "\\gamma"},
    {fn::Zeta, 1, 1, "\\zeta"},
    {fn::Int, 2, 2, "\\int"},
    // Logical negation, built by the parser's prefix "!" and written back
    // by the printer as not(...), so that printed text parses again.
    {fn::not_, 1, 1, "\\neg"},
};

}  // namespace

// The clear takes and drops the write lock on its own, before the loop, because register_function
// takes the same lock for each row. Between the clear and the last row, a reader on another thread
// can find only part of the table.
void register_builtin_functions(FunctionRegistry& registry) {
    {
        WriteGuard g(registry.lock_);
        registry.entries_.clear();
    }
    // Rows go in table order. A later row whose name is already present replaces the earlier
    // entry, so each repeated row leaves one entry holding its values.
    for (const BuiltinRow& row : kBuiltins) {
        FunctionInfo info;
        info.name = row.name;
        info.min_arity = row.min_arity;
        info.max_arity = row.max_arity;
        info.latex = row.latex;
        const std::string_view n = info.name;
        // Compared by content against the fn names, so the flag follows the name wherever its row
        // sits. min and max (1 to 64 operands) and gcd and lcm (2 operands) get it; every other
        // row gets false.
        info.flag = n == fn::gcd || n == fn::lcm || n == fn::min || n == fn::max;
        // Each row passes register_function's checks. A row that failed them would throw part-way,
        // leaving the rows before it registered and the rest missing.
        register_function(registry, std::move(info));
    }
}

}  // namespace tovalix
