// Engine::z_transform_json and Engine::solve_difference_equation: the Z transform and linear difference
// equations of texts.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/json_serialize.h"
#include "transforms/z_transform.h"

namespace tovalix {

// Returns the expression tree of the Z transform taken over the given index variable.
std::string Engine::z_transform_json(const std::string& text, const std::string& index) {
    return serialize_expr_json(z_transform(context_, parse(text), index));
}

// Coefficients are read from between the first '[' and the first ']'; each comma piece is trimmed
// of spaces and parsed in order. Without both brackets the list stays empty and goes to the solver
// that way.
DifferenceEquationResult Engine::solve_difference_equation(const std::string& coefficients, const std::string& rhs,
                                                           const std::string& name) {
    std::vector<Expr> list;
    const std::size_t open = coefficients.find('[');
    const std::size_t close = coefficients.find(']');
    if (open != std::string::npos && close != std::string::npos) {
        // When ']' comes before '[', the body runs to the end of the text instead.
        const std::size_t end = close > open ? close : coefficients.size();
        const std::string body = coefficients.substr(open + 1, end - open - 1);
        std::size_t start = 0;
        // "[1, -2,]" gives "1" and "-2", since a trailing comma leaves start at the end. But
        // "[1,,2]" passes an empty piece to parse.
        while (start < body.size()) {
            std::size_t comma = body.find(',', start);
            if (comma == std::string::npos) comma = body.size();
            std::string piece = body.substr(start, comma - start);
            const std::size_t first = piece.find_first_not_of(' ');
            const std::size_t last = piece.find_last_not_of(' ');
            piece = first == std::string::npos ? std::string() : piece.substr(first, last - first + 1);
            list.push_back(parse(piece));
            start = comma + 1;
        }
    }
    return solve_linear_difference_equation(context_, list, parse(rhs), name);
}

}  // namespace tovalix
