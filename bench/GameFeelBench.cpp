// Game feel: plays many seeded headless matches per level with five kinds of player (a casual
// and a better player who drive like people, the autopilot, a player holding the stick
// forward, a player doing nothing) and prints how the matches went: scores, how close they
// were, how goals came about, who touched the ball first after each kick-off, and how the
// computer cars played. Matches run in forked worker processes.
//
//   bench_gamefeel [--env ARENA] [--car 0-5] [--matches N] [--jobs N] [--levels 0,1,2]
//                  [--players casual,better,auto,forward,idle] [--seed N]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "bench/HumanPlayer.h"
#include "content/ArenaKit.h"
#include "content/Arenas.h"
#include "game/arena/DualStickShooterCharaMotor.h"
#include "game/arena/PortingStatus.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/level/LevelModel_Handler.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/vehicle/VehicleAIController.h"
#include "platform/vehicle/VehicleController.h"

using namespace cs;

namespace {

enum class Player { Casual, Better, Autopilot, Forward, Idle };
constexpr Player kPlayers[] = {Player::Casual, Player::Better, Player::Autopilot, Player::Forward,
                               Player::Idle};
// These strings serve both as --players values and as table labels, so they must stay distinct.
// Idle leaves the switch and takes the final return.
const char* playerName(Player p) {
    switch (p) {
        case Player::Casual:
            return kCasualPlayer.name;
        case Player::Better:
            return kBetterPlayer.name;
        case Player::Autopilot:
            return "auto";
        case Player::Forward:
            return "forward";
        case Player::Idle:
            break;
    }
    return "idle";
}
std::optional<Player> playerNamed(const std::string& name) {
    for (Player p : kPlayers)
        if (name == playerName(p)) return p;
    return std::nullopt;
}

// What one match gave; summed over matches per (level, player).
struct MatchResult {
    int goalsFor = 0, goalsAgainst = 0;
    int quickGoals = 0;        // within 3 s of a kick-off
    int uncontestedGoals = 0;  // no computer-car touch since the kick-off
    int jams = 0;              // a computer car moved less than 3 units in 3 s while enabled
    double nearBallCarSeconds = 0, playSeconds = 0;  // computer cars within 10 units of the ball
    int touches = 0, goalwardTouches = 0;            // by computer cars
    int attackerTouches = 0, attackerGoalward = 0;   // by opposing cars
    double carMinutes = 0;                           // computer cars × minutes enabled
    int flips = 0;                                   // a computer car tipped past its side
    double recessCarSeconds = 0;  // computer cars inside a goal's recess, behind its line
    int kickoffs = 0, playerFirst = 0, friendFirst = 0;  // who touched the ball first
};

// Sees the ball's contacts with computer cars.
class TouchRecorder : public Component {
    CS_COMPONENT(TouchRecorder)
public:
    struct Touch {
        Ref<GameObject> car;
        bool player;
    };
    // Filled by contacts while the engine steps. playMatch() reads it after the step and clears
    // it, so an entry is counted once.
    std::vector<Touch> pending;

protected:
    void onCollisionEnter(const Collision& hit) override {
        if (!hit.gameObject) return;
        bool player = static_cast<bool>(hit.gameObject->getComponent<DualStickShooterCharaMotor>());
        if (player || hit.gameObject->getComponent<VehicleAIController>())
            pending.push_back({hit.gameObject, player});
    }
};

// This and the two settings below are set while main() parses its arguments, before any fork, so
// the workers inherit their values.
bool gTrace = false;
int gScene = 1;  // the gameplay scene: build index 1, 2 or 3
// The player's garage car: the free starting one, which the computer teams are tuned against.
int gCar = 0;

// Runs one seeded match to its end and observes it from outside: each pass sets the player's
// input, steps the engine by one frame, then reads the ball, the score and the computer cars to
// update the counters. Kick-offs and goals are not announced; they are inferred from changes
// between passes.
MatchResult playMatch(int level, Player player, uint64_t seed) {
    // A fresh in-memory store per match keeps one match's saved state from reaching the next.
    MemoryPrefsStore prefs;
    prefs.setInt("SelectedLevel", level);
    prefs.setInt("currentSelectedPlayer", gCar);
    EngineOptions options;
    options.fps = 60;
    options.seed = seed;
    options.headless = true;
    log::setSink([](LogLevel, Subsystem, std::string_view) {});
    MatchResult r;
    {
        GameSession session(options, prefs);
        Engine& e = session.engine();
        session.autopilot().setEnabled(player == Player::Autopilot);
        std::optional<HumanPlayer> human;
        if (player == Player::Casual) human.emplace(e, kCasualPlayer, seed);
        if (player == Player::Better) human.emplace(e, kBetterPlayer, seed);
        e.boot(gScene);
        const double dt = 1.0 / 60;
        double t = 0;
        double kickoff = -1;
        bool contested = false;
        bool carsWereOn = false;
        bool awaitingFirstTouch = true;  // the ball is on its spot for a kick-off
        std::map<const GameObject*, bool> tipped;
        int lastFor = 0, lastAgainst = 0;
        Ref<GameObject> recordedBall;
        Ref<TouchRecorder> recorder;
        struct Watch {
            Vec3 from;
            double since = 0;
        };
        std::map<const GameObject*, Watch> watch;
        // At 60 frames a second this is 3720 frames, or 62 s of game time, unless a result screen
        // ends the match sooner.
        for (int frame = 0; frame < 60 * 62; ++frame) {
            // A reference to the global itself, so after step() it also shows a handler that
            // appeared or went away during the step.
            auto& gsh = GameplayScript_Handler::gsh;
            if (player == Player::Forward) e.input().setAxis("Vertical", 1);
            if (human) human->drive();
            // For every player but the autopilot, an open dialog is accepted and hidden here
            // before the step. The comma keeps both calls under the one condition.
            if (player != Player::Autopilot && gsh && gsh->objDialoug &&
                gsh->objDialoug->activeInHierarchy())
                gsh->OkB(), gsh->objDialoug->setActive(false);
            e.step();
            t += dt;
            if (!gsh) continue;
            if (gsh->completeScreen && gsh->completeScreen->activeSelf()) break;
            if (gsh->failedScreen && gsh->failedScreen->activeSelf()) break;
            if (gsh->drawScreen && gsh->drawScreen->activeSelf()) break;
            auto lm = gsh->currentLevelModel;
            Ref<GameObject> ball = gsh->currentBall;
            if (!lm || !ball) continue;
            // A recorder lives on one ball object, so a replaced ball needs its own. The first
            // ball also takes this path, as recordedBall starts empty, which is why the recorder
            // is set by the time it is read.
            if (ball != recordedBall) {
                recordedBall = ball;
                recorder = ball->addComponent<TouchRecorder>();
            }
            // The first car stands for all of them. An empty list counts as off.
            bool carsOn = !lm->AllVantorAICars.empty() && lm->AllVantorAICars[0] &&
                          lm->AllVantorAICars[0]->enabled();
            // Cars being switched on marks a kick-off: only the change from off to on restarts the
            // clock.
            if (carsOn && !carsWereOn) {
                kickoff = t;
                contested = false;
            }
            // In free-kick mode the clock starts no later than the first frame that has a ball,
            // without waiting for cars; each goal restarts it below.
            if (lm->freeKickMode && kickoff < 0) kickoff = t;
            carsWereOn = carsOn;

            Vec3 bp = ball->transform().position();
            if (gTrace && frame % 15 == 0) {
                std::printf("t=%.2f on=%d score %d:%d ball(%.1f,%.1f,%.1f)", t, carsOn,
                            gsh->playerScore, gsh->npcScore, bp.x, bp.y, bp.z);
                if (gsh->playerRef) {
                    Vec3 p = gsh->playerRef->transform().position();
                    std::printf(" P(%.0f,%.0f)", p.x, p.z);
                }
                for (auto& vc : lm->AllVantorAICars)
                    if (vc) {
                        Vec3 p = vc->transform().position();
                        auto ai = vc->gameObject().getComponent<VehicleAIController>();
                        std::printf(" %c(%.0f,%.0f%s)", ai && ai->friendly ? 'f' : 'o', p.x, p.z,
                                    ai && ai->holdStation           ? "s"
                                    : ai && ai->chaseTarget != ball ? "c"
                                                                    : "");
                    }
                std::printf("\n");
            }
            Vec3 bv;
            if (auto body = ball->getComponent<PhysicsBody>()) bv = body->velocity();
            for (auto& touch : recorder->pending) {
                if (!touch.car) continue;
                // Only the earliest touch after a goal or the start gets here, and only in versus
                // mode. When neither counter rises, the first touch was an opponent's, so the two
                // shares need not add up to 100%.
                if (awaitingFirstTouch && lm->versusMode) {
                    awaitingFirstTouch = false;
                    r.kickoffs++;
                    auto ai = touch.car->getComponent<VehicleAIController>();
                    r.playerFirst += touch.player;
                    r.friendFirst += !touch.player && ai && ai->friendly;
                }
                if (touch.player) continue;
                auto ai = touch.car->getComponent<VehicleAIController>();
                contested = true;
                // Opponents attack the near goal (-z), team-mates the far one.
                float toward = ai && ai->friendly ? bv.z : -bv.z;
                // With a ball velocity of z = -5, an opponent's touch gives 5 and counts, a
                // team-mate's gives -5 and does not. Speeds up to 1 are left out, so a ball barely
                // moving or rolling sideways counts for neither side.
                bool goalward = toward > 1.0f;
                r.touches++;
                r.goalwardTouches += goalward;
                if (ai && !ai->friendly) {
                    r.attackerTouches++;
                    r.attackerGoalward += goalward;
                }
            }
            // Needed because the recorder stays on the ball; old touches would be counted again
            // next frame.
            recorder->pending.clear();

            // Runs after the touches, so a computer car that hits the ball in the scoring frame
            // makes the goal contested.
            if (gsh->playerScore != lastFor || gsh->npcScore != lastAgainst) {
                int goals = (gsh->playerScore - lastFor) + (gsh->npcScore - lastAgainst);
                if (kickoff >= 0 && t - kickoff <= 3.0) r.quickGoals += goals;
                if (!contested) r.uncontestedGoals += goals;
                lastFor = gsh->playerScore;
                lastAgainst = gsh->npcScore;
                if (lm->freeKickMode) kickoff = t;
                contested = false;
                awaitingFirstTouch = true;
            }

            if (!carsOn) {
                // Time spent switched off must not count towards a jam, so the stopwatches start
                // afresh when the cars come back on.
                watch.clear();
                continue;
            }
            // Added once per frame, while the car totals below grow once per car: four cars for a
            // minute give 60 play seconds but 4 car minutes.
            r.playSeconds += dt;
            for (auto& vc : lm->AllVantorAICars) {
                if (!vc) continue;
                Vec3 p = vc->transform().position();
                r.carMinutes += dt / 60;
                using namespace content::arena;
                if (std::fabs(p.z) > kHalfLength + 1 && std::fabs(p.x) < kGoalHalfWidth + 1)
                    r.recessCarSeconds += dt;
                // The y of the up vector is 1 upright and 0 on the side, so 0.3 is a tilt of about
                // 73 degrees.
                bool onSide = vc->transform().up().y < 0.3f;
                // The lookup starts a new car as not tipped. Only the change to tipped adds a
                // flip, so a car lying on its side for seconds counts once.
                bool& was = tipped[&vc->gameObject()];
                r.flips += onSide && !was;
                was = onSide;
                if (distance(p, bp) < 10) r.nearBallCarSeconds += dt;
                // Starts a 3 s window at the car's present position. A car seen for the first time
                // has nothing to compare yet.
                auto [it, fresh] = watch.try_emplace(&vc->gameObject(), Watch{p, 0});
                if (fresh) continue;
                it->second.since += dt;
                auto ai = vc->gameObject().getComponent<VehicleAIController>();
                // A car waiting at its post is not jammed.
                bool waiting = ai && ai->holdStation && distance(p, ai->station) < 6.0f;
                // Restarting the window every frame also means the wait is not held against the
                // car once it leaves its post.
                if (waiting) it->second = {p, 0};
                // Compares only the two ends of the window: from x = 10 to x = 12 is 2 units and a
                // jam, whatever path lay between. The window restarts either way, so a car stuck
                // for 9 s adds about three.
                if (it->second.since >= 3.0) {
                    if (distance(p, it->second.from) < 3.0f) {
                        r.jams++;
                        if (gTrace)
                            std::printf("jam t=%.2f %s at (%.1f, %.1f) ball (%.1f, %.1f)\n", t,
                                        vc->gameObject().name().c_str(), p.x, p.z, bp.x, bp.z);
                    }
                    it->second = {p, 0};
                }
            }
        }
        if (auto& gsh = GameplayScript_Handler::gsh) {
            r.goalsFor = gsh->playerScore;
            r.goalsAgainst = gsh->npcScore;
        }
    }
    log::setSink({});
    return r;
}

// Packs a result into one line for the pipe. decode() reads the same fields by position, so a new
// field must be added to both in the same place, or it is lost between worker and parent. Doubles
// keep the stream's default six significant digits.
std::string encode(const MatchResult& r) {
    std::ostringstream s;
    s << r.goalsFor << ' ' << r.goalsAgainst << ' ' << r.quickGoals << ' ' << r.uncontestedGoals
      << ' ' << r.jams << ' ' << r.nearBallCarSeconds << ' ' << r.playSeconds << ' ' << r.touches
      << ' ' << r.goalwardTouches << ' ' << r.attackerTouches << ' ' << r.attackerGoalward << ' '
      << r.carMinutes << ' ' << r.flips << ' ' << r.recessCarSeconds << ' ' << r.kickoffs << ' '
      << r.playerFirst << ' ' << r.friendFirst;
    return s.str();
}
MatchResult decode(const std::string& line) {
    std::istringstream s(line);
    MatchResult r;
    s >> r.goalsFor >> r.goalsAgainst >> r.quickGoals >> r.uncontestedGoals >> r.jams >>
        r.nearBallCarSeconds >> r.playSeconds >> r.touches >> r.goalwardTouches >>
        r.attackerTouches >> r.attackerGoalward >> r.carMinutes >> r.flips >> r.recessCarSeconds >>
        r.kickoffs >> r.playerFirst >> r.friendFirst;
    return r;
}

struct Job {
    int level;
    Player player;
    uint64_t seed;
};

// Runs the jobs in `jobs` worker processes; results in job order.
std::vector<MatchResult> runAll(const std::vector<Job>& all, int jobs) {
    std::vector<MatchResult> results(all.size());
    struct Worker {
        pid_t pid;
        int fd;
        size_t begin, end;
    };
    std::vector<Worker> workers;
    // Rounds up so that the slices cover every job: 10 jobs over 4 workers are split as 3, 3, 3
    // and 1. The worker count must be at least 1, which main() ensures.
    size_t per = (all.size() + jobs - 1) / jobs;
    for (size_t begin = 0; begin < all.size(); begin += per) {
        size_t end = std::min(all.size(), begin + per);
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        // The child gets a copy of the job list and the settings, so only results have to cross
        // the pipe.
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            FILE* out = fdopen(fds[1], "w");
            // Interleave so every worker gets a share of every level.
            for (size_t i = begin; i < end; ++i) {
                const Job& j = all[i];
                std::fprintf(out, "%zu %s\n", i,
                             encode(playMatch(j.level, j.player, j.seed)).c_str());
                std::fflush(out);
            }
            std::fclose(out);
            // _exit() skips the exit handlers and unwritten stdio buffers copied from the parent,
            // which belong to the parent alone.
            _exit(0);
        }
        // The parent must drop its write end, or the reads below would never reach end of file.
        // Doing it before the next fork also keeps later workers from inheriting it.
        close(fds[1]);
        workers.push_back({pid, fds[0], begin, end});
    }
    // Workers are drained one after another. One that fills its pipe waits its turn, and the index
    // in each line makes arrival order irrelevant.
    for (auto& w : workers) {
        FILE* in = fdopen(w.fd, "r");
        char buf[512];
        while (std::fgets(buf, sizeof buf, in)) {
            size_t index = std::strtoul(buf, nullptr, 10);
            const char* rest = std::strchr(buf, ' ');
            if (index < results.size() && rest) results[index] = decode(rest + 1);
        }
        std::fclose(in);
        int status = 0;
        waitpid(w.pid, &status, 0);
    }
    return results;
}

