/*
 * Builds identifier and link strings from designer-entered fields and the constants in
 * ComponentTexts. The three identifier getters share one helper that picks between default and
 * prefixed field, and the link is assembled from the current identifier on each call.
 */
#include "game/components/IdentifierSettings.h"

#include <string_view>

#include "game/components/ComponentTexts.h"

namespace game {

namespace {

std::string Prefixed(const std::string& field, std::string_view fallback, std::string_view prefix) {
    // The default is returned without the prefix: with prefix "p-" and default "d", an empty field
    // gives "d" and "x" gives "p-x".
    if (field.empty()) return std::string(fallback);
    return std::string(prefix) + field;
}

}  // namespace

std::string PrefixedIdSettings::FirstId() const {
    return Prefixed(firstId, ComponentTexts::kFirstIdDefault, ComponentTexts::kFirstIdPrefix);
}

std::string PrefixedIdSettings::SecondId() const {
    return Prefixed(secondId, ComponentTexts::kSecondIdDefault, ComponentTexts::kSecondIdPrefix);
}

std::string PrefixedIdSettings::ThirdId() const {
    return Prefixed(thirdId, ComponentTexts::kThirdIdDefault, ComponentTexts::kThirdIdPrefix);
}

// An empty firstId still yields a link, built around the default first identifier.
std::string PrefixedIdSettings::Link() const { return linkPrefix + CurrentId() + linkSuffix; }

std::string PrefixedIdSettings::DefaultLink() {
    return std::string(ComponentTexts::kDefaultLinkFirstPart) +
           std::string(ComponentTexts::kDefaultLinkSecondPart) + std::string(ComponentTexts::kSharedSuffix);
}

std::string DualIdSettings::DefaultText() {
    return std::string(ComponentTexts::kDefaultTextFirstPart) +
           std::string(ComponentTexts::kDefaultTextSecondPart) + std::string(ComponentTexts::kSharedSuffix);
}

}  // namespace game
