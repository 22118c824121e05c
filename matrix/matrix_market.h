// Matrix Market coordinate files of sparse matrices: exact text, a checked reader and a safe writer.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include "matrix/sparse_matrix.h"

namespace tovalix {

// Longest line the reader accepts (a value may be a long fraction).
inline constexpr std::size_t kMatrixMarketMaxLine = std::size_t{1} << 20;

// "%%MatrixMarket matrix coordinate real general", one "% " line per line of
// the comment (none when it is empty), "rows cols entries", then one
// "i j value" line per stored entry (1-based, row by row, ascending columns,
// values exact as Rational::to_string writes them).
std::string format_matrix_market(const SparseMatrix& m, const std::string& comment);

// Writes the text atomically: a fresh temporary file in the target's
// directory (opened with O_NOFOLLOW | O_EXCL), every write checked, fsync,
// close, then a rename over the path. On any failure the temporary file is
// removed and Error 100 "cannot write Matrix Market file: <path> (<reason>)"
// is thrown; the previous file, if any, is left as it was.
void write_matrix_market(const SparseMatrix& m, const std::string& path, const std::string& comment);

// Reads a coordinate file whose values are integers or fractions. The banner
// names object matrix, format coordinate, field real or integer and symmetry
// general, symmetric or skew-symmetric (mirrored: (j, i) gets the value, or its
// negation, of each entry below the diagonal). Refused with Error 101: a missing
// banner "not a Matrix Market file (missing banner)", array, pattern, complex
// and hermitian files, a bad size line "invalid Matrix Market dimensions", and
// "Matrix Market line N: ..." for a malformed or out-of-range entry line, a
// line longer than kMatrixMarketMaxLine, or a file that ends before its
// announced entries. Sizes beyond the limits (rows and columns beyond
// sparse_dimension_bound(), entries beyond 16 times it) are Error 300 before
// anything is allocated. A carriage return before a line feed is dropped.
// Positions named twice are summed; the result is in batch mode.
SparseMatrix read_matrix_market_stream(std::istream& in);
SparseMatrix read_matrix_market_text(std::string_view text);
// Error 100 "cannot open Matrix Market file: <path>".
SparseMatrix read_matrix_market(const std::string& path);

}  // namespace tovalix
