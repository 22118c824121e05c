// Rendering LaTeX formulas to PNG files through the external programs latex and dvipng.
#pragma once

#include <string>

#include "expr/expr.h"

namespace tovalix {

// Resolutions render_latex_png accepts, in dots per inch.
inline constexpr int kLatexPngMinDpi = 10;
inline constexpr int kLatexPngMaxDpi = 4800;

// Prints e as LaTeX without a function registry (plain function names) and
// renders it with render_latex_png.
bool expr_to_latex_png(const Expr& e, const std::string& png_path, int dpi);

// Renders "$" + latex + "$" as a one-formula document to a PNG file at
// png_path; true when the file was written. False, and nothing written at
// png_path, for an empty path, a resolution outside the accepted range, a
// missing or failing latex or dvipng, or a file that cannot be written.
// Error 100 when something other than a regular file or a symbolic link
// stands at png_path (a FIFO, a device node, a socket, a directory): it is
// left untouched.
// Both programs run without a shell, from an argument vector, in a private
// directory (mode 0700) that is removed afterwards; latex runs with
// -no-shell-escape, and each program is stopped after 60 seconds.
bool render_latex_png(const std::string& latex, const std::string& png_path, int dpi);

// The directory in which the private directory is made: the first non-empty
// one of TMPDIR, TMP, TEMP and TEMPDIR, else "/tmp".
std::string latex_temp_directory();

}  // namespace tovalix
