/*
 * Plays a recorded match in a window by feeding it to a headless engine and drawing the outcome
 * itself. runWindowedReplay() opens the window and, if it can, the audio, then calls
 * ReplayLoop::frame() until that returns false; on the web the page's main loop makes the calls.
 * Each frame() reads events, turns elapsed real time into recorded frames to play, then draws.
 * Drags, wheel and stick move only the orbit camera, so they change the view and not the replayed
 * input.
 */
#include <SDL.h>

#include <cmath>
#include <iostream>
#include <memory>

#include "app/GameSession.h"
#include "app/HighlightReel.h"
#include "app/Options.h"
#include "app/Replays.h"
#include "app/WindowedGame.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/audio/MixerAudio.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/input/InputReplayer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/GlContext.h"
#include "platform/render/OrbitCamera.h"
#include "platform/render/Renderer.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace cs {
namespace {

constexpr float kDragDegreesPerPixel = 0.3f;
constexpr float kStickDegreesPerSecond = 120;
// Applied to each axis alone and without rescaling: a raw reading of 6000 is 0.18 and becomes 0,
// while 8000 passes as 0.24.
constexpr float kStickDeadZone = 0.2f;
// Seconds of real time the replay may owe at once. After a 2 s stall only 0.1 s is caught up.
constexpr double kMaxBudget = 0.1;

// A replay in a window. The engine runs headless (it never draws inside its frame), so the loop
// draws each frame itself, from the free camera when it is on, and again while paused. The
// game's own camera is put back before the next frame: the car's controls read it.
class ReplayLoop {
public:
    ReplayLoop(GlContext& context, const InputRecording& recording)
        : context_(context),
          recording_(recording),
          session_(options(recording), prefs(recording)),
          player_(session_.engine(), recording_),
          renderer_(context),
          overlay_(context) {
        session_.engine().setNetworkOverride(false);
        player_.begin();
        last_ = SDL_GetPerformanceCounter();
    }

    // The body runs before the members are destroyed, so the engine shuts down while the player,
    // renderer and overlay still exist.
    ~ReplayLoop() { session_.engine().shutdown(); }

    bool frame() {
        bool running = true;
        bool step = false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            // Checked before the overlay sees the event, so closing the window works even when the
            // overlay consumes it.
            if (ev.type == SDL_QUIT) running = false;
            if (overlay_.handleEvent(ev)) continue;
            switch (ev.type) {
                case SDL_KEYDOWN:
                    // Without this a held Space would flip the pause over and over, and a held
                    // right arrow would keep stepping.
                    if (ev.key.repeat) break;
                    if (ev.key.keysym.sym == SDLK_ESCAPE) running = false;
                    if (ev.key.keysym.sym == SDLK_SPACE) paused_ = !paused_;
                    if (ev.key.keysym.sym == SDLK_RIGHT) step = paused_ = true;
                    if (ev.key.keysym.sym == SDLK_c) free_ = false;
                    if (ev.key.keysym.sym == SDLK_F1) overlay_.toggle();
                    if (ev.key.keysym.sym == SDLK_F11) context_.toggleFullscreen();
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.state & SDL_BUTTON_LMASK) {
                        takeCamera();
                        orbit_.orbit(float(ev.motion.xrel) * kDragDegreesPerPixel,
                                     float(ev.motion.yrel) * kDragDegreesPerPixel);
                    }
                    break;
                case SDL_MOUSEWHEEL:
                    takeCamera();
                    orbit_.zoom(float(ev.wheel.y));
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    // The first pad opened is kept; later ones are ignored.
                    if (!pad_) pad_ = SDL_GameControllerOpen(ev.cdevice.which);
                    break;
                default:
                    break;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        const double dt = double(now - last_) / double(SDL_GetPerformanceFrequency());
        last_ = now;
        padOrbit(float(dt));

        // At the match's own pace: as many recorded frames as the real time covers (a few at
        // most, so a slow display slows the replay rather than skipping it).
        budget_ = paused_ ? 0 : std::min(budget_ + dt, kMaxBudget);
        // A frame is played as soon as any time is owed, and its whole length is then taken off,
        // so the budget can drop below zero and later passes pay it back. With 0.016 s per pass
        // and frames of 0.033 s, the first pass plays one and leaves -0.017, the second reaches
        // -0.001 and plays none, the third reaches 0.015 and plays again. A step ignores the
        // budget, and clearing the flag limits it to one frame.
        for (int n = 0; !player_.finished() && (step || (!paused_ && budget_ > 0 && n < 4)); ++n) {
            step = false;
            player_.playFrame();
            budget_ -= player_.lastFrameTime();
            if (player_.finished()) {
                std::cout << replayStateLine(player_.framesPlayed(), player_.frameCount(),
                                             session_.physics().stateHash())
                          << std::endl;
                // The loop condition bars further frames once finished, so the state line is
                // printed once even if Space clears the pause.
                paused_ = true;
            }
        }
        draw(float(dt));
        return running;
    }

private:
    static EngineOptions options(const InputRecording& r) {
        EngineOptions o;
        o.fps = r.start().fps;
        o.seed = r.start().seed;
        o.headless = true;
        return o;
    }
    // The recording's own saved keys: a replay never touches the player's.
    MemoryPrefsStore& prefs(const InputRecording& r) {
        for (const auto& [key, value] : r.start().prefs) prefs_.set(key, value);
        return prefs_;
    }

