// Engine::integrate_json: the front door's answer, behind the antiderivative check, as JSON.
#include <string>

#include "engine/engine.h"
#include "engine/json_escape.h"
#include "engine/json_serialize.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_basic.h"

namespace tovalix {

std::string Engine::integrate_json(const std::string& text, const std::string& var) {
    const Expr integrand = parse(text);
    BasicIntegrationResult r = integrate_basic(context_, integrand, var);
    if (r.ok && !is_antiderivative(context_, r.value, integrand, var)) {
        // An answer that does not differentiate back to the integrand is no answer.
        r = BasicIntegrationResult{false, integrand, "antiderivative check failed (" + r.method + ")"};
    }
    std::string out = "{\"elementary\":";
    out += r.ok ? "true" : "false";
    out += ",\"expression\":" + serialize_expr_json(r.value ? r.value : integrand);
    if (!r.method.empty()) out += ",\"diagnostic\":\"" + json_escape(r.method) + "\"";
    return out + "}";
}

}  // namespace tovalix
