#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/InputAxis.h"
#include "engine/input/KeyCode.h"

namespace eng {

class InputFrame;

/// The named buttons and axes, built in code. Names compare ordinal and case-sensitive; several entries
/// may share a name: a button reads true when any entry's positive or alternate positive control does,
/// an axis reads the entry value of largest magnitude. Lookups go through a hash of the name prepared
/// when the entry is added, so queries allocate nothing.
class InputAxisTable {
public:
    /// Adds an entry. An unknown key name or an axis number out of range raises ArgumentError and adds
    /// nothing.
    void Add(const InputAxis& axis);
    /// Removes every entry and every held override.
    void Clear();
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<InputAxis>& entries() const { return _axes; }

    /// Advances the key-driven values over the frame's unscaled step and reads the devices.
    void Update(const InputFrame& frame, float unscaledDeltaTime);

    // Queries; nothing for a name no entry has.
    std::optional<bool> GetButton(const InputFrame& frame, std::string_view name) const;
    std::optional<bool> GetButtonDown(const InputFrame& frame, std::string_view name) const;
    std::optional<bool> GetButtonUp(const InputFrame& frame, std::string_view name) const;
    std::optional<float> GetAxis(std::string_view name) const;
    std::optional<float> GetAxisRaw(std::string_view name) const;

    /// Holds the named axis at a value (smoothed and raw) until released with nullopt; false for a name
    /// no entry has.
    bool SetOverride(std::string_view name, std::optional<float> value);

private:
    struct Bound {
        int negative = -1;
        int positive = -1;
        int altNegative = -1;
        int altPositive = -1;
        float value = 0.0f;
        float raw = 0.0f;
    };
    struct Name {
        std::vector<std::size_t> entries;
        std::optional<float> override_;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };
    template <class Test>
    std::optional<bool> AnyPositive(std::string_view name, Test&& test) const;
    const Name* Find(std::string_view name) const;
    std::optional<float> Largest(std::string_view name, bool raw) const;

    std::vector<InputAxis> _axes;
    std::vector<Bound> _bound;
    std::unordered_map<std::string, Name, Hash, Equal> _names;
};

}  // namespace eng
