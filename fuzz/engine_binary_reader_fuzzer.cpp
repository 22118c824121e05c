// libFuzzer target: the binary expression reader on arbitrary bytes, with and without a valid checksum.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "engine/binary_format.h"
#include "expr/context.h"

namespace {

tovalix::Context& fuzz_context() {
    static tovalix::Context ctx;
    return ctx;
}

void check(const std::string& bytes) {
    tovalix::Context& ctx = fuzz_context();
    tovalix::Expr e;
    try {
        e = tovalix::deserialize_expr_binary(ctx, bytes);
    } catch (const tovalix::Error&) {
        return;
    }
    if (!e) __builtin_trap();  // the reader reports failures as errors
    // Whatever it accepts writes back to bytes that read to the same node.
    const std::string again = tovalix::serialize_expr_binary(e);
    tovalix::Expr back;
    try {
        back = tovalix::deserialize_expr_binary(ctx, again);
    } catch (const tovalix::Error& err) {
        // The writer's own bytes are never malformed. The canonical builders
        // may still refuse to rebuild what they built once (for example a
        // product holding 0^-n with a huge n, which they do not fold when it
        // arrives inside a nested product): their error is theirs to report.
        if (err.has_code(tovalix::ErrorCode::kParseError)) __builtin_trap();
        return;
    }
    if (back.get() != e.get()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 16) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    // The same bytes with their checksum fixed, so that the record structure
    // behind the checksum is explored too.
    if (size >= 4) {
        std::string body = bytes.substr(0, size - 4);
        const std::uint32_t crc = tovalix::crc32c(body.data(), body.size());
        for (int i = 0; i < 4; ++i) body += static_cast<char>((crc >> (8 * i)) & 0xFF);
        check(body);
    }
    return 0;
}
