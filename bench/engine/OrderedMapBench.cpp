/*
 * Compares case-insensitive string lookups in the engine's ordered map with the same lookups in
 * std::unordered_map. Both benchmarks fill their map from one shared key set, then look up every
 * key once per iteration in a shuffled order and with different letter case.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/OrderedMap.h"

namespace {

constexpr int kKeys = 256;

// Asset-like names, and the same names upper-cased and shuffled for the lookups.
struct Keys {
    std::vector<std::string> stored;
    std::vector<std::string> queries;
};

const Keys& MakeKeys() {
    static const Keys keys = [] {
        const char* const kinds[] = {"Enemy", "Pickup", "Platform", "Effect"};
        Keys k;
        for (int i = 0; i < kKeys; ++i) {
            // The number never repeats below 1000 entries, because 37 and 1000 share no factor, so
            // the stored names are distinct. For i = 30 it is 1110 % 1000 = 110, which makes
            // Platform_110_variant.
            k.stored.push_back(std::string(kinds[i % 4]) + "_" + eng::FormatInt(i * 37 % 1000) + "_variant");
        }
        k.queries = k.stored;
        for (std::string& q : k.queries) {
            std::transform(q.begin(), q.end(), q.begin(), [](unsigned char c) { return std::toupper(c); });
        }
        // The fixed seed gives both maps the same query order, unlike the order of insertion.
        std::shuffle(k.queries.begin(), k.queries.end(), std::mt19937(42));
        return k;
    }();
    return keys;
}

void BM_OrderedMap_Lookup256(benchmark::State& state) {
    const Keys& keys = MakeKeys();
    eng::OrderedMap<std::string, int, eng::OrdinalIgnoreCase> map;
    for (int i = 0; i < kKeys; ++i) map.Add(keys.stored[static_cast<std::size_t>(i)], i);
    for (auto _ : state) {
        int sum = 0;
        // The result is dereferenced unchecked, which relies on each query matching a stored key
        // apart from case.
        for (const std::string& q : keys.queries) sum += *map.Find(q);
        benchmark::DoNotOptimize(sum);
    }
    // One pass makes kKeys lookups, so the reported rate is per lookup.
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_OrderedMap_Lookup256);

void BM_UnorderedMap_Lookup256(benchmark::State& state) {
    const Keys& keys = MakeKeys();
    std::unordered_map<std::string, int, eng::OrdinalIgnoreCase, eng::OrdinalIgnoreCase> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(keys.stored[static_cast<std::size_t>(i)], i);
    for (auto _ : state) {
        int sum = 0;
        for (const std::string& q : keys.queries) sum += map.find(q)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMap_Lookup256);

}  // namespace
