/*
 * Starts a single tween from zero to the points held at Start and writes each step into the text;
 * points gained later are not followed.
 */
#include "flow/gui/PointsCounter.h"

#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/services/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"

namespace flow {

void PointsCounter::Start() {
    _text = GetComponent<eng::Text>();
    // The callback captures a handle instead of `this`, so a step that arrives after the counter
    // is gone returns early.
    const eng::Ref<PointsCounter> self(this);
    eng::Tweens::Value<float>(eng::Ref<eng::Object>(self), 0.0f,
                              static_cast<float>(GameManager::Instance()->Points), CountDuration,
                              [self](const float& value) {
                                  PointsCounter* counter = self.Get();
                                  if (counter == nullptr) return;
                                  if (eng::Text* text = counter->_text.Get()) {
                                      text->SetText(PointsFormat::Format(value, counter->NumberFormat));
                                  }
                              })
        .SetEase(CountEase);
}

}  // namespace flow
