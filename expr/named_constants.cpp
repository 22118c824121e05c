// The named mathematical constants and the names they are read under.
#include "expr/named_constants.h"

#include "expr/function_names.h"

namespace tovalix {

namespace {

// One name and how it may be read: as a symbol, as a call without operands, or both. eulergamma,
// for one, is read only as a call.
struct ConstantName {
    std::string_view name;
    NamedConstant value;
    bool symbol;  // read as a symbol
    bool call;    // read as a call without operands
};

constexpr ConstantName kConstantNames[] = {
    {"pi", NamedConstant::pi, true, false},
    {fn::Pi, NamedConstant::pi, true, true},
    {"PI", NamedConstant::pi, true, false},
    {"e", NamedConstant::e, true, false},
    {"E", NamedConstant::e, true, false},
    {fn::EulerGamma, NamedConstant::euler_gamma, true, true},
    {fn::eulergamma, NamedConstant::euler_gamma, false, true},
    {fn::Catalan, NamedConstant::catalan, true, true},
};

constexpr std::string_view kInfinityNames[] = {"inf", "Inf", "infinity", "Infinity", "infty"};

}  // namespace

// Scans the eight rows in order and returns the first whose name matches and that may be read as a
// symbol. "eulergamma" as a symbol therefore gives nothing.
std::optional<NamedConstant> constant_symbol(std::string_view name) {
    for (const ConstantName& c : kConstantNames) {
        if (c.symbol && c.name == name) return c.value;
    }
    return std::nullopt;
}

// The same scan, filtered on call: "Pi" gives pi, while "pi" gives nothing because its row is
// symbol-only.
std::optional<NamedConstant> constant_call(std::string_view name) {
    for (const ConstantName& c : kConstantNames) {
        if (c.call && c.name == name) return c.value;
    }
    return std::nullopt;
}

bool is_named_constant(std::string_view name) { return constant_symbol(name).has_value(); }

bool is_infinity_name(std::string_view name) {
    // Every spelling starts with i or I: other names fail at the first letter.
    if (name.empty() || (name[0] != 'i' && name[0] != 'I')) return false;
    for (std::string_view n : kInfinityNames) {
        if (n == name) return true;
    }
    return false;
}

bool is_pi_name(std::string_view name) { return name == "pi" || name == fn::Pi; }

// Unlike constant_of, this takes either spelling in either form: a call pi() counts here although
// constant_call("pi") has no value.
bool is_pi(const Expr& e) {
    return (e.is_symbol() || (e.is_function() && e.operand_count() == 0)) && is_pi_name(e.name());
}

std::optional<NamedConstant> constant_of(const Expr& e) {
    if (e.is_symbol()) return constant_symbol(e.name());
    // A call with operands, such as Pi(x), stands for no constant.
    if (e.is_function() && e.operand_count() == 0) return constant_call(e.name());
    return std::nullopt;
}

}  // namespace tovalix
