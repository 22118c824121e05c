// Bessel function of the first kind of integer order in double precision, by Miller's backward recurrence.
#pragma once

namespace tovalix {

// J_n(x). NaN for a non-finite x; arguments or orders beyond 10000 in
// magnitude are evaluated through MPFR instead of the recurrence, whose
// length grows with them.
double bessel_j_integer_order(int n, double x);

}  // namespace tovalix
