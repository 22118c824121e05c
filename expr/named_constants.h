// The named mathematical constants and the names they are read under: the one table every reader, evaluator,
// solver and printer consults.
#pragma once

#include <optional>
#include <string_view>

#include "expr/expr.h"

namespace tovalix {

enum class NamedConstant { pi, e, euler_gamma, catalan };

// The constant a symbol of this name stands for: pi, Pi, PI, e, E, EulerGamma, Catalan.
std::optional<NamedConstant> constant_symbol(std::string_view name);

// The constant a call without operands stands for: Pi(), EulerGamma(), eulergamma(), Catalan().
std::optional<NamedConstant> constant_call(std::string_view name);

// Whether a symbol of this name stands for a constant (constant_symbol has a value).
bool is_named_constant(std::string_view name);

// Whether a symbol of this name stands for +infinity: inf, Inf, infinity,
// Infinity, infty (the spellings users and the host write for a point or bound).
bool is_infinity_name(std::string_view name);

// Whether a name spells pi in results and rules: "pi" or "Pi" (as a symbol or a call without operands).
bool is_pi_name(std::string_view name);

// Whether e is pi: the symbol or the call without operands named as is_pi_name reads it.
bool is_pi(const Expr& e);

// The constant e stands for: a symbol named as constant_symbol reads it, or a
// call without operands named as constant_call reads it; nothing otherwise.
std::optional<NamedConstant> constant_of(const Expr& e);

}  // namespace tovalix
