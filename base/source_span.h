// SourceSpan: the position of a piece of input text (offsets, line, column).
#pragma once

#include <cstddef>

namespace tovalix {

struct SourceSpan {
    std::size_t begin = 0;  // byte offset of the first character
    std::size_t end = 0;    // byte offset one past the last character
    int line = 0;           // line of begin, from 1 (0: no position)
    int column = 0;         // column of begin in bytes, from 1 (0: no position)

    // A span whose end is not after its begin carries no text; the zero span is empty.
    constexpr bool empty() const noexcept { return end <= begin; }
    constexpr bool is_zero() const noexcept {
        return begin == 0 && end == 0 && line == 0 && column == 0;
    }
    friend constexpr bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

}  // namespace tovalix
