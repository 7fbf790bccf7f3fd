#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/runtime/NumberText.h"

namespace eng {

namespace detail {

// A hash functor that can also compare two keys (such as OrdinalIgnoreCase) is its own equality.
template <class K, class Hash>
using OrderedMapEq =
    std::conditional_t<std::is_invocable_r_v<bool, const Hash&, const K&, const K&>, Hash, std::equal_to<K>>;

template <class Q>
std::string DescribeKey(const Q& key) {
    if constexpr (std::convertible_to<const Q&, std::string_view>) {
        return " '" + std::string(std::string_view(key)) + "'";
    } else if constexpr (std::integral<Q> && !std::same_as<Q, bool>) {
        return " " + FormatInt(key);
    } else {
        return "";
    }
}

}  // namespace detail

// A hash map that walks its entries in slot order.
//
// Entries live in a vector of slots; a hash index maps each key to its slot. Removing a key frees
// its slot onto a last-freed-first list, and the next new key takes the most recently freed slot:
// a, b, c, Remove(b), Add(d) walks a, d, c. Until the first removal the walk is insertion order.
//
// Iteration yields std::pair<const K, V>& (`.first`, `.second`, or `auto& [key, value]`). Iterators
// hold a slot index, so changing the map during a walk is safe: a removed entry is skipped, a key
// added in a slot ahead of the walk (or appended) is visited. References to values stay valid until
// the entry is removed or the map grows.
//
// Hash and Eq may be transparent (both with `is_transparent`, as the string comparers are); lookups
// then accept any key-like type, e.g. a std::string_view for std::string keys.
template <class K, class V, class Hash = std::hash<K>, class Eq = detail::OrderedMapEq<K, Hash>>
class OrderedMap {
    static constexpr bool kTransparent = requires {
        typename Hash::is_transparent;
        typename Eq::is_transparent;
    };

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;

    template <bool Const>
    class Iterator {
        using MapPointer = std::conditional_t<Const, const OrderedMap*, OrderedMap*>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = OrderedMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iterator() = default;
        template <bool OtherConst>
        requires(Const && !OtherConst) Iterator(const Iterator<OtherConst>& other)
            : _map(other._map), _index(other._index) {}

        reference operator*() const { return *_map->_slots[_index].entry; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            ++_index;
            SkipFree();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // Every iterator past the last slot equals end(), however the map changed meanwhile.
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a._index == b._index || (a.Done() && b.Done());
        }

    private:
        friend class OrderedMap;
        template <bool>
        friend class Iterator;

        Iterator(MapPointer map, std::size_t index) : _map(map), _index(index) { SkipFree(); }

        bool Done() const { return _map == nullptr || _index >= _map->_slots.size(); }
        void SkipFree() {
            while (!Done() && !_map->_slots[_index].entry.has_value()) ++_index;
        }

        MapPointer _map = nullptr;
        std::size_t _index = 0;
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    OrderedMap() = default;
    // Adds the pairs in order; a repeated key raises ArgumentError.
    OrderedMap(std::initializer_list<std::pair<K, V>> pairs) {
        Reserve(static_cast<int>(pairs.size()));
        for (const auto& [key, value] : pairs) Add(key, value);
    }
    OrderedMap(const OrderedMap&) = default;
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            OrderedMap copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    int Count() const { return _count; }

    // Makes room for `count` entries without growing again.
    void Reserve(int count) {
        if (count <= 0) return;
        _slots.reserve(static_cast<std::size_t>(count));
        std::size_t size = _buckets.empty() ? kMinBuckets : _buckets.size();
        while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
        if (size > _buckets.size()) Rehash(size);
    }

    // Adds a new key; raises ArgumentError if the key is already present.
    V& Add(K key, V value) {
        const std::uint32_t tag = Tag(key);
        if (FindBucket(key, tag) >= 0) {
            throw ArgumentError("An item with the same key has already been added. Key:" +
                                detail::DescribeKey(key));
        }
        return Insert(tag, std::move(key), std::move(value));
    }

    // Adds the key, or replaces its value in place (the entry keeps its slot).
    V& Set(K key, V value) {
        const std::uint32_t tag = Tag(key);
        const int bucket = FindBucket(key, tag);
        if (bucket >= 0) {
            V& stored = SlotAt(bucket).second;
            stored = std::move(value);
            return stored;
        }
        return Insert(tag, std::move(key), std::move(value));
    }

