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

// Reads "value mod p^N" (decimal digits only, read in base 10: "010" is ten;
// blanks allowed around the whole text).  Exponents beyond 64 bits are not
// p-adic texts.
ParsedPAdicText parse_padic_text(const std::string& text);

namespace core {

// a op b for two p-adic texts and op one of + - * /, as p-adic text: the
// operators on sym values call it when an operand is p-adic. Error 100 for an
// operand that is no p-adic text, Error 400 for another operator, and the
// errors of PAdicNumber (different p or N, a divisor that is no unit).
std::string padic_arithmetic(const std::string& a, const std::string& b, const std::string& op);

}  // namespace core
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
