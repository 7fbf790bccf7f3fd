/*
 * Compares and hashes a record of one optional name and three floats. Both hash entry points end
 * in Combine, so a lookup by loose values agrees with the hash of a stored record that has a name.
 * FloatEquals and FloatBits must treat NaN and signed zero alike, or equal records could hash
 * differently.
 */
#include "foundation/pools/AnonymousRecord4.h"

#include <bit>
#include <cmath>
#include <limits>

namespace foundation {

namespace {

bool FloatEquals(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::uint32_t FloatBits(float value) {
    if (std::isnan(value)) value = std::numeric_limits<float>::quiet_NaN();
    if (value == 0.0f) value = 0.0f;  // -0 counts as +0
    return std::bit_cast<std::uint32_t>(value);
}

std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast keeps a byte above 127 from sign-extending into the upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t Finalise(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

std::int32_t Combine(std::uint32_t hash, float item2, float item3, float item4) {
    // Each round feeds on the previous hash, so swapping two different floats normally changes the
    // result.
    for (const float value : {item2, item3, item4}) hash = Finalise(hash * 31u + FloatBits(value));
    return std::bit_cast<std::int32_t>(hash);
}

}  // namespace

bool AnonymousRecord4::Equals(const AnonymousRecord4& other) const {
    return _item1 == other._item1 && FloatEquals(_item2, other._item2) && FloatEquals(_item3, other._item3) &&
           FloatEquals(_item4, other._item4);
}

std::int32_t AnonymousRecord4::GetHashCode() const {
    return Combine(_item1 ? Fnv1a(*_item1) : 0u, _item2, _item3, _item4);
}

std::int32_t AnonymousRecord4::HashOf(std::string_view name, float item2, float item3, float item4) {
    return Combine(Fnv1a(name), item2, item3, item4);
}

}  // namespace foundation
