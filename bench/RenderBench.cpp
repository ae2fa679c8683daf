#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PeakRss.h"
#include "app/GameSession.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/audio/MixerAudio.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/GlContext.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Renderer.h"

using namespace cs;

namespace {

// A headless versus match of environment 0 (level 1), 4 s into play.
struct VersusInPlay {
    VersusInPlay() : session(EngineOptions{60, 1, true}, prefs) {
        prefs.setInt("SelectedLevel", 1);
        session.engine().boot(1);
        GameplayScript_Handler::gsh->loadingScreenDisplayTime = 0;
        session.engine().runSeconds(4);
    }
    MemoryPrefsStore prefs;
    GameSession session;
};

// A versus match of environment 0 in play: one engine frame of 1/60 s, then the frame drawn
// off screen at 1280 x 720 and read back, as a screenshot would.
void BM_VersusFrame1280x720(benchmark::State& state) {
    VersusInPlay match;
    Engine& engine = match.session.engine();
    OffscreenRenderer renderer;
    std::string error;
    if (renderer.capture(engine, 1280, 720, error).width == 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        engine.step();
        auto frame = renderer.capture(engine, 1280, 720, error);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VersusFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// A console `screenshot`: the frame drawn off screen at 1280 x 720, read back and written as a
// PNG file; and the PNG writing alone.
void BM_Screenshot1280x720(benchmark::State& state) {
    VersusInPlay match;
    Engine& engine = match.session.engine();
    OffscreenRenderer renderer;
    std::string error;
    const std::string path = std::filesystem::temp_directory_path() / "bench_screenshot.png";
    bool pngOnly = state.range(0) == 1;
    RgbaImage frame = renderer.capture(engine, 1280, 720, error);
    if (frame.width == 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        bool ok =
            pngOnly ? writePng(path, frame) : renderer.screenshot(engine, path, 1280, 720, error);
        if (!ok) state.SkipWithError("the file could not be written");
    }
    state.SetLabel(pngOnly ? "PNG only" : "draw, read back and PNG");
    std::filesystem::remove(path);
}
BENCHMARK(BM_Screenshot1280x720)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window with its GL context and the speakers installed, as runWindowed opens them; no
// context (and the benchmark skipped) when no window opens.
struct WindowWithSound {
    explicit WindowWithSound(benchmark::State& state) {
        std::string error;
        GlContext::WindowSettings settings;
        settings.visible = false;  // SDL's offscreen driver makes hidden windows only
        context = GlContext::create(settings, error);
        if (!context) {
            state.SkipWithError(error.c_str());
            return;
        }
        audio = MixerAudio::open(error);
        if (audio) AudioBackend::install(audio.get());
    }
    ~WindowWithSound() { AudioBackend::install(nullptr); }
    std::unique_ptr<GlContext> context;
    std::unique_ptr<MixerAudio> audio;  // goes before the context
};

// A windowed game from nothing to its first main-menu frame on screen, as runWindowed starts
// one: window and GL context, speakers, the session, renderer and overlay, the menu scene, one
// frame drawn and swapped. SDL's offscreen driver stands in for the display.
void BM_WindowedStartToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<WindowWithSound>(state);
        if (!window->context) return;
        {
            MemoryPrefsStore prefs;
            EngineOptions options;
            options.headless = false;
            GameSession session(options, prefs);
            Renderer renderer(*window->context);
            renderer.setRenderScale(environmentRenderScale());
            DevOverlay overlay(*window->context);
            session.engine().addSystem(&renderer);
            session.engine().boot(0);
            session.engine().frame(1.0 / 60);
            overlay.draw(session.engine(), 1.0f / 60);
            window->context->swap();
            state.PauseTiming();
            session.engine().removeSystem(&renderer);
            session.engine().shutdown();
        }
        window.reset();
        state.ResumeTiming();
    }
    state.counters["peak_KiB"] = double(residentKib(true));
}

// A windowed versus match, 20 s of it drawn at 1280 x 720 as the window would show it: the
// process's peak resident set (GL driver, textures, clips made, the match).
void BM_WindowedMatchMemory(benchmark::State& state) {
    WindowWithSound window(state);
    if (!window.context) return;
    for (auto _ : state) {
        MemoryPrefsStore prefs;
        prefs.setInt("SelectedLevel", 1);
        EngineOptions options;
        options.headless = false;
        GameSession session(options, prefs);
        Renderer renderer(*window.context);
        renderer.setRenderScale(environmentRenderScale());
        session.engine().addSystem(&renderer);
        session.engine().boot(1);
        for (int f = 0; f < 60 * 20; ++f) {
            session.engine().frame(1.0 / 60);
            window.context->swap();
        }
        session.engine().removeSystem(&renderer);
        session.engine().shutdown();
    }
    state.counters["peak_KiB"] = double(residentKib(true));
}
BENCHMARK(BM_WindowedMatchMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WindowedStartToFirstMenuFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);  // one a process: clips are made once a process

}  // namespace

int main(int argc, char** argv) {
    // Mesa's software rasteriser on two threads, without a display, every run alike.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
