// The special-function passes of Engine::simplify, while the simplifier offers them.
#include "engine/special_passes.h"

namespace tovalix {

// The simplifier does not offer its special-function passes yet: until it
// does, the expression passes through unchanged.
Expr apply_special_function_passes(Context&, const Expr& e) { return e; }

}  // namespace tovalix