    // Lookups take a `const K&`, or with transparent Hash and Eq any key-like type.

    // Copies the value into `out` and returns true, or leaves `out` unchanged and returns false.
    bool TryGetValue(const K& key, V& out) const { return TryGetValueOf(key, out); }
    template <class Q>
    requires kTransparent bool TryGetValue(const Q& key, V& out) const { return TryGetValueOf(key, out); }

    // The value of the key, or nullptr.
    V* Find(const K& key) { return FindOf(key); }
    const V* Find(const K& key) const { return FindOf(key); }
    template <class Q>
    requires kTransparent V* Find(const Q& key) { return FindOf(key); }
    template <class Q>
    requires kTransparent const V* Find(const Q& key) const { return FindOf(key); }

    // The value of the key; raises KeyNotFoundError if it is missing.
    V& at(const K& key) { return AtOf(key); }
    const V& at(const K& key) const { return AtOf(key); }
    template <class Q>
    requires kTransparent V& at(const Q& key) { return AtOf(key); }
    template <class Q>
    requires kTransparent const V& at(const Q& key) const { return AtOf(key); }

    bool Contains(const K& key) const { return FindBucket(key, Tag(key)) >= 0; }
    template <class Q>
    requires kTransparent bool Contains(const Q& key) const { return FindBucket(key, Tag(key)) >= 0; }

    // Removes the key and frees its slot; false if it was absent.
    bool Remove(const K& key) { return RemoveOf(key); }
    template <class Q>
    requires kTransparent bool Remove(const Q& key) { return RemoveOf(key); }

    // Empties the map; the next key added takes slot 0 again.
    void Clear() {
        _slots.clear();
        for (Bucket& b : _buckets) b.slot = kEmpty;
        _count = 0;
        _freeHead = -1;
    }

    // Snapshots in slot order.
    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(static_cast<std::size_t>(_count));
        for (const auto& entry : *this) keys.push_back(entry.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(static_cast<std::size_t>(_count));
        for (const auto& entry : *this) values.push_back(entry.second);
        return values;
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, kEnd); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, kEnd); }

private:
    struct Slot {
        Slot(K&& key, V&& value) : entry(std::in_place, std::move(key), std::move(value)) {}
        std::optional<value_type> entry;  // empty while the slot is free
        int nextFree = -1;
    };

    // Open addressing with linear probing. `tag` is the top 32 bits of the mixed hash; its top bits
    // give the home bucket, so growing never needs the keys' hashes again.
    struct Bucket {
        std::uint32_t tag = 0;
        std::int32_t slot = kEmpty;
    };

    static constexpr std::int32_t kEmpty = -1;
    static constexpr std::size_t kMinBuckets = 8;
    static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

