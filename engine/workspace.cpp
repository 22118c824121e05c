// Workspace: variable table, undo and redo stacks, checkpoints and the listing.
#include "engine/workspace.h"

#include <algorithm>

#include "base/error.h"
#include "base/resource_limits.h"
#include "matrix/matrix_expression.h"

namespace tovalix {

namespace {
// Keys come out of the map in no set order; std::sort makes the order bytewise, so "B" sorts
// before "a".
template <class Map>
std::vector<std::string> sorted_keys(const Map& map) {
    std::vector<std::string> names;
    names.reserve(map.size());
    for (const auto& [name, value] : map) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

bool is_workspace_identifier(const std::string& name) {
    if (name.empty()) return false;
    // ASCII only, independent of the locale.
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(name[0])) return false;
    for (char c : name)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

std::vector<std::string> Workspace::variable_names() const { return sorted_keys(vars_); }

std::vector<std::string> Workspace::checkpoint_names() const { return sorted_keys(checkpoints_); }

std::string Workspace::list_variables() const {
    std::string out;
    bool first = true;
    for (const std::string& name : variable_names()) {
        if (!first) out += '\n';
        first = false;
        out += name;
        out += " = ";
        // The name comes from variable_names, so at finds it; a value that is not a matrix is read
        // as a Rational.
        const MatrixValue& v = vars_.at(name);
        if (const RationalMatrix* m = std::get_if<RationalMatrix>(&v)) {
            out += '\n';
            out += format_matrix_pretty(*m);
        } else {
            out += std::get<Rational>(v).to_string();
        }
    }
    return out;
}

void Workspace::push_undo_snapshot() {
    undo_stack_.push_back(vars_);
    const std::size_t limit = ResourceLimits::global().max_undo_depth;
    // Drops the oldest snapshot. With max_undo_depth 3, a fourth push removes the first; with 0,
    // every snapshot is dropped at once.
    if (undo_stack_.size() > limit) undo_stack_.erase(undo_stack_.begin());
    // A new change makes the redone states unreachable.
    redo_stack_.clear();
}

bool Workspace::undo() {
    if (undo_stack_.empty()) return false;
    // The current table moves to the other stack. Neither undo nor redo trims the stacks to
    // max_undo_depth.
    redo_stack_.push_back(vars_);
    vars_ = std::move(undo_stack_.back());
    undo_stack_.pop_back();
    return true;
}

bool Workspace::redo() {
    if (redo_stack_.empty()) return false;
    undo_stack_.push_back(vars_);
    vars_ = std::move(redo_stack_.back());
    redo_stack_.pop_back();
    return true;
}

void Workspace::checkpoint(const std::string& name) {
    if (name.empty()) throw Error(ErrorCode::kInvalidArgument, "empty checkpoint name");
    // Overwrites a checkpoint of the same name; taking one pushes no undo snapshot.
    checkpoints_[name] = vars_;
}

bool Workspace::restore_checkpoint(const std::string& name) {
    auto it = checkpoints_.find(name);
    if (it == checkpoints_.end()) return false;
    // Restoring can be undone, and the checkpoint is kept for later restores.
    push_undo_snapshot();
    vars_ = it->second;
    return true;
}

bool Workspace::drop_checkpoint(const std::string& name) { return checkpoints_.erase(name) != 0; }

}  // namespace tovalix
