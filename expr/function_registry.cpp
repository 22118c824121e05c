// FunctionRegistry: registration, lookup and the table of built-in functions.
#include "expr/function_registry.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "base/error.h"

namespace tovalix {

std::size_t FunctionRegistry::size(const FunctionRegistry& registry) {
    ReadGuard g(registry.lock_);
    return registry.entries_.size();
}

void register_function(FunctionRegistry& registry, FunctionInfo info) {
    if (info.name.empty() || info.max_arity < info.min_arity)
        throw Error(ErrorCode::kInvalidArgument, "invalid function registration");
    auto entry = std::make_shared<const FunctionInfo>(std::move(info));
    WriteGuard g(registry.lock_);
    registry.entries_.insert_or_assign(entry->name, std::move(entry));
}

std::shared_ptr<const FunctionInfo> lookup_function_info(const FunctionRegistry& registry, std::string_view name) {
    ReadGuard g(registry.lock_);
    auto it = registry.entries_.find(name);
    if (it == registry.entries_.end()) return nullptr;
    return it->second;
}

bool function_accepts_arity(const FunctionRegistry& registry, std::string_view name, std::size_t n) {
    auto info = lookup_function_info(registry, name);
    return info && info->min_arity <= n && n <= info->max_arity;
}

bool is_registered_function(const FunctionRegistry& registry, std::string_view name) {
    return lookup_function_info(registry, name) != nullptr;
}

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

struct BuiltinRow {
    const char* name;
    unsigned min_arity;
    unsigned max_arity;
    const char* latex;
};

// The built-in functions, registered in this order (AiryAi, AiryBi and
// MellinTransform appear twice with the same values).
constexpr BuiltinRow kBuiltins[] = {
    {"sin", 1, 1, "\\sin"},
    {"cos", 1, 1, "\\cos"},
    {"tan", 1, 1, "\\tan"},
    {"sec", 1, 1, "\\sec"},
    {"csc", 1, 1, "\\csc"},
    {"cot", 1, 1, "\\cot"},
    {"asin", 1, 1, "\\arcsin"},
    {"acos", 1, 1, "\\arccos"},
    {"atan", 1, 1, "\\arctan"},
    {"atan2", 2, 2, "\\operatorname{atan2}"},
    // The reciprocal inverses, which the host hands over with the others.
    {"acot", 1, 1, "\\operatorname{arccot}"},
    {"asec", 1, 1, "\\operatorname{arcsec}"},
    {"acsc", 1, 1, "\\operatorname{arccsc}"},
    {"sinh", 1, 1, "\\sinh"},
    {"cosh", 1, 1, "\\cosh"},
    {"tanh", 1, 1, "\\tanh"},
    {"coth", 1, 1, "\\coth"},
    {"sech", 1, 1, "\\operatorname{sech}"},
    {"csch", 1, 1, "\\operatorname{csch}"},
    {"asinh", 1, 1, "\\operatorname{arcsinh}"},
    {"acosh", 1, 1, "\\operatorname{arccosh}"},
    {"atanh", 1, 1, "\\operatorname{arctanh}"},
    {"acoth", 1, 1, "\\operatorname{arccoth}"},
    {"asech", 1, 1, "\\operatorname{arcsech}"},
    {"acsch", 1, 1, "\\operatorname{arccsch}"},
    {"exp", 1, 1, "\\exp"},
    {"log", 1, 1, "\\log"},
    {"log2", 1, 1, "\\log_2"},
    {"log10", 1, 1, "\\log_{10}"},
    {"sqrt", 1, 1, "\\sqrt"},
    {"diff", 2, 3, "\\frac{d}{dx}"},
    {"abs", 1, 1, "\\operatorname{abs}"},
    {"sign", 1, 1, "\\operatorname{sgn}"},
    {"floor", 1, 1, "\\lfloor"},
    {"ceil", 1, 1, "\\lceil"},
    {"round", 1, 1, "\\operatorname{round}"},
    {"factorial", 1, 1, "!"},
    {"gcd", 2, 2, "\\gcd"},
    {"lcm", 2, 2, "\\operatorname{lcm}"},
    {"mod", 2, 2, "\\bmod"},
    {"min", 1, 64, "\\min"},
    {"max", 1, 64, "\\max"},
    {"Vector", 0, 64, "\\mathbf"},
    {"AiryAi", 1, 1, "\\operatorname{Ai}"},
    {"AiryBi", 1, 1, "\\operatorname{Bi}"},
    // The derivatives of the Airy functions, which no other function expresses.
    {"AiryAiPrime", 1, 1, "\\operatorname{Ai}'"},
    {"AiryBiPrime", 1, 1, "\\operatorname{Bi}'"},
    {"BesselJ", 2, 2, "J"},
    {"BesselY", 2, 2, "Y"},
    {"BesselI", 2, 2, "I"},
    {"BesselK", 2, 2, "K"},
    {"LegendreP", 2, 2, "P"},
    {"LegendreQ", 2, 2, "Q"},
    {"Hypergeometric2F1", 4, 4, "{}_2F_1"},
    {"Hypergeometric1F1", 3, 3, "{}_1F_1"},
    {"HypergeometricPFq", 2, 64, "{}_pF_q"},
    {"ChebyshevT", 1, 1, "T"},
    {"ChebyshevU", 1, 1, "U"},
    {"LaguerreL", 1, 2, "L"},
    {"HermiteH", 1, 1, "H"},
    {"GegenbauerC", 2, 2, "C"},
    {"JacobiP", 3, 3, "P"},
    {"Gamma", 1, 1, "\\Gamma"},
    {"Erf", 1, 1, "\\operatorname{erf}"},
    {"Erfc", 1, 1, "\\operatorname{erfc}"},
    {"Erfi", 1, 1, "\\operatorname{erfi}"},
    {"Heaviside", 1, 1, "\\operatorname{H}"},
    {"Dirac", 1, 1, "\\delta"},
    {"Sign", 1, 1, "\\operatorname{sgn}"},
    {"Ei", 1, 1, "\\operatorname{Ei}"},
    {"Si", 1, 1, "\\operatorname{Si}"},
    {"Ci", 1, 1, "\\operatorname{Ci}"},
    {"Shi", 1, 1, "\\operatorname{Shi}"},
    {"Chi", 1, 1, "\\operatorname{Chi}"},
    {"JacobiAm", 2, 2, "\\operatorname{am}"},
    {"JacobiSn", 2, 2, "\\operatorname{sn}"},
    {"JacobiCn", 2, 2, "\\operatorname{cn}"},
    {"JacobiDn", 2, 2, "\\operatorname{dn}"},
    {"EllipticK", 1, 1, "K"},
    {"EllipticE", 1, 1, "E"},
    {"LambertW", 1, 1, "W"},
    {"AiryAi", 1, 1, "\\operatorname{Ai}"},
    {"AiryBi", 1, 1, "\\operatorname{Bi}"},
    {"Polylog", 2, 2, "\\operatorname{Li}"},
    {"dilog", 1, 1, "\\operatorname{Li}_2"},
    {"Beta", 2, 2, "\\operatorname{B}"},
    {"eulergamma", 0, 0, "\\gamma"},
    {"DirichletEta", 1, 1, "\\eta"},
    {"DirichletBeta", 1, 1, "\\beta"},
    {"Catalan", 0, 0, "G"},
    {"Harmonic", 1, 1, "H"},
    {"fibonacci", 1, 1, "F"},
    {"BernoulliB", 1, 1, "B"},
    {"JacobiTheta1", 2, 2, "\\vartheta_1"},
    {"JacobiTheta2", 2, 2, "\\vartheta_2"},
    {"JacobiTheta3", 2, 2, "\\vartheta_3"},
    {"JacobiTheta4", 2, 2, "\\vartheta_4"},
    {"WeierstrassP", 3, 3, "\\wp"},
    {"LaplaceTransform", 3, 3, "\\mathcal{L}"},
    {"InverseLaplaceTransform", 3, 3, "\\mathcal{L}^{-1}"},
    {"FourierTransform", 3, 3, "\\mathcal{F}"},
    {"MellinTransform", 3, 3, "\\mathcal{M}"},
    {"InverseFourierTransform", 3, 3, "\\mathcal{F}^{-1}"},
    {"ZTransform", 3, 3, "\\mathcal{Z}"},
    {"InverseZTransform", 3, 3, "\\mathcal{Z}^{-1}"},
    {"KroneckerDelta", 1, 1, "\\delta"},
    {"MellinTransform", 3, 3, "\\mathcal{M}"},
    {"DedekindEta", 1, 1, "\\eta"},
    {"KleinJ", 1, 1, "j"},
    {"li", 1, 1, "\\operatorname{li}"},
    {"FresnelS", 1, 1, "\\operatorname{S}"},
    {"FresnelC", 1, 1, "\\operatorname{C}"},
    {"Polygamma", 2, 2, "\\psi"},
    {"O", 1, 1, "O"},
    {"Pi", 0, 0, "\\pi"},
    {"EulerGamma", 0, 0, "\\gamma"},
    {"Zeta", 1, 1, "\\zeta"},
    {"Int", 2, 2, "\\int"},
    // Logical negation, built by the parser's prefix "!" and written back
    // by the printer as not(...), so that printed text parses again.
    {"not", 1, 1, "\\neg"},
};

}  // namespace

void register_builtin_functions(FunctionRegistry& registry) {
    {
        WriteGuard g(registry.lock_);
        registry.entries_.clear();
    }
    for (const BuiltinRow& row : kBuiltins) {
        FunctionInfo info;
        info.name = row.name;
        info.min_arity = row.min_arity;
        info.max_arity = row.max_arity;
        info.latex = row.latex;
        const std::string_view n = info.name;
        info.flag = n == "gcd" || n == "lcm" || n == "min" || n == "max";
        register_function(registry, std::move(info));
    }
}

}  // namespace tovalix
