// Test support for the layers below the engine: the services those layers
// register with the expression layer (the parser, the simplifier, the numeric
// values of the elliptic functions), registered once as the engine does at its
// start, and one context of the process that parses with them.
#pragma once

#include <string>

#include "elliptic/elliptic_numeric_functions.h"
#include "expr/context.h"
#include "expr/services.h"
#include "expr/text/parser.h"
#include "simplify/canonical_simplify.h"

namespace tovalix::testing {

inline void register_layer_services() {
    static const bool registered = (register_parse_expression_service(&parse_expression),
                                    register_simplifier_services(), register_elliptic_numeric_functions(), true);
    (void)registered;
}

// A context with the services registered, and its parser.
struct ServicesContext {
    Context ctx;
    Context& context() { return ctx; }
    Expr parse(const std::string& text) { return parse_expression(ctx, text); }
};

inline ServicesContext& library() {
    register_layer_services();
    static ServicesContext shared;
    return shared;
}

}  // namespace tovalix::testing
