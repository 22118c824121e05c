// Engine::integrate_json: the front door's checked answer as JSON.
#include <string>

#include "engine/engine.h"
#include "engine/json_escape.h"
#include "engine/json_serialize.h"
#include "integrate/integrate_basic.h"

namespace tovalix {

std::string Engine::integrate_json(const std::string& text, const std::string& var) {
    const Expr integrand = parse(text);
    // The front door has put its answer through the antiderivative check.
    const BasicIntegrationResult r = integrate_basic(context_, integrand, var);
    std::string out = "{\"elementary\":";
    out += r.ok ? "true" : "false";
    out += ",\"expression\":" + serialize_expr_json(r.value ? r.value : integrand);
    if (!r.method.empty()) out += ",\"diagnostic\":\"" + json_escape(r.method) + "\"";
    return out + "}";
}

}  // namespace tovalix
