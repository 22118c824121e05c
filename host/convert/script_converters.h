// Converters of Macaulay2, Magma and Singular scripts into the host's script language.
#pragma once

#include <string>

#include "base/export.h"

// Each converter applies its fixed sequence of rewrites to the whole script,
// each rewrite to the output of the one before; what no rewrite matches passes
// through unchanged. No input makes them fail (only an allocation failure
// reaches the caller, as std::bad_alloc), and they run in time linear in the
// length of the script, without recursion.

// Macaulay2: "--" comments, ring definitions to syms, ideal(...) to brace
// lists, the commutative-algebra commands applied to an ideal to calls.
TOVALIX_EXPORT std::string macaulay2_to_nuvalo_text(const std::string& script);

// Magma: ":=", "//" comments, ranges [a..b] and [a..c by s], loops, operators
// eq/ne/lt/..., end keywords, functions and procedures, repeat/until, div, mod
// and print.
TOVALIX_EXPORT std::string magma_to_nuvalo_text(const std::string& script);

// Singular: "//" comments, ring definitions to syms, ideal/module/poly
// declarations, and the library's names of the commutative-algebra commands.
TOVALIX_EXPORT std::string singular_to_nuvalo_text(const std::string& script);
