// The LAPACK companion library: the plug-in's only link to LAPACKE and
// OpenBLAS, loaded when a floating-point LU is first asked for.
#include <lapacke.h>

#include <type_traits>

#include "matrix/lapack_lu.h"

namespace {

static_assert(std::is_same_v<lapack_int, int>, "the LU table passes 32-bit LAPACK integers");

int factor(int n, double* a, int lda, int* pivots) { return LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a, lda, pivots); }

int solve(int n, const double* a, int lda, const int* pivots, double* b) {
    return LAPACKE_dgetrs(LAPACK_COL_MAJOR, 'N', n, 1, a, lda, pivots, b, n);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void tovalix_lapack_lu(tovalix::LapackLu* out) {
    out->factor = &factor;
    out->solve = &solve;
}
