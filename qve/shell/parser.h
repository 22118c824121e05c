// Parser of the host shell language: source text to a list of statements.
#pragma once

#include <string>
#include <vector>

#include "qve/shell/ast.h"

namespace tovalix::qve {

struct ParseResult {
    std::vector<Statement> statements;
    bool incomplete = false;  // the text ends inside brackets or after "..."
};

// Parses a whole program. Throws ShellError ("parse error at line L, column C: ...")
// on malformed input, unless the input is merely incomplete, which is reported
// through `incomplete` with no statements.
ParseResult parse_program(const std::string& source);

}  // namespace tovalix::qve