    // The first drag, wheel or stick turn leaves the game's camera where it is looking.
    void takeCamera() {
        if (free_) return;
        free_ = true;
        if (auto cam = Camera::main(session_.engine())) {
            Vec3 f = cam->transform().forward();
            // Only the heading is carried over: forward (0, 0, 1) gives yaw 0 and (1, 0, 0) gives
            // 90. The pitch stays what the orbit camera had.
            orbit_.yaw = std::atan2(f.x, f.z) * kRadToDeg;
        }
    }

    void padOrbit(float dt) {
        if (!pad_) return;
        auto axis = [&](SDL_GameControllerAxis a) {
            float v = float(SDL_GameControllerGetAxis(static_cast<SDL_GameController*>(pad_), a)) /
                      32767.0f;
            return std::fabs(v) < kStickDeadZone ? 0.0f : v;
        };
        float x = axis(SDL_CONTROLLER_AXIS_RIGHTX), y = axis(SDL_CONTROLLER_AXIS_RIGHTY);
        // A resting stick must not switch to the free camera.
        if (x == 0 && y == 0) return;
        takeCamera();
        orbit_.orbit(x * kStickDegreesPerSecond * dt, y * kStickDegreesPerSecond * dt);
    }

    void draw(float dt) {
        Engine& engine = session_.engine();
        if (free_) {
            // While there is no ball the focus keeps its last position.
            if (auto& game = GameplayScript_Handler::gsh; game && game->currentBall)
                orbit_.focus = game->currentBall->transform().position();
            drawFrom(engine, orbit_.position(), orbit_.rotation(),
                     [&] { renderer_.render(engine); });
        } else {
            renderer_.render(engine);
        }
        overlay_.setCaption("replay frame " + std::to_string(player_.framesPlayed()) + " of " +
                            std::to_string(player_.frameCount()) +
                            (player_.finished() ? " (end)"
                             : paused_          ? " (paused)"
                                                : ""));
        overlay_.draw(engine, dt);
        context_.swap();
    }

    GlContext& context_;
    const InputRecording& recording_;
    // Declared before session_, because prefs() fills it while session_ is being built and members
    // are built in declaration order. player_ needs the session's engine, so it comes after.
    MemoryPrefsStore prefs_;
    GameSession session_;
    InputReplayer player_;
    Renderer renderer_;
    DevOverlay overlay_;
    OrbitCamera orbit_;
    void* pad_ = nullptr;  // SDL_GameController
    Uint64 last_ = 0;
    double budget_ = 0;  // real time not yet played, in seconds
    bool paused_ = false, free_ = false;
};

}  // namespace

bool runWindowedReplay(const Options& options, const InputRecording& recording,
                       std::string& error) {
    GlContext::WindowSettings window;
    window.width = options.width;
    window.height = options.height;
    auto context = GlContext::create(window, error);
    if (!context) return false;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    std::string audioError;
    auto audio = MixerAudio::open(audioError);
    if (audio) AudioBackend::install(audio.get());
    log::setSink([](LogLevel level, Subsystem, std::string_view text) {
        if (level == LogLevel::Error) std::cout << "error: " << text << "\n";
    });
#ifdef __EMSCRIPTEN__
    // The page keeps playing after this returns: the recording stays for as long.
    auto loop = std::make_unique<ReplayLoop>(*context, *new InputRecording(recording));
#else
    auto loop = std::make_unique<ReplayLoop>(*context, recording);
#endif
#ifdef __EMSCRIPTEN__
    (void)context.release();
    (void)audio.release();
    // The callback runs after this function has returned, so the loop, like the context and audio
    // above, is released from its owner; otherwise frame() would use destroyed objects.
    web::runMainLoop([game = loop.release()] { game->frame(); });
#else
    while (loop->frame()) {
    }
    // Destroyed by hand so that the engine shuts down while the audio backend is still installed.
    // The backend is then uninstalled before its owner goes out of scope.
    loop.reset();
    AudioBackend::install(nullptr);
    log::setSink({});
#endif
    return true;
}

}  // namespace cs
