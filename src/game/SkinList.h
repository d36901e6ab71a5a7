#pragma once
// A per-skin list: one entry per skin number the shop table offers, found by that number. Skin
// numbers run up to the largest whole number, so the list holds only the skins it was given (kept in
// number order), never a slot for every number below the largest.
#include <algorithm>
#include <utility>
#include <vector>

namespace Pelto {

template <typename T>
class SkinList {
public:
    // Sets the entry of skin `skin`, replacing one it had.
    void Set(int skin, T entry) {
        auto at = std::lower_bound(_entries.begin(), _entries.end(), skin, Before);
        if (at != _entries.end() && at->first == skin) {
            at->second = std::move(entry);
        } else {
            _entries.emplace(at, skin, std::move(entry));
        }
    }
    // The entry of skin `skin`, or nullptr when the list has none for it.
    const T* Find(int skin) const {
        auto at = std::lower_bound(_entries.begin(), _entries.end(), skin, Before);
        return at != _entries.end() && at->first == skin ? &at->second : nullptr;
    }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

private:
    static bool Before(const std::pair<int, T>& entry, int skin) { return entry.first < skin; }
    std::vector<std::pair<int, T>> _entries;
};

}  // namespace Pelto
