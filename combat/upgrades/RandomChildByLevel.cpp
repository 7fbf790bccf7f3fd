/*
 * Shows one random child at start. A single pass deactivates the children and gathers those whose
 * LevelRequirement the player's level meets; one of these is then activated. If none qualifies,
 * all stay inactive.
 */
#include "combat/upgrades/RandomChildByLevel.h"

#include <cstddef>
#include <vector>

#include "engine/audio/AudioMixer.h"  // complete for the game manager
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "flow/GameManager.h"

namespace combat {

void RandomChildByLevel::Start() {
    // Without a game manager the level is 0, which leaves only children with a minimumLevel of 0
    // or less.
    const int level = flow::GameManager::HasInstance() ? flow::GameManager::Instance()->PlayerLevel : 0;
    std::vector<eng::Ref<eng::GameObject>> eligible;
    const eng::Ref<eng::Transform> self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        const eng::Ref<eng::GameObject> child = self->GetChild(i)->gameObject();
        child->SetActive(false);
        const eng::Ref<LevelRequirement> requirement = child->GetComponent<LevelRequirement>();
        if (requirement == nullptr) {
            eng::Debug::LogWarning(child->name() + NoRequirementWarning, this);
            continue;
        }
        if (requirement->minimumLevel <= level) eligible.push_back(child);
    }
    if (eligible.empty()) return;
    // The upper bound is exclusive: three eligible children give index 0, 1 or 2.
    const int chosen = eng::Random::Range(0, static_cast<int>(eligible.size()));
    eligible[static_cast<std::size_t>(chosen)]->SetActive(true);
}

}  // namespace combat
