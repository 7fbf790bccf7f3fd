#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// An immutable record of a name (which may be null) and three floats, compared member-wise and
/// hashed so that equal records hash equal. Floats compare as the runtime does: NaN equals NaN and
/// +0 equals -0.
class AnonymousRecord4 {
public:
    AnonymousRecord4(std::optional<std::string> item1, float item2, float item3, float item4)
        : _item1(std::move(item1)), _item2(item2), _item3(item3), _item4(item4) {}

    const std::optional<std::string>& Item1() const { return _item1; }
    float Item2() const { return _item2; }
    float Item3() const { return _item3; }
    float Item4() const { return _item4; }

    bool Equals(const AnonymousRecord4& other) const;
    friend bool operator==(const AnonymousRecord4& a, const AnonymousRecord4& b) { return a.Equals(b); }

    /// FNV-1a over the name's bytes (0 for a null name), mixed with the three floats' bit patterns
    /// (-0 folded to +0, every NaN to one NaN) through a murmur finaliser.
    std::int32_t GetHashCode() const;
    /// GetHashCode of the record (name, item2, item3, item4), without building it.
    static std::int32_t HashOf(std::string_view name, float item2, float item3, float item4);

private:
    std::optional<std::string> _item1;
    float _item2;
    float _item3;
    float _item4;
};

}  // namespace foundation
