// LruCache: a bounded least-recently-used map from text keys to values, without a lock of its own.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace tovalix {

template <class V>
class LruCache {
public:
    static constexpr std::size_t kCapacity = 1024;

    // On a hit the entry moves to the front and a copy of its value is returned.
    std::optional<V> get(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        if (it->second != entries_.begin()) entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->second;
    }

    // Replaces the value of a present key (nothing dropped); otherwise drops
    // the least recently used entry when full and inserts at the front.
    void put(const std::string& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            it->second->second = std::move(value);
            if (it->second != entries_.begin()) entries_.splice(entries_.begin(), entries_, it->second);
            return;
        }
        if (entries_.size() > kCapacity - 1) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        entries_.emplace_front(key, std::move(value));
        index_.emplace(key, entries_.begin());
    }

    void clear() {
        index_.clear();
        entries_.clear();
    }

    std::size_t size() const noexcept { return entries_.size(); }
    bool contains(const std::string& key) const { return index_.count(key) != 0; }

private:
    using Entries = std::list<std::pair<std::string, V>>;
    Entries entries_;
    std::unordered_map<std::string, typename Entries::iterator> index_;
};

}  // namespace tovalix
