// Engine::taylor_json: the Taylor polynomial about 0 with its order, as JSON.
#include <string>

#include "engine/engine.h"
#include "engine/json_serialize.h"

namespace tovalix {

std::string Engine::taylor_json(const std::string& text, const std::string& var, unsigned order) {
    return R"({"series":)" + serialize_expr_json(taylor(text, var, order)) + R"(,"order":)" + std::to_string(order) +
           "}";
}

}  // namespace tovalix
