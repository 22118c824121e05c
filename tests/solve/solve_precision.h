// The working precision of the solver tests.
#pragma once

#include <cstddef>

namespace tovalix::solve_test {

// Above the shared support's 200 bits: the roots are checked to 1e-60.
inline constexpr std::size_t kBits = 256;

}  // namespace tovalix::solve_test
