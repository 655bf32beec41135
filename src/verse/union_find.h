// Lines joined into rhyme groups: the verse analysis names a group's letter
// by its root, and the verse marks number the groups the same way.
#pragma once

#include <cstddef>
#include <numeric>
#include <vector>

namespace tarvelin::verse {

class UnionFind {
public:
    explicit UnionFind(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }

    // The root of i's group, halving the path on the way.
    [[nodiscard]] std::size_t find(std::size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }

    // Puts a's group under b's root: b's root names the joined group.
    void join(std::size_t a, std::size_t b) {
        const std::size_t root = find(b);
        parent_[find(a)] = root;
    }

private:
    std::vector<std::size_t> parent_;
};

}  // namespace tarvelin::verse
