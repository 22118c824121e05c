// Internal layout of a host array (the opaque qvArray of qve.h).
#pragma once

#include <cstddef>
#include <vector>

#include "qve/qve.h"

namespace tovalix::qve {

enum class ArrayKind { Double, Char, Cell, CStruct };

// Largest number of elements an array may hold (keeps M*N and byte sizes far
// from overflow and refuses absurd allocations with a clear error).
inline constexpr std::size_t kMaxElements = std::size_t{1} << 28;

// Deepest nesting of cells inside cells: copying, freeing and showing a cell
// recurse on it.
inline constexpr std::size_t kMaxCellDepth = 1000;

// True when m x n elements fit under kMaxElements.
bool size_ok(std::size_t m, std::size_t n);

}  // namespace tovalix::qve

struct qvArray {
    tovalix::qve::ArrayKind kind = tovalix::qve::ArrayKind::Double;
    std::size_t m = 0;
    std::size_t n = 0;
    std::vector<double> doubles;      // Double: m*n, column-major
    std::vector<char> chars;          // Char: m*n, column-major
    std::vector<qvArray*> cells;      // Cell: m*n owned elements
    std::size_t depth = 0;            // Cell: 1 + deepest element (at least); 0 otherwise
    int type_id = -1;                 // CStruct: registered type
    void* payload = nullptr;          // CStruct: owned payload
};
