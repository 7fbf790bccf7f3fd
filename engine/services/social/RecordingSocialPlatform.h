#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/social/ISocialPlatform.h"
#include "engine/services/social/internal/CallbackQueue.h"

namespace eng {

/// A scriptable social platform for tests (Social::SetPlatform): records every request in order and
/// answers with the scripted outcomes after `delayFrames()` frames (1 by default; never synchronously).
/// A kind set to throw raises InvalidOperationError from the request itself, after recording it.
class RecordingSocialPlatform final : public ISocialPlatform {
public:
    enum class Kind { Authenticate, ReportScore, LoadScores, ShowLeaderboardUI, ShowAchievementsUI };
    struct Call {
        Kind kind = Kind::Authenticate;
        std::int64_t score = 0;     // ReportScore
        std::string leaderboardId;  // ReportScore, LoadScores
    };

    // The scripted outcomes.
    bool signInSucceeds = true;
    bool reportSucceeds = true;
    std::vector<Score> scores;  // what LoadScores gives

    /// Frames until a callback; below 1 raises ArgumentError.
    void SetDelayFrames(int frames);
    int delayFrames() const { return _delay; }
    void SetThrowOn(Kind kind, bool throws = true);

    const std::vector<Call>& calls() const { return _calls; }

    bool authenticated() const override { return _authenticated; }
    std::string userName() const override { return _authenticated ? "Tester" : ""; }
    void Authenticate(std::function<void(bool)> callback) override;
    void ReportScore(std::int64_t score, std::string leaderboardId,
                     std::function<void(bool)> callback) override;
    void LoadScores(std::string leaderboardId, std::function<void(std::vector<Score>)> callback) override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    void Tick(int frame) override { _callbacks.RunDue(frame); }

private:
    void Record(Call call);

    bool _authenticated = false;
    int _delay = 1;
    std::vector<Kind> _throwing;
    std::vector<Call> _calls;
    detail::CallbackQueue _callbacks;
};

}  // namespace eng
