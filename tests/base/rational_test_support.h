// Test support: a Rational compared with the mpq_class GMP computes for the same value.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "base/rational.h"

namespace tovalix::rational_test {

// r and q are the same value, and r carries the property bits of a freshly
// classified copy.
inline void expect_same(const Rational& r, const mpq_class& q) {
    EXPECT_EQ(r.numerator(), q.get_num());
    EXPECT_EQ(r.denominator(), q.get_den());
    Rational fresh(mpz_class(q.get_num()), mpz_class(q.get_den()));
    EXPECT_EQ(r.bits(), fresh.bits()) << r;
}

}  // namespace tovalix::rational_test
