/*
 * Fixes the walking order of OrderedMap and its behaviour around duplicates, missing keys, custom
 * comparers, copies and changes made during a walk. Entries sit in numbered slots and a walk goes
 * through them by slot, so the order is insertion order until a removed entry's slot is reused.
 * Small tests state these rules with hand-worked sequences compared as text. The last test runs
 * thousands of pseudo-random changes against a simple model, using a hash that forces collisions.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"

namespace eng {
namespace {

// Joins the entries in walking order as "key=value" with single spaces, so one string comparison
// checks keys, values and order together.
template <class Map>
std::string Walk(const Map& map) {
    std::string out;
    for (const auto& [key, value] : map) {
        if (!out.empty()) out += ' ';
        out += key + "=" + FormatInt(value);
    }
    return out;
}

using StringMap = OrderedMap<std::string, int>;

TEST(OrderedMap, WalksSlotsWithTheLastFreedSlotReusedFirst) {
    struct Step {
        enum Kind { Add, Remove, Clear } kind;
        std::string key;
        int value = 0;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string walk;
    };
    // In "last freed first", removing b and d frees slots 1 and 3 in that order. x then takes slot
    // 3, y takes slot 1, and z finds none free and is appended. The clear case removes b first, so
    // a free slot that outlived Clear would upset the order of x, y and z.
    const Case cases[] = {
        {"insertion order", {{Step::Add, "a", 1}, {Step::Add, "b", 2}, {Step::Add, "c", 3}}, "a=1 b=2 c=3"},
        {"new key takes the freed slot",
         {{Step::Add, "a", 1},
          {Step::Add, "b", 2},
          {Step::Add, "c", 3},
          {Step::Remove, "b"},
          {Step::Add, "d", 4}},
         "a=1 d=4 c=3"},
        {"last freed first",
         {{Step::Add, "a", 1},
          {Step::Add, "b", 2},
          {Step::Add, "c", 3},
          {Step::Add, "d", 4},
          {Step::Add, "e", 5},
          {Step::Remove, "b"},
          {Step::Remove, "d"},
          {Step::Add, "x", 6},
          {Step::Add, "y", 7},
          {Step::Add, "z", 8}},
         "a=1 y=7 c=3 x=6 e=5 z=8"},
        {"re-adding a removed key takes its slot back",
         {{Step::Add, "a", 1}, {Step::Add, "b", 2}, {Step::Remove, "a"}, {Step::Add, "a", 3}},
         "a=3 b=2"},
        {"clear starts again from slot 0",
         {{Step::Add, "a", 1},
          {Step::Add, "b", 2},
          {Step::Add, "c", 3},
          {Step::Remove, "b"},
          {Step::Clear, ""},
          {Step::Add, "x", 1},
          {Step::Add, "y", 2},
          {Step::Add, "z", 3}},
         "x=1 y=2 z=3"},
    };
    for (const Case& c : cases) {
        StringMap map;
        for (const Step& s : c.steps) {
            if (s.kind == Step::Add) map.Add(s.key, s.value);
            if (s.kind == Step::Remove) {
                // The scripts remove only keys that are present, so a false result means the map
                // lost one.
                EXPECT_TRUE(map.Remove(s.key)) << c.name;
            }
            if (s.kind == Step::Clear) map.Clear();
        }
        EXPECT_EQ(Walk(map), c.walk) << c.name;
    }
}

TEST(OrderedMap, SetReplacesInPlaceAndAddRejectsDuplicates) {
    StringMap map{{"a", 1}, {"b", 2}, {"c", 3}};
    // Replacing the value keeps a in its slot, while the missing key d is added at the end.
    map.Set("a", 10);
    map.Set("d", 4);
    EXPECT_EQ(Walk(map), "a=10 b=2 c=3 d=4");
    EXPECT_EQ(map.Count(), 4);

    // A refused Add must leave both the old value and the count alone.
    EXPECT_THROW(map.Add("b", 20), ArgumentError);
    EXPECT_EQ(map.at("b"), 2);
    EXPECT_EQ(map.Count(), 4);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_THROW((StringMap{{"x", 1}, {"x", 2}}), ArgumentError);
}

TEST(OrderedMap, LookupsOfPresentAndMissingKeys) {
    StringMap map{{"coin", 5}, {"gem", 50}};
    // Looking up through a const reference makes sure that reading does not need a mutable map.
    const StringMap& view = map;

    int out = -1;
    EXPECT_TRUE(view.TryGetValue("gem", out));
    EXPECT_EQ(out, 50);
    // The marker is set again so that a failed lookup that writes to the output shows up.
    out = -1;
    EXPECT_FALSE(view.TryGetValue("key", out));
    EXPECT_EQ(out, -1);

    map.at("coin") += 1;
    EXPECT_EQ(view.at("coin"), 6);
    // A try block is used because the message is checked too: it must name the missing key in
    // quotes.
    try {
        (void)view.at("heart");
        ADD_FAILURE() << "no KeyNotFoundError";
    } catch (const KeyNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("'heart'"), std::string::npos) << e.what();
    }

    EXPECT_TRUE(view.Contains("coin"));
    EXPECT_FALSE(view.Contains("Coin"));
    EXPECT_EQ(view.Find("heart"), nullptr);
    EXPECT_FALSE(map.Remove("heart"));
    EXPECT_TRUE(map.Remove("coin"));
    EXPECT_FALSE(map.Remove("coin"));
    EXPECT_FALSE(view.Contains("coin"));
    EXPECT_EQ(map.Count(), 1);
}

TEST(OrderedMap, ComparerSuppliesHashAndEquality) {
    // The comparer must give equal keys equal hashes. If "Player" and "PLAYER" hashed differently,
    // the lookup could miss the entry before equality was even asked.
    OrderedMap<std::string, int, OrdinalIgnoreCase> map;
    map.Add("Player", 1);
    EXPECT_TRUE(map.Contains("PLAYER"));
    EXPECT_TRUE(map.Contains(std::string_view("player")));  // looked up without building a string
    EXPECT_THROW(map.Add("player", 2), ArgumentError);
    map.Set("pLAYER", 3);
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Keys(), std::vector<std::string>{"Player"});  // the first spelling stays
    EXPECT_EQ(map.at("player"), 3);
}

TEST(OrderedMap, ChangingTheMapDuringAWalkIsSafe) {
    StringMap map{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    std::vector<std::string> seen;
    for (auto& [key, value] : map) {
        seen.push_back(key);
        value *= 10;                      // before any Add: growing the map moves the values
        if (key == "a") map.Remove("b");  // skipped, not visited
        if (key == "c") map.Add("e", 5);  // takes b's freed slot, behind the walk
        if (key == "d") map.Add("f", 6);  // appended, ahead of the walk
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d", "f"}));
    // e still has 5 because the walk had already passed slot 1 when it was added. f was added
    // ahead, was visited and went from 6 to 60.
    EXPECT_EQ(Walk(map), "a=10 e=5 c=30 d=40 f=60");

    std::size_t visited = 0;
    for (const auto& entry : map) {
        (void)entry;
        ++visited;
        map.Clear();
    }
    // After Clear the walk must end by itself, which means it cannot rely on an end position taken
    // at the start.
    EXPECT_EQ(visited, 1u);
}

TEST(OrderedMap, CopiesAreIndependent) {
    StringMap original{{"a", 1}, {"b", 2}, {"c", 3}};
    // Leaves slot 1 free before copying, so the copy has to take over the free slots as well as
    // the entries. Each map then fills its own slot 1.
    original.Remove("b");
    StringMap copy = original;
    copy.Add("d", 4);  // takes the freed slot in the copy only
    original.Add("x", 9);
    EXPECT_EQ(Walk(copy), "a=1 d=4 c=3");
    EXPECT_EQ(Walk(original), "a=1 x=9 c=3");

    copy = original;
    EXPECT_EQ(Walk(copy), "a=1 x=9 c=3");
    StringMap moved = std::move(copy);
    EXPECT_EQ(Walk(moved), "a=1 x=9 c=3");
}

// Every key in one of three long probe runs; one run starts near the end of the table and wraps, so
// removals must repair runs across the wrap.
struct CollidingHash {
    std::size_t operator()(int key) const {
        constexpr std::size_t kHashes[] = {21, 8, 0};
        // Keys must not be negative here, or the remainder could index outside the array. The test
        // uses 0 to 63, which puts 21 or 22 keys on each hash.
        return kHashes[key % 3];
    }
};

TEST(OrderedMap, StaysConsistentWithASimpleModelUnderRandomChanges) {
    OrderedMap<int, int, CollidingHash> map;
    std::vector<std::optional<std::pair<int, int>>> slots;  // the model: slots and a free stack
    std::vector<std::size_t> freeSlots;
    // The fixed seed gives the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(1234);

    // Returns a pointer into the model's vector, which is valid only until that vector grows or is
    // cleared. Callers finish with it before that.
    const auto modelFind = [&](int key) -> std::optional<std::pair<int, int>>* {
        for (auto& s : slots) {
            if (s && s->first == key) return &s;
        }
        return nullptr;
    };
    for (int step = 0; step < 4000; ++step) {
        const int key = static_cast<int>(rng() % 64);
        const int value = step;
        // Half of the draws set a key and four in ten remove one. The remaining tenth clears only
        // on steps divisible by 500, so the table has time to fill and wear between clears.
        const unsigned action = rng() % 10;
        if (action < 5) {
            auto* found = modelFind(key);
            map.Set(key, value);
            // Mirrors the slot rule: replace in place, otherwise reuse the most recently freed
            // slot, otherwise append.
            if (found != nullptr) {
                (*found)->second = value;
            } else if (!freeSlots.empty()) {
                slots[freeSlots.back()] = std::pair{key, value};
                freeSlots.pop_back();
            } else {
                slots.push_back(std::pair{key, value});
            }
        } else if (action < 9) {
            auto* found = modelFind(key);
            ASSERT_EQ(map.Remove(key), found != nullptr) << step;
            if (found != nullptr) {
                found->reset();
                // The distance from the start of the vector is the slot number, pushed last so
                // that it is reused first.
                freeSlots.push_back(static_cast<std::size_t>(found - slots.data()));
            }
        } else if (step % 500 == 0) {
            map.Clear();
            slots.clear();
            freeSlots.clear();
        }

        std::vector<std::pair<int, int>> expected;
        for (const auto& s : slots) {
            if (s) expected.push_back(*s);
        }
        std::vector<std::pair<int, int>> actual;
        for (const auto& [k, v] : map) actual.emplace_back(k, v);
        ASSERT_EQ(actual, expected) << step;
        ASSERT_EQ(map.Count(), static_cast<int>(expected.size()));
        // Looks up absent keys too. A badly repaired probe run can hide a key that the walk above
        // still shows.
        for (int k = 0; k < 64; ++k) {
            const auto* found = modelFind(k);
            const int* value = map.Find(k);
            ASSERT_EQ(value != nullptr, found != nullptr) << "step " << step << " key " << k;
            if (value != nullptr) {
                ASSERT_EQ(*value, (*found)->second);
            }
        }
    }
}

}  // namespace
}  // namespace eng
