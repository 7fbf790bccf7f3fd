/*
 * Connects scene objects to SocialHelper: a bootstrap that stores the leaderboard id and asks for
 * sign-in, a button that reports its score, and an entry point that opens the platform's view.
 */
#include "game/social/LeaderboardComponents.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/services/social/Social.h"
#include "engine/ui/Button.h"
#include "game/social/SocialHelper.h"
#include "game/social/SocialTexts.h"

namespace game {

void LeaderboardBootstrap::Start() { StartCoroutine(Bootstrap()); }

eng::Routine LeaderboardBootstrap::Bootstrap() {
    co_yield nullptr;
    SocialHelper::SetLeaderboardId(settings->firstId);
    eng::PlayerPrefs::Save();
    co_yield nullptr;
    if (!SocialHelper::SignInRequested()) SocialHelper::Authenticate();
    // Set even when the request failed, so a later bootstrap in the same run does not ask again.
    SocialHelper::SetSignInRequested(true);
    Destroy(gameObject());
}

void ReportScoreButton::Start() {
    const eng::Ref<ReportScoreButton> self(this);
    GetComponent<eng::Button>()->onClick.AddListener([self] {
        // The check covers a press that comes after the component is destroyed; the score is read
        // at the press.
        if (self != nullptr) SocialHelper::ReportScore(self->score);
    });
}

void LeaderboardViewButton::ShowLeaderboardView() {
    eng::Social::ShowLeaderboardUI();
    eng::Debug::Log(SocialTexts::kViewOpenedLog);
}

}  // namespace game
