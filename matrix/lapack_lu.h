// LAPACK's LU factorisation and solve (dgetrf, dgetrs through LAPACKE over
// OpenBLAS), reached through the companion library libtovalix_lapack.so,
// loaded on first use.
#pragma once

namespace tovalix {

// Column-major, 32-bit LAPACK integers (OpenBLAS's default interface); the
// companion checks that its LAPACK has them.
struct LapackLu {
    // LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a, lda, pivots): 0 on success.
    int (*factor)(int n, double* a, int lda, int* pivots);
    // LAPACKE_dgetrs(LAPACK_COL_MAJOR, 'N', n, 1, a, lda, pivots, b, n): 0 on success.
    int (*solve)(int n, const double* a, int lda, const int* pivots, double* b);
};

// The functions, loaded once; nullptr when the companion or LAPACK cannot be
// loaded (the caller then does without LAPACK).
const LapackLu* lapack_lu();

// The symbol the companion exports: fills the table.
extern "C" typedef void TovalixLapackEntry(LapackLu* out);
inline constexpr const char* kLapackCompanion = "libtovalix_lapack.so";
inline constexpr const char* kLapackEntry = "tovalix_lapack_lu";

}  // namespace tovalix
