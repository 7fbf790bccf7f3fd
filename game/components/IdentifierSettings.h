#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "engine/core/ScriptableObject.h"
#include "game/components/ComponentTexts.h"

namespace game {

/// Three identifiers and the parts of a link, entered by designers. Each identifier reads as its
/// built-in default while its field is empty, else as its built-in prefix followed by the field.
class PrefixedIdSettings : public eng::ScriptableObject {
    ENG_ASSET(PrefixedIdSettings, eng::ScriptableObject)
public:
    bool active = false;
    std::string firstId;
    std::string thirdId;
    std::string secondId;
    std::string linkPrefix;
    std::string linkSuffix;
    ENG_FIELDS(active, firstId, thirdId, secondId, linkPrefix, linkSuffix)

    bool Active() const { return active; }
    std::string FirstId() const;
    std::string SecondId() const;
    std::string ThirdId() const;
    std::string CurrentId() const { return FirstId(); }
    /// linkPrefix + CurrentId() + linkSuffix.
    std::string Link() const;
    /// The two built-in link parts and the shared suffix.
    static std::string DefaultLink();
};

/// Two identifiers used as stored; both start as the built-in default id, so an unedited asset still
/// names a leaderboard.
class DualIdSettings : public eng::ScriptableObject {
    ENG_ASSET(DualIdSettings, eng::ScriptableObject)
public:
    bool active = true;
    std::string firstId{ComponentTexts::kDualIdDefault};
    std::string secondId{ComponentTexts::kDualIdDefault};
    ENG_FIELDS(active, firstId, secondId)

    std::string CurrentId() const { return firstId; }
    /// The two built-in text parts and the shared suffix.
    static std::string DefaultText();
};

}  // namespace game
