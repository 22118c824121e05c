// The code-generation commands as throwing text functions: the simplified
// expression printed as C (ccode) or as infix MATLAB text (matlabFunction).
#include <string>

#include "expr/text/c_printer.h"
#include "expr/text/infix_printer.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"

namespace tovalix::core {

std::string ccode(const std::string& f) {
    return expr_to_ccode(code_simplify(f));
}

std::string matlab_function(const std::string& f) {
    return expr_to_matlab(code_simplify(f));
}

}  // namespace tovalix::core
