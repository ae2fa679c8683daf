#include "app/WindowedGame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/HighlightReel.h"
#include "app/Options.h"
#include "app/Replays.h"
#include "game/frontend/RenderScaleToggle.h"
#include "game/gameplay/MatchHighlights.h"
#include "platform/audio/MixerAudio.h"
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"
#include "platform/device/Display.h"
#include "platform/device/Settings.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/GlContext.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Renderer.h"
#include "platform/ui/MenuNavigator.h"

#ifdef __EMSCRIPTEN__
#include "app/WebHooks.h"
#include "platform/web/WebPage.h"
#endif

namespace cs {
namespace {

// A running windowed game: the session and the devices it draws, plays and reads on. It lives
// on the heap because a browser's frame loop outlives the function that starts it.
//
// HIGHLIGHTS swaps the session out: one engine runs at a time, so the match's session goes, a
// reel plays its goals in a fresh one, and the match comes back by replaying its recording up
// to the press, on a copy of the saved keys as they were at its start (the real ones already
// hold what the match wrote) before the real ones take over again.
class WindowedLoop final : public MatchHighlights::Host {
public:
    WindowedLoop(GlContext& context, MixerAudio* audio, const EngineOptions& options,
                 PrefsStore& prefs, const std::filesystem::path& dataDir, bool autopilot,
                 std::optional<float> fixedScale, float buildScale)
        : context_(context),
          audio_(audio),
          options_(options),
          prefs_(prefs),
          dataDir_(dataDir),
          autopilot_(autopilot),
          fixedScale_(fixedScale),
          buildScale_(buildScale),
          overlay_(context) {
        attach(std::make_unique<GameSession>(options, prefs, dataDir));
        session_->engine().boot(0);  // the main menu
        MatchHighlights::host = this;

        // The loop holds itself to the display's refresh rate: a swap that waits for the
        // display already takes that long, and without one (no vsync, a virtual display)
        // nothing else would.
        SDL_DisplayMode mode{};
        int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                          ? mode.refresh_rate
                          : 60;
        frameCap_ = 1.0 / (refresh + 2);
        last_ = SDL_GetPerformanceCounter();
    }

    ~WindowedLoop() override {
        MatchHighlights::host = nullptr;
        reel_.reset();
        detach();
    }

    void playHighlights() override { highlightsAsked_ = true; }

    // Runs one frame; false once the window has been closed.
    bool frame() {
        if (reel_) return reelFrame();
        Engine& engine = session_->engine();
        int w = 0, h = 0;
        context_.windowSize(w, h);
        input_->setWindowSize(float(w), float(h));
        session_->navigator().setWindowSize(float(w), float(h));
        bool running = true;
        SDL_Event ev;
#ifdef __EMSCRIPTEN__
        bool waited = false;  // a hidden page gets no frames at all (page.js)
#else
        // A minimised game sleeps until an event comes.
        bool waited = minimised_ && SDL_WaitEvent(&ev);
#endif
        while (waited || SDL_PollEvent(&ev)) {
            waited = false;
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT) windowEvent(ev.window.event);
            if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
                if (ev.key.keysym.sym == SDLK_F11) context_.toggleFullscreen();
                if (ev.key.keysym.sym == SDLK_F1) overlay_.toggle();
                if (ev.key.keysym.sym == SDLK_F5) saveLastMatch();
            }
            if (!overlay_.handleEvent(ev)) input_->handleEvent(engine, ev);
        }
        context_.applyPixelBudget();
        if (minimised_) {
            // Nothing runs while out of sight, and the time away is not played on return.
            last_ = SDL_GetPerformanceCounter();
            return running;
        }
        if (highlightsAsked_) {
            highlightsAsked_ = false;
            startHighlights();
            return running;
        }
        double dt = frameTime();
        applyRenderScale();
        engine.frame(dt);
        goals_.afterFrame(session_->recorder().current());
        overlay_.draw(engine, float(dt));
        context_.swap();
        return running && !engine.exitRequested();
    }

