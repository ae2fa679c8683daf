#include "app/WindowedGame.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "platform/audio/MixerAudio.h"
#include "platform/core/Log.h"
#include "platform/device/Display.h"
#include "platform/input/SdlInput.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"

namespace cs {

bool runWindowed(const Options& options, PrefsStore& prefs, const std::filesystem::path& dataDir,
                 std::string& error) {
    GlContext::WindowSettings window;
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

    log::setSink([](LogLevel level, Subsystem, std::string_view text) {
        std::cout << (level == LogLevel::Error ? "error: " : "log: ") << text << "\n";
    });
    {
        EngineOptions engineOptions;
        engineOptions.seed = options.seed;
        engineOptions.headless = false;
        // The game asks for the display to stay awake while it runs.
        display::setSleepHandler([](int timeout) {
            if (timeout == display::kNeverSleep)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        });
        GameSession session(engineOptions, prefs, dataDir);
        Engine& engine = session.engine();
        SdlInput input;
        Renderer renderer(*context);
        DevOverlay overlay(*context);
        engine.addSystem(&input);
        engine.addSystem(&renderer);
        session.autopilot().setEnabled(options.autopilot);
        engine.boot(0);  // the main menu

        // The loop holds itself to the display's refresh rate: a swap that waits for the
        // display already takes that long, and without one (no vsync, a virtual display)
        // nothing else would.
        SDL_DisplayMode mode{};
        int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                          ? mode.refresh_rate
                          : 60;
        const double frameCap = 1.0 / (refresh + 2);
        const double ticks = double(SDL_GetPerformanceFrequency());

        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true, minimised = false;
        auto attention = [&](bool on) {
            engine.setFocus(on);
            if (audio) audio->setDevicePaused(!on);
        };
        while (running) {
            int w = 0, h = 0;
            context->windowSize(w, h);
            input.setWindowSize(float(w), float(h));
            SDL_Event ev;
            // A minimised game sleeps until an event comes.
            bool waited = minimised && SDL_WaitEvent(&ev);
            while (waited || SDL_PollEvent(&ev)) {
                waited = false;
                if (ev.type == SDL_QUIT) running = false;
                if (ev.type == SDL_WINDOWEVENT) {
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            attention(false);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            attention(true);
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            minimised = true;
                            attention(false);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            // Sound comes back with the picture; a level stays paused.
                            minimised = false;
                            if (audio) audio->setDevicePaused(false);
                            break;
                        default:
                            break;
                    }
                }
                if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
                    if (ev.key.keysym.sym == SDLK_F11) context->toggleFullscreen();
                    if (ev.key.keysym.sym == SDLK_F1) overlay.toggle();
                }
                if (!overlay.handleEvent(ev)) input.handleEvent(engine, ev);
            }
            if (minimised) {
                // Nothing runs while out of sight, and the time away is not played on return.
                last = SDL_GetPerformanceCounter();
                continue;
            }
            Uint64 now = SDL_GetPerformanceCounter();
            double dt = double(now - last) / ticks;
            if (dt < frameCap) {
                SDL_Delay(Uint32((frameCap - dt) * 1000));
                now = SDL_GetPerformanceCounter();
                dt = double(now - last) / ticks;
            }
            last = now;
            engine.frame(dt);
            overlay.draw(engine, float(dt));
            context->swap();
        }
        engine.removeSystem(&renderer);
        engine.removeSystem(&input);
        engine.shutdown();
    }
    display::setSleepHandler({});
    AudioBackend::install(nullptr);
    log::setSink({});
    return true;
}

}  // namespace cs
