// The p-adic text form "value mod p^N": its reader and the p-adic text entry points.
#pragma once

#include <cstdint>
#include <string>

#include <gmpxx.h>

#include "base/export.h"

namespace tovalix {

// What parse_padic_text read; ok only when the text had the p-adic form.
struct ParsedPAdicText {
    mpz_class p;
    std::uint64_t precision = 0;
    mpz_class value;
    bool ok = false;
};

// Reads "value mod p^N" (decimal digits only, blanks allowed around the whole
// text).  Digit runs GMP cannot read (a leading 0 followed by 8 or 9) and
// exponents beyond 64 bits are not p-adic texts.
ParsedPAdicText parse_padic_text(const std::string& text);

}  // namespace tovalix

// Whether the text is a p-adic number in the text form.
TOVALIX_EXPORT bool sym_is_padic_text(const std::string& x);

// Arithmetic of two p-adic texts with the same p and N; the empty text when
// the operands are not such texts or the operation fails (the operators on sym
// values then build the operation as plain text).
TOVALIX_EXPORT std::string sym_padic_add_text(const std::string& a, const std::string& b);
TOVALIX_EXPORT std::string sym_padic_sub_text(const std::string& a, const std::string& b);
TOVALIX_EXPORT std::string sym_padic_mul_text(const std::string& a, const std::string& b);
TOVALIX_EXPORT std::string sym_padic_div_text(const std::string& a, const std::string& b);
