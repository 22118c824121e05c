// Decimal text of integers of any size, under the deadline and the memory budget.
#pragma once

#include <gmpxx.h>

#include <string>

namespace tovalix {

// Appends the decimal digits of z, with "-" when negative: the text
// mpz_get_str(.., 10, z) gives. Numbers of up to a few thousand limbs take
// one mpz_get_str call; larger ones are split by powers of ten, the deadline
// polled between the pieces, and a division too long to finish before the
// deadline is refused at once (Error 304). The text and the work space are
// weighed against the memory budget first (Error 300).
void append_decimal(std::string& out, mpz_srcptr z);

std::string decimal_text(const mpz_class& z);

}  // namespace tovalix
