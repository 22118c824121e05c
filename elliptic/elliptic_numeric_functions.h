// The elliptic functions as functions of the numeric evaluator of expressions.
#pragma once

namespace tovalix {

// Registers with the numeric evaluator (numeric/numeric_eval.h) the real
// values of JacobiSn, JacobiCn, JacobiDn, JacobiAm (u, modulus k),
// JacobiTheta1 ... JacobiTheta4 (z, nome q) and WeierstrassP (z, g2, g3), so
// that vpa and the other numeric commands evaluate them. Called once by
// register_library_services; calling it again changes nothing.
void register_elliptic_numeric_functions();

}  // namespace tovalix
