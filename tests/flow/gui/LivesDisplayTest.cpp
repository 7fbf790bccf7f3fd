// The row of hearts against a started game manager's lives.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "flow/GameManager.h"
#include "flow/gui/LivesDisplay.h"

namespace {

using eng::GameObject;
using eng::Ref;

// Covers the first build and one later change. MaximumLives decides how many of the ten hearts are
// shown, and CurrentLives how many of those are full.
TEST(LivesDisplay, ReplacesItsChildrenWithHeartsThatFollowTheLives) {
    eng::test::TestWorld world;
    const Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
    mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                           eng::AudioMixerSetting::Volume);
    const Ref<flow::GameManager> manager = world
                                               .Spawn("GameManager",
                                                      [mixer](GameObject& go) {
                                                          // The fields are set while the object is being
                                                          // spawned, so they are in place before the first
                                                          // Step starts the manager.
                                                          const auto created =
                                                              go.AddComponent<flow::GameManager>();
                                                          created->TargetMixer = mixer;
                                                          created->MaximumLives = 3;
                                                          created->CurrentLives = 2;
                                                      })
                                               ->GetComponent<flow::GameManager>();
    // Two one-pixel sprites cut from one texture: distinct objects, so the checks below can tell a
    // full heart from an empty one by reference.
    const Ref<eng::Texture2D> texture = eng::Texture2D::Create(2, 1);
    const Ref<eng::Sprite> full =
        eng::Sprite::Create(texture, eng::Rect(0, 0, 1, 1), eng::Vector2(0.5f, 0.5f));
    const Ref<eng::Sprite> empty =
        eng::Sprite::Create(texture, eng::Rect(1, 0, 1, 1), eng::Vector2(0.5f, 0.5f));
    const Ref<GameObject> row = world.Spawn("Lives", [full, empty](GameObject& go) {
        go.AddComponent<eng::RectTransform>();
        const auto display = go.AddComponent<flow::LivesDisplay>();
        display->HeartFull = full;
        display->HeartEmpty = empty;
    });
    // These two stand for whatever the row held beforehand. If they survived the rebuild, the
    // count after the step would be 12 instead of 10.
    for (const char* name : {"Placeholder", "Other"}) {
        const Ref<GameObject> child = world.Spawn(name);
        child->transform()->SetParent(row->transform());
    }
    ASSERT_EQ(row->transform()->childCount(), 2);

    world.Step();
    ASSERT_EQ(row->transform()->childCount(), 10) << "the old children are gone at the end of the frame";
    for (int i = 0; i < 10; ++i) {
        const Ref<eng::Transform> heart = row->transform()->GetChild(i);
        EXPECT_EQ(heart->gameObject()->name(), "Heart" + std::to_string(i));
        const Ref<eng::RectTransform> rect = eng::RefCast<eng::RectTransform>(heart);
        EXPECT_EQ(rect->sizeDelta(), eng::Vector2(50.0f, 50.0f));
        EXPECT_EQ(rect->localScale(), eng::Vector3::one());
        const Ref<eng::Image> image = heart->GetComponent<eng::Image>();
        // With 2 of 3 lives, hearts 0 and 1 are full, heart 2 is empty and hearts 3 to 9 are
        // disabled. The sprite of a disabled heart is left unchecked because it isn't drawn.
        if (i < 3) {
            EXPECT_EQ(image->sprite(), i < 2 ? full : empty) << "heart " << i;
        }
        EXPECT_EQ(image->enabled(), i < 3) << "heart " << i;
    }

    // The field is written directly and the display isn't told, so it has to read the manager
    // again during the next step. Heart 2 is the one that changes, from empty to full.
    manager->CurrentLives = 3;
    world.Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row->transform()->GetChild(i)->GetComponent<eng::Image>()->sprite(), full) << "heart " << i;
    }
}

}  // namespace