    template <class Q>
    std::uint32_t Tag(const Q& key) const {
        // Fibonacci mixing, so weak hashes (identity hashes of integers) still spread.
        const std::uint64_t mixed = static_cast<std::uint64_t>(_hash(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::uint32_t>(mixed >> 32);
    }

    std::size_t Home(std::uint32_t tag) const { return static_cast<std::size_t>(tag >> _shift); }

    value_type& SlotAt(int bucket) {
        return *_slots[static_cast<std::size_t>(_buckets[static_cast<std::size_t>(bucket)].slot)].entry;
    }
    const value_type& SlotAt(int bucket) const {
        return *_slots[static_cast<std::size_t>(_buckets[static_cast<std::size_t>(bucket)].slot)].entry;
    }

    template <class Q>
    bool RemoveOf(const Q& key) {
        const int bucket = FindBucket(key, Tag(key));
        if (bucket < 0) return false;
        const int slot = _buckets[static_cast<std::size_t>(bucket)].slot;
        EraseBucket(static_cast<std::size_t>(bucket));
        Slot& freed = _slots[static_cast<std::size_t>(slot)];
        freed.entry.reset();
        freed.nextFree = _freeHead;
        _freeHead = slot;
        --_count;
        return true;
    }

    template <class Q>
    V* FindOf(const Q& key) {
        const int bucket = FindBucket(key, Tag(key));
        return bucket < 0 ? nullptr : &SlotAt(bucket).second;
    }
    template <class Q>
    const V* FindOf(const Q& key) const {
        const int bucket = FindBucket(key, Tag(key));
        return bucket < 0 ? nullptr : &SlotAt(bucket).second;
    }

    template <class Q>
    bool TryGetValueOf(const Q& key, V& out) const {
        const V* value = FindOf(key);
        if (value == nullptr) return false;
        out = *value;
        return true;
    }

    template <class Q>
    V& AtOf(const Q& key) {
        V* value = FindOf(key);
        if (value == nullptr) ThrowKeyNotFound(key);
        return *value;
    }
    template <class Q>
    const V& AtOf(const Q& key) const {
        const V* value = FindOf(key);
        if (value == nullptr) ThrowKeyNotFound(key);
        return *value;
    }

    template <class Q>
    [[noreturn]] static void ThrowKeyNotFound(const Q& key) {
        throw KeyNotFoundError("The given key" + detail::DescribeKey(key) + " was not present in the map.");
    }

    template <class Q>
    int FindBucket(const Q& key, std::uint32_t tag) const {
        if (_buckets.empty()) return -1;
        const std::size_t mask = _buckets.size() - 1;
        for (std::size_t i = Home(tag);; i = (i + 1) & mask) {
            const Bucket& b = _buckets[i];
            if (b.slot == kEmpty) return -1;
            if (b.tag == tag && _eq(_slots[static_cast<std::size_t>(b.slot)].entry->first, key)) {
                return static_cast<int>(i);
            }
        }
    }

    V& Insert(std::uint32_t tag, K&& key, V&& value) {
        // Keep the load at most one half; grow before touching the slots so a failure leaves no trace.
        if (2 * static_cast<std::size_t>(_count + 1) > _buckets.size()) {
            Rehash(_buckets.empty() ? kMinBuckets : 2 * _buckets.size());
        }
        int slot = _freeHead;
        if (slot >= 0) {
            Slot& reused = _slots[static_cast<std::size_t>(slot)];
            reused.entry.emplace(std::move(key), std::move(value));
            _freeHead = reused.nextFree;
            reused.nextFree = -1;
        } else {
            slot = static_cast<int>(_slots.size());
            _slots.emplace_back(std::move(key), std::move(value));
        }
        Place(tag, slot);
        ++_count;
        return _slots[static_cast<std::size_t>(slot)].entry->second;
    }

    void Place(std::uint32_t tag, int slot) {
        const std::size_t mask = _buckets.size() - 1;
        std::size_t i = Home(tag);
        while (_buckets[i].slot != kEmpty) i = (i + 1) & mask;
        _buckets[i] = Bucket{tag, slot};
    }

    void Rehash(std::size_t size) {
        std::vector<Bucket> old(size);
        old.swap(_buckets);
        int bits = 0;
        while ((std::size_t{1} << bits) < size) ++bits;
        _shift = 32 - bits;
        for (const Bucket& b : old) {
            if (b.slot != kEmpty) Place(b.tag, b.slot);
        }
    }

    // Backward-shift deletion: pulls later members of the probe run into the hole, so lookups never
    // need tombstones.
    void EraseBucket(std::size_t hole) {
        const std::size_t mask = _buckets.size() - 1;
        for (std::size_t j = (hole + 1) & mask; _buckets[j].slot != kEmpty; j = (j + 1) & mask) {
            const std::size_t home = Home(_buckets[j].tag);
            // The entry at j may move to the hole unless its home lies cyclically in (hole, j].
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            _buckets[hole] = _buckets[j];
            hole = j;
        }
        _buckets[hole].slot = kEmpty;
    }

    std::vector<Slot> _slots;
    std::vector<Bucket> _buckets;  // empty, or a power of two in size
    int _count = 0;
    int _freeHead = -1;
    int _shift = 32;
    [[no_unique_address]] Hash _hash;
    [[no_unique_address]] Eq _eq;
};

class FieldCopier;
template <class T>
void CopyField(T& destination, const T& source, FieldCopier& copier);

// Instantiate's field copy (engine/core/FieldCopy.h): keys as they are, values field by field (handles into
// the copied hierarchy remapped), in the source's walk order.
template <class K, class V, class Hash, class Eq>
void CopyField(OrderedMap<K, V, Hash, Eq>& destination, const OrderedMap<K, V, Hash, Eq>& source,
               FieldCopier& copier) {
    destination.Clear();
    for (const auto& [key, value] : source) {
        V copy{};
        CopyField(copy, value, copier);
        destination.Set(key, std::move(copy));
    }
}

}  // namespace eng