    // The recording of the last match (the scene in play when it is one), for the page to
    // offer as a download; null before any.
    const InputRecording* lastMatch() const {
        if (!session_) return nullptr;
        const InputRecorder& r = session_->recorder();
        if (r.current() && r.current()->start().scene != 0) return r.current();
        if (r.previous() && r.previous()->start().scene != 0) return r.previous();
        return nullptr;
    }

private:
    // F5: the last match's recording into the data folder, to play with --replay.
    void saveLastMatch() {
        const InputRecording* match = lastMatch();
        if (!match) return;
        const std::filesystem::path file = dataDir_ / "last-match.replay";
        std::string error;
        if (saveRecording(*match, file, error))
            std::cout << "replay: saved " << file.string() << ", "
                      << replayStateLine(match->frameCount(), match->frameCount(),
                                         session_->physics().stateHash())
                      << std::endl;
        else
            std::cout << "carsoccer: " << error << std::endl;
    }

    // The time since the last frame, held to the refresh rate, in whole microseconds: a match
    // recording keeps each frame's time in two bytes or so.
    double frameTime() {
        const double ticks = double(SDL_GetPerformanceFrequency());
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = double(now - last_) / ticks;
#ifndef __EMSCRIPTEN__  // the browser paces its frames; a delay there would only spin
        if (dt < frameCap_) {
            SDL_Delay(Uint32((frameCap_ - dt) * 1000));
            now = SDL_GetPerformanceCounter();
            dt = double(now - last_) / ticks;
        }
#endif
        last_ = now;
        return std::round(dt * 1e6) / 1e6;
    }

    void attach(std::unique_ptr<GameSession> session) {
        session_ = std::move(session);
        input_ = std::make_unique<SdlInput>();
        renderer_ = std::make_unique<Renderer>(context_);
        Engine& engine = session_->engine();
        engine.addSystem(input_.get());
        engine.addSystem(renderer_.get());
        session_->autopilot().setEnabled(autopilot_);
#ifdef __EMSCRIPTEN__
        // A lost GL context pauses like a lost focus; given back, the GL resources are made
        // again and the game draws on (page.js). The renderer of the moment: the highlights
        // swap it with the session.
        WebGraphicsHooks graphics;
        graphics.lost = [this] { attention(false); };
        graphics.restored = [this] {
            if (renderer_) renderer_->recreateGpuResources();
            overlay_.recreateGpuResources();
            attention(true);
        };
        installWebHooks(engine, context_, std::move(graphics));
        setLastMatchSource([this] { return lastMatch(); });
#endif
    }

    void detach() {
        if (!session_) return;
        Engine& engine = session_->engine();
        engine.removeSystem(renderer_.get());
        engine.removeSystem(input_.get());
        engine.shutdown();
        renderer_.reset();
        input_.reset();
        session_.reset();
    }

    void startHighlights() {
        const InputRecording* scene = session_->recorder().current();
        if (!scene || goals_.goals().empty()) return;
        match_.emplace(*scene);
        detach();
        reel_ = std::make_unique<HighlightReel>(*match_, goals_.goals());
        renderer_ = std::make_unique<Renderer>(context_);
    }

    void endHighlights() {
        reel_.reset();
        renderer_.reset();
        // Back to the moment HIGHLIGHTS was pressed.
        restorePrefs_ = std::make_unique<MemoryPrefsStore>();
        auto session = resumeMatch(options_, std::move(*match_), prefs_, *restorePrefs_, dataDir_);
        match_.reset();
        attach(std::move(session));
        last_ = SDL_GetPerformanceCounter();
    }

