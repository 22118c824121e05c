# Imported targets for the system libraries the library calls.
find_path(GMP_INCLUDE_DIR gmpxx.h REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)
find_library(GMPXX_LIBRARY gmpxx REQUIRED)
add_library(tovalix::gmp INTERFACE IMPORTED)
target_include_directories(tovalix::gmp INTERFACE ${GMP_INCLUDE_DIR})
target_link_libraries(tovalix::gmp INTERFACE ${GMPXX_LIBRARY} ${GMP_LIBRARY})

find_path(MPFR_INCLUDE_DIR mpfr.h REQUIRED)
find_library(MPFR_LIBRARY mpfr REQUIRED)
add_library(tovalix::mpfr INTERFACE IMPORTED)
target_include_directories(tovalix::mpfr INTERFACE ${MPFR_INCLUDE_DIR})
target_link_libraries(tovalix::mpfr INTERFACE ${MPFR_LIBRARY} tovalix::gmp)

# LAPACKE over OpenBLAS: the dense floating-point LU of the matrix area.
find_path(LAPACKE_INCLUDE_DIR lapacke.h REQUIRED)
find_library(LAPACKE_LIBRARY lapacke REQUIRED)
find_library(OPENBLAS_LIBRARY openblas REQUIRED)
add_library(tovalix::lapacke INTERFACE IMPORTED)
target_include_directories(tovalix::lapacke INTERFACE ${LAPACKE_INCLUDE_DIR})
target_link_libraries(tovalix::lapacke INTERFACE ${LAPACKE_LIBRARY} ${OPENBLAS_LIBRARY})

if(TOVALIX_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TOVALIX_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
