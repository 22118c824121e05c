// The partition function p(n), exact.
#pragma once

#include <gmpxx.h>

#include <cstdint>

namespace tovalix {

// The largest n whose p(n) is computed: p(10^8) has about 11000 digits and
// takes Rademacher's series some 7000 terms; larger n are refused.
inline constexpr std::uint64_t kMaxPartitionIndex = 100000000;

// p(n), the number of partitions of n (p(0) = 1). Small n come from a table
// filled by Euler's pentagonal recurrence (shared by all threads, under a
// lock); larger n from the Hardy-Ramanujan-Rademacher series, summed in MPFR
// with Lehmer's bound on the truncation and a working precision per term that
// keeps the total rounding error below 1/4, so that the nearest integer is
// p(n). Error 300 for n > kMaxPartitionIndex; Error 601 if the sum ever fails
// to land near an integer (it does not, by the bounds).
mpz_class partition_number(std::uint64_t n);

// The same from the series alone, for n >= 2 (tests compare it with the table).
mpz_class partition_number_rademacher(std::uint64_t n);

}  // namespace tovalix
