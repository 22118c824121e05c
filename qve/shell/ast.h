// Syntax tree of the host shell language: expressions and statements.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tovalix::qve {

struct Node;
using NodePtr = std::unique_ptr<Node>;

enum class NodeKind {
    Number,   // number
    String,   // text
    Name,     // name: a variable, or a function called without arguments
    Colon,    // ':' as a whole index
    Unary,    // op (operator id) applied to children[0]
    Binary,   // op applied to children[0], children[1]
    Call,     // name(children...): a function call or the indexing of a variable
    Index,    // children[0] indexed: (children[1..]) or, with brace, {children[1..]}
    Matrix,   // [rows]: rows of elements
    CellLit   // {rows}
};

struct Node {
    NodeKind kind = NodeKind::Number;
    double number = 0.0;
    std::string text;                          // String contents, Name / Call name
    int op = -1;                               // Unary / Binary operator id (enum qvOperatorId)
    bool brace = false;                        // Index with {}
    std::vector<NodePtr> children;
    std::vector<std::vector<NodePtr>> rows;    // Matrix, CellLit
    int line = 1;
    int column = 1;

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Frees the subtree without recursion: a long chain such as 1+1+...+1 is
    // a deep tree.
    ~Node();
};

enum class StmtKind { Expression, Assign, MultiAssign, Command };

struct Statement {
    StmtKind kind = StmtKind::Expression;
    NodePtr expr;                         // Expression, Assign, MultiAssign
    std::vector<std::string> targets;     // Assign (one), MultiAssign (several; "~" skips)
    std::string command;                  // Command word
    std::vector<std::string> words;       // Command arguments
    bool print = true;                    // false when the statement ends with ';'
    int line = 1;
};

}  // namespace tovalix::qve
