// Conversions between host arrays and text: sym values, character arrays, numbers.
#pragma once

#include <string>

#include "host/sym_expr.h"
#include "qve/qve.h"

namespace tovalix {

// The payload of a sym value, or null when the array is not one.  The payload
// belongs to the host value: copy the text before changing anything.
const SymExpr* qvarr_to_sym(const qvArray* a);

// A new sym value owning a heap copy of the text (every expression result).
qvArray* make_sym_expr(const std::string& text);
// The same, for a symbol name typed by the user, as in sym('x').
qvArray* make_sym_var(const std::string& name);
// The same, for an existing payload.
qvArray* sym_to_qvarr(const SymExpr& value);

// A new host character array holding the text up to its first NUL byte.
qvArray* string_to_qvarr(const std::string& text);

// A numeric array as expression text: a 1x1 array as finite_number_to_text
// of its value; any other shape as "[" rows joined by ";" "]", the elements of
// a row joined by "," (column-major storage); "0" when the array has no
// doubles.  Inf and NaN are refused (HostMessage "sym: Inf and NaN have no
// exact value").
std::string double_to_sym_str(const qvArray* a);

// The same with binary_number_to_text for each element: the exact binary
// value of a double no small fraction or multiple of pi explains (vpa).
std::string double_to_binary_text(const qvArray* a);

// The same for a point or bound: Inf and NaN give the markers "infinity",
// "-infinity" and "NaN" of number_to_text.
std::string double_to_point_text(const qvArray* a);

// The text of any host argument: the characters of a character array (the
// entry frame has refused one holding a NUL), the text of a sym value, the numbers of a numeric array (as
// double_to_point_text), otherwise the empty text.  Used for names, points,
// options and paths.
std::string qvarr_to_string(const qvArray* a);

// The text of an expression argument: a sym value, a numeric array or a
// character array, in this order, with ok = true; anything else (cells,
// structures) gives ok = false and the empty text.
std::string sym_argument_to_text(const qvArray* a, bool& ok);

// Whether the array is a sym value.
bool is_sym_value(const qvArray* a);

}  // namespace tovalix
