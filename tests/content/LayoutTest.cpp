#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/frontend/DailyRewardHandler.h"
#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/SelectionStoreHandler.h"
#include "game/gameplay/GameplayScript_Handler.h"
#include "game/services/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "tests/support/GameplayWorld.h"

using namespace cs;
using cs::test::GameplayWorld;

// Every screen of the game laid out on the window shapes players bring: phones both ways up,
// desktop windows both ways up and full HD. Each control on top lies wholly inside the window,
// is big enough for a finger and takes a press anywhere on it; each text on top is inside the
// window and under no control or banner it does not belong to.

namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{390, 844}, {844, 390}, {1280, 720}, {720, 1280}, {1920, 1080}};

bool isAncestor(const std::vector<UiElement>& els, int maybe, int i) {
    for (int p = els[size_t(i)].parent; p >= 0; p = els[size_t(p)].parent)
        if (p == maybe) return true;
    return false;
}

bool inButton(const std::vector<UiElement>& els, int i) {
    for (int p = i; p >= 0; p = els[size_t(p)].parent)
        if (els[size_t(p)].button || els[size_t(p)].input) return true;
    return false;
}

// What is wrong with the screen as laid out at `s`, one line a fault.
std::vector<std::string> faults(Engine& engine, const Size& s) {
    CanvasMetrics metrics = CanvasMetrics::fit(float(s.w), float(s.h));
    auto els = layoutCanvas(engine, metrics);
    std::vector<std::string> out;
    // The top layer: the last modal dialog or full-window cover and what is drawn after it.
    int top = topLayer(els, metrics);
    // A dialog on top lies whole in the window, and nothing outside it (a banner) draws over it.
    if (const UiElement& d = els[size_t(top)]; d.modal && d.width < float(s.w)) {
        if (!wholeOnScreen(d, metrics))
            out.push_back(d.object->path() + " reaches out of the window");
        for (int j = top + 1; j < int(els.size()); ++j) {
            const UiElement& o = els[size_t(j)];
            bool solid = o.button || (o.image && o.image->visible && o.image->raycastTarget);
            if (solid && !isAncestor(els, top, j) &&
                std::abs(o.x - d.x) < (o.width + d.width) / 2 &&
                std::abs(o.y - d.y) < (o.height + d.height) / 2)
                out.push_back(d.object->path() + " is under " + o.object->path());
        }
    }
    for (int i = top; i < int(els.size()); ++i) {
        const UiElement& e = els[size_t(i)];
        std::string name = e.object->path();
        bool control = (e.button && e.button->interactable) || e.input;
        bool text = e.label && !e.label->text.empty() && !inButton(els, i);
        if (!control && !text) continue;
        if (!wholeOnScreen(e, metrics)) {
            std::ostringstream o;
            o << name << " reaches out of the window: centre " << e.x << "," << e.y << " size "
              << e.width << "x" << e.height;
            out.push_back(o.str());
            continue;
        }
        if (control && std::min(e.width, e.height) < CanvasMetrics::kMinControlPoints - 0.5f)
            out.push_back(name + " is smaller than a finger");
        // Two controls side by side need a gap, or a finger meant for one lands on both.
        if (control)
            for (int j = i + 1; j < int(els.size()); ++j) {
                const UiElement& o = els[size_t(j)];
                bool other = (o.button && o.button->interactable) || o.input;
                if (other && !isAncestor(els, i, j) &&
                    std::abs(o.x - e.x) < (o.width + e.width) / 2 + 2 &&
                    std::abs(o.y - e.y) < (o.height + e.height) / 2 + 2)
                    out.push_back(name + " touches " + o.object->path());
            }
        // Samples over the element: its centre and towards its corners.
        for (auto [fx, fy] :
             {std::pair{0.f, 0.f}, {-0.4f, -0.4f}, {0.4f, -0.4f}, {-0.4f, 0.4f}, {0.4f, 0.4f}}) {
            if (text) fy = 0;  // a text's box includes the line spacing above and below
            float x = e.x + fx * e.width, y = e.y + fy * e.height;
            int hit = pointerTarget(els, x, y);
            // Text may lie on anything drawn before it.
            bool ok = control ? hit == i : hit <= i || isAncestor(els, hit, i);
            if (!ok) {
                out.push_back(name + " is covered by " + els[size_t(hit)].object->path());
                break;
            }
        }
    }
    return out;
}

// A screen: how to reach it from a fresh world.
struct Screen {
    const char* name;
    std::function<void(GameplayWorld&)> open;
};