// Takes a copy, so sorting leaves the caller's list alone. The values 1, 2, 4, 5 give 3, the
// values 1, 2 give 1.5 because of the division by 2.0, and an empty list gives 0.
double median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::vector<int> parseList(const char* s) {
    std::vector<int> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(std::stoi(item));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 20, jobs = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    uint64_t seed0 = 1;
    std::vector<int> levels{0, 1, 2, 3, 4, 5};
    std::vector<Player> players(std::begin(kPlayers), std::end(kPlayers));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument by moving i. At the end of the line it gives an empty
        // string, which atoi and strtoull read as 0.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        // Runs at once in this process and ends the program, so --env and --car only take effect
        // when they come before it.
        if (a == "--trace") {
            // --trace LEVEL PLAYER SEED: one match, positions every quarter second.
            gTrace = true;
            int level = std::atoi(next());
            std::string p = next();
            uint64_t seed = std::strtoull(next(), nullptr, 10);
            MatchResult r = playMatch(level, playerNamed(p).value_or(Player::Idle), seed);
            std::printf("%s\n", encode(r).c_str());
            return 0;
        }
        if (a == "--env")
            gScene = 1 + std::clamp(std::atoi(next()), 0,
                                    static_cast<int>(content::arenas().size()) - 1);
        else if (a == "--car")
            gCar = std::clamp(std::atoi(next()), 0, 5);
        else if (a == "--matches")
            matches = std::atoi(next());
        else if (a == "--jobs")
            jobs = std::max(1, std::atoi(next()));
        else if (a == "--seed")
            seed0 = std::strtoull(next(), nullptr, 10);
        else if (a == "--levels")
            levels = parseList(next());
        else if (a == "--players") {
            players.clear();
            std::stringstream ss(next());
            std::string p;
            while (std::getline(ss, p, ','))
                players.push_back(playerNamed(p).value_or(Player::Idle));
        } else {
            std::cerr << "usage: bench_gamefeel [--env ARENA] [--car 0-5] [--matches N] "
                         "[--jobs N] [--levels L,..] [--players casual,better,auto,forward,idle] "
                         "[--seed N]\n";
            return 2;
        }
    }
    std::vector<Job> all;
    // The same seeds are used for each level and player, so rows can be compared: --matches 3
    // --seed 7 plays seeds 7, 8 and 9 in every pairing.
    for (int m = 0; m < matches; ++m)
        for (int level : levels)
            for (Player p : players) all.push_back({level, p, seed0 + static_cast<uint64_t>(m)});
    auto results = runAll(all, jobs);

    std::printf(
        "| level | player | for med (range) | against med (range) | goals med | 0:0 | W/D/L | "
        "win | close | quick goals | uncontested | kick-off first touch: player/mate | "
        "jams/match | flips/match | in recess | cars near ball | touches/car/min | goalward | "
        "attacker goalward |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int level : levels)
        for (Player p : players) {
            std::vector<int> gf, ga, total;
            MatchResult sum;
            int w = 0, d = 0, l = 0, close = 0, nil = 0;
            for (size_t i = 0; i < all.size(); ++i) {
                if (all[i].level != level || all[i].player != p) continue;
                const MatchResult& r = results[i];
                gf.push_back(r.goalsFor);
                ga.push_back(r.goalsAgainst);
                total.push_back(r.goalsFor + r.goalsAgainst);
                // Comparisons add 0 or 1. A 1:1 counts as a draw and as close, 3:2 as a win and
                // close, 3:1 as a win only; a 0:0 is a draw, close and goalless.
                w += r.goalsFor > r.goalsAgainst;
                d += r.goalsFor == r.goalsAgainst;
                l += r.goalsFor < r.goalsAgainst;
                nil += r.goalsFor + r.goalsAgainst == 0;
                close += std::abs(r.goalsFor - r.goalsAgainst) <= 1;
                sum.quickGoals += r.quickGoals;
                sum.uncontestedGoals += r.uncontestedGoals;
                sum.jams += r.jams;
                sum.nearBallCarSeconds += r.nearBallCarSeconds;
                sum.playSeconds += r.playSeconds;
                sum.touches += r.touches;
                sum.goalwardTouches += r.goalwardTouches;
                sum.attackerTouches += r.attackerTouches;
                sum.attackerGoalward += r.attackerGoalward;
                sum.carMinutes += r.carMinutes;
                sum.flips += r.flips;
                sum.recessCarSeconds += r.recessCarSeconds;
                sum.kickoffs += r.kickoffs;
                sum.playerFirst += r.playerFirst;
                sum.friendFirst += r.friendFirst;
            }
            int n = static_cast<int>(gf.size());
            int goals = 0;
            for (int g : total) goals += g;
            auto pct = [](double a, double b) { return b > 0 ? 100.0 * a / b : 0.0; };
            auto perMatch = [n](double a) { return n ? a / n : 0.0; };
            // Shares and rates are taken from the row's sums, not averaged from per-match values,
            // so longer matches weigh more. Recess time is divided by car seconds, hence
            // carMinutes * 60; near-ball time is divided by play seconds, which gives the average
            // number of computer cars near the ball.
            std::printf(
                "| %d | %s | %.1f (%d-%d) | %.1f (%d-%d) | %.1f | %.0f%% | %d/%d/%d | %.0f%% | "
                "%.0f%% | %.0f%% | %.0f%% | %.0f%% / %.0f%% | %.2f | %.2f | %.1f%% | %.2f | %.1f | "
                "%.0f%% | %.0f%% |\n",
                level, playerName(p), median(gf), *std::min_element(gf.begin(), gf.end()),
                *std::max_element(gf.begin(), gf.end()), median(ga),
                *std::min_element(ga.begin(), ga.end()), *std::max_element(ga.begin(), ga.end()),
                median(total), pct(nil, n), w, d, l, pct(w, n), pct(close, n),
                pct(sum.quickGoals, goals), pct(sum.uncontestedGoals, goals),
                pct(sum.playerFirst, sum.kickoffs), pct(sum.friendFirst, sum.kickoffs),
                perMatch(sum.jams), perMatch(sum.flips),
                pct(sum.recessCarSeconds, sum.carMinutes * 60),
                sum.playSeconds > 0 ? sum.nearBallCarSeconds / sum.playSeconds : 0.0,
                sum.carMinutes > 0 ? sum.touches / sum.carMinutes : 0.0,
                pct(sum.goalwardTouches, sum.touches),
                pct(sum.attackerGoalward, sum.attackerTouches));
        }
    return 0;
}