    bool reelFrame() {
        bool running = true, skip = false, end = false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT) windowEvent(ev.window.event);
            // A tap, a click or Enter goes on to the next goal; Escape ends the highlights.
            if (ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_FINGERUP) skip = true;
            if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
                SDL_Keycode k = ev.key.keysym.sym;
                if (k == SDLK_RETURN || k == SDLK_KP_ENTER) skip = true;
                if (k == SDLK_ESCAPE) end = true;
            }
            if (ev.type == SDL_CONTROLLERBUTTONDOWN) skip = true;
        }
        if (skip) reel_->skipGoal();
        const double dt = frameTime();
        if (end || !reel_->advance(dt)) {
            endHighlights();
            return running;
        }
        Engine& engine = reel_->engine();
        applyRenderScale();
        drawFrom(engine, reel_->cameraPosition(), reel_->cameraRotation(),
                 [&] { renderer_->render(engine); });
        overlay_.draw(engine, float(dt));
        context_.swap();
        return running;
    }

    void applyRenderScale() {
        // The command line or the environment hold the scale for the run; otherwise the
        // settings panel's saved choice, else the build's.
        renderer_->setRenderScale(fixedScale_
                                      ? *fixedScale_
                                      : prefs_.getFloat(RenderScaleToggle::kPrefsKey, buildScale_));
    }

    void windowEvent(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                attention(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                attention(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                minimised_ = true;
                attention(false);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                // Sound comes back with the picture; a level stays paused.
                minimised_ = false;
                if (audio_) audio_->setDevicePaused(false);
                break;
            default:
                break;
        }
    }

    void attention(bool on) {
        // The highlights have no focus to lose: the match behind them hears of it on return.
        if (session_) session_->engine().setFocus(on);
        if (audio_) audio_->setDevicePaused(!on);
    }

    GlContext& context_;
    MixerAudio* audio_;  // null when playing without sound
    EngineOptions options_;
    PrefsStore& prefs_;
    std::filesystem::path dataDir_;
    bool autopilot_;
    std::optional<float> fixedScale_;       // from --render-scale or CARSOCCER_RENDER_SCALE
    float buildScale_;                      // from settings.toml
    std::unique_ptr<GameSession> session_;  // null while the highlights play
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<Renderer> renderer_;
    DevOverlay overlay_;
    GoalWatch goals_;
    bool highlightsAsked_ = false;
    std::optional<InputRecording> match_;  // the match behind the highlights
    std::unique_ptr<HighlightReel> reel_;
    std::unique_ptr<MemoryPrefsStore> restorePrefs_;  // what the match replays against
    Uint64 last_ = 0;                                 // performance counter at the previous frame
    double frameCap_ = 0;                             // shortest frame, in seconds
    bool minimised_ = false;
};

}  // namespace

std::optional<float> buildRenderScale(const Settings& settings) {
    if (!settings.has("render_scale")) return 0.0f;
    const std::string text = settings.getString("render_scale", "");
    if (!text.empty()) return parseRenderScale(text);
    const double v = settings.getFloat("render_scale", -1);
    if (v == 0) return 0.0f;
    if (!(v >= kMinRenderScale && v <= 1)) return std::nullopt;
    return static_cast<float>(v);
}

bool runWindowed(const Options& options, PrefsStore& prefs, const std::filesystem::path& dataDir,
                 std::string& error) {
    GlContext::WindowSettings window;
    window.title = "Car Soccer";  // also the page's title in a browser
    window.width = options.width;
    window.height = options.height;
    auto context = GlContext::create(window, error);
    if (!context) return false;

    std::string audioError;
    auto audio = MixerAudio::open(audioError);
    if (audio)
        AudioBackend::install(audio.get());
    else
        std::cout << "carsoccer: playing without sound (" << audioError << ")\n";

    // Errors go to the error stream (a browser's console.error), the rest to the output
    // (console.log).
    log::setSink([](LogLevel level, Subsystem, std::string_view text) {
        if (level == LogLevel::Error)
            std::cerr << "error: " << text << "\n";
        else
            std::cout << "log: " << text << "\n";
    });
    EngineOptions engineOptions;
    engineOptions.seed = options.seed;
    engineOptions.headless = false;
    // The game asks for the display to stay awake while it runs.
    display::setSleepHandler([](int timeout) {
#ifdef __EMSCRIPTEN__
        web::keepScreenAwake(timeout == display::kNeverSleep);
#else
        if (timeout == display::kNeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
#endif
    });
    std::optional<float> fixedScale = options.renderScale;
    if (!fixedScale && std::getenv("CARSOCCER_RENDER_SCALE")) fixedScale = environmentRenderScale();
    auto loop = std::make_unique<WindowedLoop>(*context, audio.get(), engineOptions, prefs, dataDir,
                                               options.autopilot, fixedScale,
                                               buildRenderScale(Settings::current()).value_or(0));
#ifdef __EMSCRIPTEN__
    // The browser runs the frames from here on, for as long as the page is open; the context,
    // the speakers and the game stay for that long.
    (void)context.release();
    (void)audio.release();
    web::runMainLoop([game = loop.release()] { game->frame(); });
#else
    while (loop->frame()) {
    }
    loop.reset();
    display::setSleepHandler({});
    AudioBackend::install(nullptr);
    log::setSink({});
    return true;
#endif
}

}  // namespace cs
