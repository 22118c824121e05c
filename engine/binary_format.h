// Binary expression format: a compact checksummed byte form of one expression graph, shared nodes written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <gmpxx.h>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// CRC-32C (Castagnoli, reflected 0x82F63B78); crc32c("123456789") == 0xE3069283.
std::uint32_t crc32c(const void* data, std::size_t size);

// "TOVALIX\0", version 01 00, LEB128 node count, the nodes in post-order
// (tag, flags, numerator/denominator/name as flagged, operand positions),
// then the CRC-32C of everything before it. An empty Expr gives "".
std::string serialize_expr_binary(const Expr& e);

// Rebuilds the expression in ctx through the node builders. Malformed input
// (size, magic, version, checksum, tag, counts that exceed the remaining
// bytes, truncated fields, references to nodes not yet read, a missing root)
// raises Error 101 "invalid binary expression: <reason>"; the builders'
// errors (100, 200, 201, 300) pass through.
Expr deserialize_expr_binary(Context& ctx, const std::string& bytes);

// Integer encoding: LEB128 of (words * 2 + sign) then the 64-bit words, least
// significant first, each little-endian.
void write_mpz_binary(std::string& out, const mpz_class& value);
// Reads one integer and advances the cursor; Error 101 when it runs past end.
mpz_class read_mpz_binary(const unsigned char*& cursor, const unsigned char* end);

// Post-order node list of e (operands first, each distinct node once) and the
// map from node to its position.
void collect_post_order(const Expr& e, std::vector<Expr>& nodes,
                        std::unordered_map<const ExprNode*, std::size_t>& positions);

}  // namespace tovalix
