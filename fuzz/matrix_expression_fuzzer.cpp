// Fuzz target: parse_matrix_expression on arbitrary bytes over a small variable table; every value it returns reads back from its compact text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/error.h"
#include "matrix/matrix_expression.h"

namespace {

// Built once, on the first call, by a lambda that initializes a function-local static, and then
// shared by every input. A and B are 2 x 2 matrices and s is a scalar, so fuzzed text can name all
// three.
const tovalix::MatrixVariables& variables() {
    static const tovalix::MatrixVariables vars = [] {
        tovalix::MatrixVariables v;
        v["A"] = tovalix::parse_matrix_literal("[[1,2],[3,4]]");
        v["B"] = tovalix::parse_matrix_literal("[[0,1/2],[-1,0]]");
        v["s"] = tovalix::Rational(-3, 4);
        return v;
    }();
    return vars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tovalix::MatrixValue v;
    try {
        // Text the parser refuses with an Error ends this input. Any other exception is not caught
        // here.
        v = tovalix::parse_matrix_expression(text, variables());
    } catch (const tovalix::Error&) {
        return 0;
    }
    const std::string compact = tovalix::matrix_value_to_string(v);
    // The compact text is read with an empty table, so it must spell out every value instead of
    // naming A, B or s. This parse is not inside a try.
    const tovalix::MatrixValue back = tovalix::parse_matrix_expression(compact, {});
    if (back != v) {
        std::fprintf(stderr, "value did not read back\ninput: %.*s\ntext: %s\n", static_cast<int>(size),
                     reinterpret_cast<const char*>(data), compact.c_str());
        __builtin_trap();
    }
    // Only matrix values get the pretty formatter, and only to run it; its result is not checked.
    if (const auto* m = std::get_if<tovalix::RationalMatrix>(&v)) (void)tovalix::format_matrix_pretty(*m);
    // The same bytes also go to the vector and literal readers, which may refuse them with an
    // Error.
    try {
        (void)tovalix::parse_rational_vector(text);
        (void)tovalix::parse_matrix_literal(text);
    } catch (const tovalix::Error&) {
    }
    return 0;
}
