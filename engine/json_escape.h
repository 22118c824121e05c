// json_escape: the content of a JSON string value for any text.
#pragma once

#include <string>

namespace tovalix {

// Escapes '"', '\\' and the control bytes (\b \f \n \r \t, others as \u00xx);
// every other byte, UTF-8 sequences included, passes unchanged. No quotes added.
std::string json_escape(const std::string& text);

}  // namespace tovalix
