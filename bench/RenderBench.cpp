#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/render/OffscreenRenderer.h"

using namespace cs;

namespace {

// A versus match of environment 0 in play: one engine frame of 1/60 s, then the frame drawn
// off screen at 1280 x 720 and read back, as a screenshot would.
void BM_VersusFrame1280x720(benchmark::State& state) {
    MemoryPrefsStore prefs;
    prefs.setInt("SelectedLevel", 1);
    GameSession session(EngineOptions{60, 1, true}, prefs);
    Engine& engine = session.engine();
    engine.boot(1);
    GameplayScript_Handler::gsh->loadingScreenDisplayTime = 0;
    engine.runSeconds(4);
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

}  // namespace

int main(int argc, char** argv) {
    // Mesa's software rasteriser on two threads, without a display, every run alike.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
