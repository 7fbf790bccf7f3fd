#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

// String comparers. Each works as both the hash and the equality of a hash container
// (std::unordered_map<std::string, V, OrdinalIgnoreCase, OrdinalIgnoreCase>, OrderedMap) and is
// transparent, so lookups may pass a std::string_view or a literal without building a string.
namespace eng {

// Byte-wise comparison.
struct Ordinal {
    using is_transparent = void;

    static bool Equals(std::string_view a, std::string_view b) { return a == b; }
    static std::size_t Hash(std::string_view s) { return std::hash<std::string_view>{}(s); }
    // <0, 0 or >0, comparing bytes as unsigned values; a prefix sorts first.
    static int Compare(std::string_view a, std::string_view b) {
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    std::size_t operator()(std::string_view s) const { return Hash(s); }
    bool operator()(std::string_view a, std::string_view b) const { return Equals(a, b); }
};

// Byte-wise comparison with ASCII letters folded to upper case; bytes >= 0x80 compare as they are.
// Folding to upper case means '_' (0x5F) sorts after every letter. Hash and Equals work on eight
// bytes at a time.
struct OrdinalIgnoreCase {
    using is_transparent = void;

    static constexpr unsigned char Fold(unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
    }

    static bool Equals(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        std::size_t i = 0;
        for (; i + 8 <= a.size(); i += 8) {
            if (FoldWord(LoadWord(a.data() + i)) != FoldWord(LoadWord(b.data() + i))) return false;
        }
        for (; i < a.size(); ++i) {
            if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    }

    // Eight folded bytes at a time, then the tail; mixed by multiply and shift.
    static std::size_t Hash(std::string_view s) {
        std::uint64_t h = 0x243F6A8885A308D3ull ^ s.size();
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) h = Mix(h ^ FoldWord(LoadWord(s.data() + i)));
        if (i < s.size()) {
            std::uint64_t tail = 0;
            for (std::size_t k = 0; i + k < s.size(); ++k) {
                tail |= std::uint64_t{Fold(static_cast<unsigned char>(s[i + k]))} << (8 * k);
            }
            h = Mix(h ^ tail);
        }
        return static_cast<std::size_t>(h);
    }

    static int Compare(std::string_view a, std::string_view b) {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
            const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }

    std::size_t operator()(std::string_view s) const { return Hash(s); }
    bool operator()(std::string_view a, std::string_view b) const { return Equals(a, b); }

private:
    static std::uint64_t LoadWord(const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof(w));
        return w;
    }

    // Folds the eight bytes of a word at once: a byte in 'a'..'z' (and below 0x80) loses bit 0x20.
    // Adding to the low seven bits of each byte never carries into the next byte.
    static std::uint64_t FoldWord(std::uint64_t w) {
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        const std::uint64_t low = w & kLow7;
        const std::uint64_t atLeastA = low + 0x1F1F1F1F1F1F1F1Full;  // high bit set when >= 'a'
        const std::uint64_t aboveZ = low + 0x0505050505050505ull;    // high bit set when > 'z'
        const std::uint64_t lower = atLeastA & ~aboveZ & ~w & kHigh;
        return w ^ (lower >> 2);
    }

    static std::uint64_t Mix(std::uint64_t h) {
        h *= 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
};

// The default string sort: ordinal ignoring case, ties broken ordinally ("A" before "a").
// A strict weak ordering for std::sort, std::map and std::set.
struct DefaultStringLess {
    using is_transparent = void;

    bool operator()(std::string_view a, std::string_view b) const {
        const int c = OrdinalIgnoreCase::Compare(a, b);
        return c != 0 ? c < 0 : Ordinal::Compare(a, b) < 0;
    }
};

}  // namespace eng
