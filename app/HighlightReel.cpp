#include "app/HighlightReel.h"

#include <algorithm>
#include <cmath>

#include "content/ArenaKit.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/gameplay/MatchHighlights.h"
#include "platform/audio/AudioBackend.h"
#include "platform/input/InputRecorder.h"
#include "platform/render/Camera.h"

namespace cs {
namespace {

// The broadcast position: off the left side of the table, raised, sliding along it behind the
// play; it follows at this fraction of the way per shown frame.
constexpr float kSideDistance = content::arena::kHalfWidth + 16;
constexpr float kHeight = 34;
constexpr float kSlide = 0.75f;  // of the ball's run along the table
constexpr float kFollow = 0.12f;

EngineOptions reelOptions(const InputRecording& match) {
    EngineOptions o;
    o.fps = match.start().fps;
    o.seed = match.start().seed;
    o.headless = true;  // whoever shows the reel draws it
    return o;
}

MemoryPrefsStore& filled(MemoryPrefsStore& prefs, const InputRecording& match) {
    for (const auto& [key, value] : match.start().prefs) prefs.set(key, value);
    return prefs;
}

}  // namespace

void drawFrom(Engine& engine, Vec3 position, Quat rotation, const std::function<void()>& draw) {
    Ref<Camera> cam = Camera::main(engine);
    if (!cam) return draw();
    const Vec3 keptPosition = cam->transform().position();
    const Quat keptRotation = cam->transform().rotation();
    cam->transform().setPositionAndRotation(position, rotation);
    draw();
    cam->transform().setPositionAndRotation(keptPosition, keptRotation);
}

std::unique_ptr<GameSession> resumeMatch(const EngineOptions& options, InputRecording match,
                                         PrefsStore& prefs, MemoryPrefsStore& scratch,
                                         const std::filesystem::path& dataDir) {
    filled(scratch, match);
    auto session = std::make_unique<GameSession>(options, scratch, dataDir);
    AudioBackend* speakers = &AudioBackend::current();
    AudioBackend::install(nullptr);
    {
        InputReplayer player(session->engine(), match);
        player.begin();
        while (player.playFrame()) {
        }
    }
    AudioBackend::install(speakers);
    session->engine().setPrefs(&prefs);
    session->recorder().adopt(std::move(match));
    return session;
}

void GoalWatch::afterFrame(const InputRecording* scene) {
    if (!scene) return;
    if (scene->start().clock.frame != sceneStart_) {
        sceneStart_ = scene->start().clock.frame;
        scored_ = 0;
        goals_.clear();
    }
    auto& game = GameplayScript_Handler::gsh;
    if (!game) return;
    const int scored = game->playerScore + game->npcScore;
    if (scored > scored_)
        goals_.push_back({scene->frameCount(), game->playerScore, game->npcScore});
    scored_ = scored;
}

HighlightReel::HighlightReel(const InputRecording& match, std::vector<GoalMoment> goals)
    : session_(reelOptions(match), filled(prefs_, match)),
      player_(session_.engine(), match),
      goals_(std::move(goals)) {
    session_.engine().setNetworkOverride(false);
    player_.begin();
    // When each frame ended, in recorded real time: clips are cut by time, whatever the frame
    // rate the match was played at.
    InputRecording::Reader reader(match);
    RecordedFrame f;
    std::string error;
    double t = 0;
    while (reader.next(f, error)) clock_.push_back(t += f.realDt);
}

HighlightReel::~HighlightReel() {
    session_.engine().shutdown();
}

void HighlightReel::skipGoal() {
    if (goal_ >= goals_.size()) return;
    goal_++;
    inGoal_ = false;
}

// The first frame at least `seconds` of recorded real time before the end of frame `end`.
uint32_t HighlightReel::frameBefore(uint32_t end, double seconds) const {
    if (end == 0 || end > clock_.size()) return end;
    const double at = clock_[end - 1] - seconds;
    auto it = std::lower_bound(clock_.begin(), clock_.begin() + end, at);
    return uint32_t(it - clock_.begin());
}

void HighlightReel::beginGoal() {
    const GoalMoment& g = goals_[goal_];
    end_ = g.frame > 1 ? g.frame - 1 : 0;
    slowFrom_ = frameBefore(end_, kSlowSeconds);
    const uint32_t start = frameBefore(end_, kLeadSeconds);
    // Played unseen and unheard up to the clip: a burst of every sound would be noise.
    AudioBackend* speakers = &AudioBackend::current();
    AudioBackend::install(nullptr);
    while (player_.framesPlayed() < start && player_.playFrame()) {
    }
    AudioBackend::install(speakers);
    inGoal_ = true;
    budget_ = held_ = 0;
    if (auto h = session_.engine().findObjectOfType<MatchHighlights>(true))
        h->showGoal(int(goal_ + 1), int(goals_.size()), g.playerScore, g.npcScore);
    aimCamera(true);
}

bool HighlightReel::advance(double realDt) {
    while (goal_ < goals_.size()) {
        if (!inGoal_) beginGoal();
        if (player_.framesPlayed() < end_ && !player_.finished()) {
            // At the match's own pace, a third of it in the last second; a few frames a call
            // at most, so a slow display slows the reel rather than skipping it.
            const bool slow = player_.framesPlayed() >= slowFrom_;
            budget_ = std::min(budget_ + (slow ? realDt / kSlowFactor : realDt), kMaxBudget);
            for (int n = 0; n < 4 && budget_ > 0 && player_.framesPlayed() < end_; ++n) {
                if (!player_.playFrame()) break;
                budget_ -= player_.lastFrameTime();
            }
            aimCamera(false);
            return true;
        }
        if (held_ < kHoldSeconds) {
            held_ += realDt;
            aimCamera(false);
            return true;
        }
        skipGoal();
    }
    return false;
}

void HighlightReel::aimCamera(bool cut) {
    auto& game = GameplayScript_Handler::gsh;
    if (!game || !game->currentBall) return;
    const Vec3 ball = game->currentBall->transform().position();
    const float along =
        std::clamp(ball.z * kSlide, -content::arena::kHalfLength, content::arena::kHalfLength);
    const Vec3 wanted{-kSideDistance, kHeight, along};
    const float k = cut ? 1.0f : kFollow;
    cameraPosition_ = cameraPosition_ + (wanted - cameraPosition_) * k;
    lookAt_ = lookAt_ + (ball - lookAt_) * (cut ? 1.0f : 2 * kFollow);
}

Quat HighlightReel::cameraRotation() const {
    return Quat::lookRotation(lookAt_ - cameraPosition_);
}

}  // namespace cs