MainMenuScriptHandler& menu() {
    return *MainMenuScriptHandler::mmsh;
}
SelectionStoreHandler& garage() {
    return *SelectionStoreHandler::ssh;
}
GameplayScript_Handler& play() {
    return *GameplayScript_Handler::gsh;
}

// The menu with a network, so the banner shows and the offers are ready; the consent given.
void openMenu(GameplayWorld& w) {
    w.prefs().setInt("TC_Consent", 1);
    w.setNetwork(true);
    w.engine().boot(0);
    w.seconds(2.5);
}

// A level in play with the banner from the menu still showing.
void openLevel(GameplayWorld& w, int level) {
    openMenu(w);
    w.prefs().setInt("SelectedLevel", level);
    w.engine().loadScene(1);
    w.frames(1);
    play().loadingScreenDisplayTime = 0;
    w.seconds(3.2);
}

void closeCover(GameplayWorld& w) {
    w.sdks().endCover(CoverEnding::Close);
    w.frames(2);
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all{
        {"consent",
         [](GameplayWorld& w) {
             w.setNetwork(true);
             w.engine().boot(0);
             w.seconds(2.5);
         }},
        {"main menu", openMenu},
        {"settings",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().SettingsDialoge();
             closeCover(w);
         }},
        {"daily reward",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().ShowDailyReward();
             w.frames(1);
         }},
        {"daily prize",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().ShowDailyReward();
             w.engine().findObjectsOfType<DailyRewardHandler>().front()->ClaimReward();
             w.frames(2);
         }},
        {"garage",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().showSelectionScene();
             w.frames(2);
         }},
        {"garage, car for sale",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().showSelectionScene();
             w.frames(1);
             garage().leftRightState(true);
             w.frames(1);
         }},
        {"not enough coins",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().showSelectionScene();
             w.frames(1);
             for (int i = 0; i < 5; ++i) garage().leftRightState(true);
             garage().buyProduct();
             w.frames(1);
         }},
        {"mode",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().showSelectionScene();
             garage().ModeSelectionScene();
             w.frames(1);
         }},
        {"mode type",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().showSelectionScene();
             garage().ModeSelectionScene();
             garage().ModeTypeSelectionScene();
             w.frames(1);
         }},
        {"levels",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().showSelectionScene();
             garage().ModeSelectionScene();
             garage().ModeTypeSelectionScene();
             garage().ModeTypeSelection->setActive(false);
             menu().showLevelSelection();
             w.frames(1);
         }},
        {"tables",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().inputF->setText("Kings");
             menu().showSelectionScene();
             garage().ModeSelectionScene();
             garage().ModeTypeSelectionScene();
             menu().selectLevel(1);
             w.frames(1);
         }},
        {"name error",
         [](GameplayWorld& w) {
             openMenu(w);
             menu().selectLevel(1);
             w.frames(1);
         }},
        {"interstitial",
         [](GameplayWorld& w) {
             openMenu(w);
             AdsManager::adsManager->ShowAd();
             w.frames(2);
         }},
        {"rewarded video",
         [](GameplayWorld& w) {
             openMenu(w);
             AdsManager::adsManager->ShowRewardedVideoAd();
             w.frames(2);
         }},
        {"versus play", [](GameplayWorld& w) { openLevel(w, 1); }},
        {"free kick objective", [](GameplayWorld& w) { openLevel(w, 0); }},
        {"free kick play",
         [](GameplayWorld& w) {
             openLevel(w, 0);
             play().OkB();
             w.frames(2);
         }},
        {"pause",
         [](GameplayWorld& w) {
             openLevel(w, 1);
             play().pauseGameDialoug();
             w.frames(1);
         }},
        {"complete",
         [](GameplayWorld& w) {
             openLevel(w, 1);
             play().levelCompleteDialoug();
             w.seconds(1);
         }},
        {"failed",
         [](GameplayWorld& w) {
             openLevel(w, 1);
             play().levelFailedDialoug();
             w.frames(1);
         }},
        {"draw",
         [](GameplayWorld& w) {
             openLevel(w, 1);
             play().levelDrawDialoug();
             w.frames(1);
         }},
    };
    return all;
}

class EveryScreen : public ::testing::TestWithParam<size_t> {};

TEST_P(EveryScreen, FitsEveryWindowShape) {
    const Screen& screen = screens()[GetParam()];
    GameplayWorld w(1, 60, cs::test::quickSdks());
    screen.open(w);
    for (const Size& s : kSizes) {
        for (const std::string& f : faults(w.engine(), s))
            ADD_FAILURE() << screen.name << " at " << s.w << "x" << s.h << ": " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, EveryScreen, ::testing::Range(size_t(0), screens().size()),
                         [](const auto& info) {
                             std::string n = screens()[info.param].name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
