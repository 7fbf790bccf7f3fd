#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/math/Random.h"

namespace foundation {

class CollectionHelpers {
public:
    /// Shuffles the list in place with the global random source; every order can come out.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        if (count - 1 <= 0) return;
        for (int i = 1; i < count; ++i) {
            const int r = eng::Random::Range(i - 1, count);
            std::swap(list[static_cast<std::size_t>(i - 1)], list[static_cast<std::size_t>(r)]);
        }
    }
};

}  // namespace foundation
