#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "PeakRss.h"
#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"

using namespace cs;

namespace {

using Clock = std::chrono::steady_clock;

// A headless game with the autopilot on and level 1 (a versus match) chosen, as
// `carsoccer --headless` runs one.
struct HeadlessGame {
    HeadlessGame() : session(EngineOptions{60, 1, true}, prefs) {
        prefs.setInt("SelectedLevel", 1);
        session.autopilot().setEnabled(true);
    }
    Engine& engine() { return session.engine(); }

    MemoryPrefsStore prefs;
    GameSession session;
};

bool matchOver() {
    auto& game = GameplayScript_Handler::gsh;
    if (!game) return true;
    auto shown = [](const Ref<GameObject>& o) { return o && o->activeSelf(); };
    return shown(game->completeScreen) || shown(game->failedScreen) || shown(game->drawScreen);
}

// Runs frames until the match ends (or `limit` frames), returning each frame's time in µs.
std::vector<double> playMatch(Engine& engine, int limit) {
    std::vector<double> frames;
    frames.reserve(limit);
    while (static_cast<int>(frames.size()) < limit && !matchOver()) {
        auto t0 = Clock::now();
        engine.step();
        frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return frames;
}

double mean(const std::vector<double>& v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += v[i];
    return to > from ? sum / double(to - from) : 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[k];
}

void printProfile(const char* what, const Engine& engine) {
    std::printf("%s, per-phase frame profile (engine timers):\n%s", what,
                engine.profile().summary().c_str());
}

// One whole 47-s versus match per iteration, from kick-off to the outcome screen.
void BM_VersusMatch(benchmark::State& state) {
    HeadlessGame game;
    std::vector<double> all;
    for (auto _ : state) {
        state.PauseTiming();
        game.engine().boot(1);
        state.ResumeTiming();
        auto frames = playMatch(game.engine(), 60 * 70);
        all.insert(all.end(), frames.begin(), frames.end());
    }
    double m = mean(all, 0, all.size());
    state.counters["frames"] = double(all.size()) / double(state.iterations());
    state.counters["mean_us"] = m;
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["max_us"] = *std::max_element(all.begin(), all.end());
    state.counters["x_realtime"] = m > 0 ? 1e6 / 60 / m : 0;
    printProfile("BM_VersusMatch", game.engine());
}
BENCHMARK(BM_VersusMatch)->Unit(benchmark::kMillisecond)->Iterations(5);

// A match with its clock at 470 s: the mean frame of the last 47 s against the first 47 s.
void BM_VersusMatch470s(benchmark::State& state) {
    HeadlessGame game;
    double first = 0, last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.engine().boot(1);
        GameplayScript_Handler::gsh->time = 470;
        state.ResumeTiming();
        auto frames = playMatch(game.engine(), 60 * 500);
        const size_t span = 60 * 47;
        if (frames.size() < 2 * span) {
            state.SkipWithError("the match ended early");
            return;
        }
        first += mean(frames, 0, span);
        last += mean(frames, frames.size() - span, frames.size());
    }
    state.counters["first47s_us"] = first / double(state.iterations());
    state.counters["last47s_us"] = last / double(state.iterations());
    state.counters["last_over_first"] = first > 0 ? last / first : 0;
}
BENCHMARK(BM_VersusMatch470s)->Unit(benchmark::kMillisecond)->Iterations(1);

// Memory over 500 whole matches in one run: resident set after 10 and after 500, and the peak.
void BM_VersusMatchMemory500(benchmark::State& state) {
    HeadlessGame game;
    for (auto _ : state) {
        for (int m = 1; m <= 500; ++m) {
            game.engine().boot(1);
            playMatch(game.engine(), 60 * 70);
            if (m == 10) state.counters["rss10_KiB"] = double(residentKib(false));
        }
        state.counters["rss500_KiB"] = double(residentKib(false));
        state.counters["peak_KiB"] = double(residentKib(true));
    }
}
BENCHMARK(BM_VersusMatchMemory500)->Unit(benchmark::kMillisecond)->Iterations(1);

// A new game up to its first menu frame drawn (headless): session, menu scene, one frame.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        MemoryPrefsStore prefs;
        GameSession session(EngineOptions{60, 1, true}, prefs);
        session.engine().boot(0);
        session.engine().step();
        state.PauseTiming();
        session.engine().shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond);

// Menu to gameplay: the load of the gameplay scene over the menu, as PLAY's loading screen
// asks for it (later loads in the same run).
void BM_MenuToGameplayLoad(benchmark::State& state) {
    HeadlessGame game;
    game.engine().boot(1);  // the first load of the run
    for (auto _ : state) {
        state.PauseTiming();
        game.engine().boot(0);
        game.engine().step();
        state.ResumeTiming();
        game.engine().boot(1);
    }
}
BENCHMARK(BM_MenuToGameplayLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    cs::log::setSink(
        [](cs::LogLevel, cs::Subsystem, std::string_view) {});  // the game's log is not the figure
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
