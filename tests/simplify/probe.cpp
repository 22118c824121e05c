/*
 * Parses each command-line argument and prints its infix form, its kind as an integer, its
 * canonical simplification and its expanded, collected form, one line per argument.
 */
#include <iostream>
#include "expr/text/parser.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expand.h"
using namespace tovalix;
int main(int argc, char** argv) {
    Context ctx;
    for (int i = 1; i < argc; ++i) {
        Expr e = parse_expression(ctx, argv[i]);
        std::cout << expr_to_string(e) << " kind=" << int(e.kind()) << " | canon: " << expr_to_string(canonical_simplify(ctx, e))
                  << " | expand: " << expr_to_string(expand_and_collect(ctx, e, 10000)) << "\n";
    }
}
