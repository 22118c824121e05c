// Fuzz target: read_matrix_market_text on arbitrary bytes; a file it reads must write back to a text that reads as the same matrix.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/error.h"
#include "matrix/matrix_market.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tovalix::SparseMatrix m;
    try {
        m = tovalix::read_matrix_market_text(text);
    } catch (const tovalix::Error&) {
        return 0;  // refused with an Error: fine
    }
    const std::string written = tovalix::format_matrix_market(m, "fuzz\ncomment");
    const tovalix::SparseMatrix back = tovalix::read_matrix_market_text(written);
    if (!(back == m) || tovalix::format_matrix_market(back, "fuzz\ncomment") != written) {
        std::fprintf(stderr, "round trip changed the matrix\ninput: %.*s\n", static_cast<int>(size),
                     reinterpret_cast<const char*>(data));
        __builtin_trap();
    }
    return 0;
}
