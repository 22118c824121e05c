// The JSON form of polynomial matrices.
#pragma once

#include <ostream>

#include "matrix/poly_matrix.h"

namespace tovalix {

// [["p","q"],["r","s"]]: rows of the entries' to_string texts as JSON
// strings, no spaces; a matrix without rows is [], a row without entries [].
std::ostream& poly_matrix_to_json(std::ostream& out, const PolyMatrix& m);

}  // namespace tovalix
