/*
 * Builds a row of heart images at start and rewrites their sprites and visibility from the game
 * manager's lives on every frame. Start reaches InitializeHearts through Initialization, and
 * Update goes through UpdateHearts. Both sides share _hearts, where the index in the list is also
 * the number of the life shown.
 */
#include "flow/gui/LivesDisplay.h"

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Containers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "flow/GameManager.h"

namespace flow {

void LivesDisplay::Start() { Initialization(); }

void LivesDisplay::Initialization() { InitializeHearts(); }

void LivesDisplay::InitializeHearts() {
    _hearts.clear();
    // Children go at the end of the frame; the new hearts exist at once.
    for (int i = transform()->childCount() - 1; i >= 0; --i) {
        // Destruction is deferred, so GetChild keeps its indices during this loop, and the old
        // hearts are still children while the new ones are added.
        eng::Object::Destroy(transform()->GetChild(i)->gameObject());
    }
    for (int i = 0; i < NumberOfHearts; ++i) {
        const eng::Ref<eng::GameObject> heart = eng::GameObject::Create(HeartNamePrefix + eng::FormatInt(i));
        const eng::Ref<eng::RectTransform> rect = heart->AddComponent<eng::RectTransform>();
        rect->SetParent(transform(), true);
        const eng::Ref<eng::Image> image = heart->AddComponent<eng::Image>();
        image->SetSprite(HeartFull);
        rect->SetLocalScale(eng::Vector3::one());
        rect->SetSizeDelta(HeartSize);
        _hearts.push_back(image);
    }
}

void LivesDisplay::Update() { UpdateHearts(); }

void LivesDisplay::UpdateHearts() {
    const eng::Ref<GameManager> manager = GameManager::Instance();
    for (int i = 0; i < NumberOfHearts; ++i) {
        eng::Image& heart = *eng::At(_hearts, i);
        // Empty is applied before full, so a heart below both counts ends up full. With 2 current
        // lives, a maximum of 3 and 10 hearts, hearts 0 and 1 are full, 2 is empty and 3 to 9 are
        // hidden.
        if (i < manager->MaximumLives && heart.sprite() != HeartEmpty) heart.SetSprite(HeartEmpty);
        if (i < manager->CurrentLives && heart.sprite() != HeartFull) heart.SetSprite(HeartFull);
        if (i < manager->MaximumLives && !heart.enabled()) heart.SetEnabled(true);
        if (i >= manager->MaximumLives && heart.enabled()) heart.SetEnabled(false);
    }
}

}  // namespace flow
