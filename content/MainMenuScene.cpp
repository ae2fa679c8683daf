/*
 * Builds the whole main menu in one pass: lasting services, camera, garage cars, the two script
 * handlers, the canvas with its panels, then the showroom and lights. Buttons carry operation
 * names as strings and a target component, so a press goes from button to handler, and the
 * handlers reach the panels through the handles stored in their fields here. The compiler doesn't
 * check those strings, so an operation renamed in a handler must be renamed here too. The handlers
 * are created before the canvas because the controls bind to them.
 */
#include "content/MainMenuScene.h"

#include <string>

#include "content/AdsSetup.h"
#include "content/GameplayTemplates.h"
#include "content/GameplayVisuals.h"
#include "content/Lighting.h"
#include "content/UiParts.h"
#include "game/frontend/ButtonPop.h"
#include "game/frontend/CarStatsBars.h"
#include "game/frontend/DailyRewardHandler.h"
#include "game/frontend/LoadingImageBar.h"
#include "game/frontend/MainMenuScriptHandler.h"
#include "game/frontend/PlayerSelectionHandler.h"
#include "game/frontend/SavedKeys.h"
#include "game/frontend/SelectionStoreHandler.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreScriptHandler.h"
#include "game/services/RewardedBtn.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/ActiveSwitch.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Spinner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"

namespace cs::content {
namespace {

// Each axis of an anchor runs from -1 to 1, so the handling panel's {-1, 1, 0} further down is the
// top left corner.
const Vec3 kTopRight{1, 1, 0}, kBottomLeft{-1, -1, 0};

// The coin bank and the sound manager live in the menu scene and survive every load.
void buildServices(Engine& e) {
    auto bank = e.createObject("StoreScript");
    // Both lists go by zero-based index: entry 4 of the rewards belongs to the button labelled 5,
    // and entry 4 of the prices to the fifth car on the turntable. A new level or car needs an
    // entry here as well.
    auto store = bank->addComponent<StoreScriptHandler>();
    // Coins for winning each level, and car prices in garage order (car 0 is free).
    store->rewardPerLevels = {100, 150, 200, 250, 300, 400};
    store->costOfProduct = {0, 250, 500, 750, 1000, 1500};

    auto managerObject = e.createObject("SoundManager");
    // Each source sits on its own child of the manager, so music, clicks and the win or lose sound
    // play separately at their own volumes, and the sources stay with the manager that uses them.
    auto channel = [&](const char* name, float volume) {
        auto s = e.createObject(name, managerObject.get())->addComponent<SoundSource>();
        s->volume = volume;
        return s;
    };
    auto music = channel("Music", 1);
    auto sfx = channel("Effects", 1);
    auto outcome = channel("Outcome", 0.9f);
    auto sm = managerObject->addComponent<SoundManager>();
    sm->mainMenuSound = "menu-music";
    sm->gamePlaySound = "gameplay-music";
    sm->buttonClick = "click";
    sm->levelFailed = "level-failed";
    sm->levelComplete = "level-complete";
    sm->RewardClaimed = "reward-claimed";
    sm->musicSource = music;
    sm->sfxSource = sfx;
    sm->levelFail_CompleteSource = outcome;
}

// Shorthand for building controls, so that calls need not repeat the engine and the click target.
// It holds the engine by reference and is meant to live only as long as the scene is being built.
struct MenuUi {
    Engine& e;
    Ref<MainMenuScriptHandler> menu;

    Ref<GameObject> panel(GameObject* parent, const std::string& name, Vec3 at, bool active,
                          const char* picture = "panel") {
        return ui::panel(e, parent, name, at, active, picture);
    }
    // A group of controls without a background of its own.
    Ref<GameObject> group(GameObject* parent, const std::string& name, bool active) {
        auto g = e.createObject(name, parent);
        g->setActive(active);
        return g;
    }
    Ref<TextLabel> label(GameObject* parent, const std::string& name, const std::string& text,
                         Vec3 at, float size = 48) {
        return ui::label(e, parent, name, text, at, size);
    }
    // A button that clicks, then runs `operation` on `target` (the menu unless told).
    Ref<Button> button(GameObject* parent, const std::string& name, const std::string& text,
                       Vec3 at, const char* operation, OpArg arg = {}, Ref<Component> target = {}) {
        // Actions are added in the order wanted on a press: the click first, then the operation.
        // Callers may add more to the returned button, as LEVELS does.
        auto b = ui::button(e, parent, name, text, at);
        b->addAction(menu, "PlayButtonClickSound");
        // A null operation leaves a button that only clicks. The cast gives both branches of the
        // choice the same type, since the menu's handle is of a more specific one.
        if (operation)
            b->addAction(target ? target : Ref<Component>(menu), operation, std::move(arg));
        return b;
    }
    // The balance in a corner; it reads leftwards from its coin.
    Ref<TextLabel> coins(GameObject* parent) {
        // Three panels call this, and each gets its own label, so a change of balance has to be
        // written to MMScene, SScene and LS_Scene alike.
        auto c = panel(parent, "CoinBox", {760, 470, 0}, true, "coin");
        ui::rect(c, {72, 72, 0}, kTopRight);
        auto amount = label(c.get(), "Coins", "0", {60, 0, 0}, 44);
        // A size of zero makes the box's own picture the coin, and false puts the amount before
        // it, so more digits grow away from the window's edge.
        coinAmount(e, amount->gameObject(), {}, 0, false);
        return amount;
    }
    // Lets a button hide the panel it sits on.
    Ref<ActiveSwitch> closer(GameObject& g) { return g.addComponent<ActiveSwitch>(); }
};

// The cars shown one at a time on the garage turntable, in garage order.
std::vector<Ref<GameObject>> buildGarage(Engine& e, GameObject& turntable) {
    // Entry i is the display of template i. The caller hands the list to the garage handler, whose
    // choice of car must match the price list, so the order may not change here alone.
    std::vector<Ref<GameObject>> shown;
    auto cars = playerCarTemplates(e);
    for (size_t i = 0; i < cars.size(); ++i) {
        // A display copy: the car's look without its body or motor.
        auto display = e.createObject("CarDisplay" + std::to_string(i), &turntable);
        // Only the template's children are copied, so components on its root stay behind. The
        // template itself is read and left as it was.
        for (const auto& part : cars[i]->transform().children()) {
            auto copy = e.instantiate(*part);
            copy->setParent(display.get(), false);
            // Place and turn are taken from the template's part again after the change of parent,
            // so the copy keeps its layout relative to the car whatever the new parent's own
            // position is.
            copy->transform().setLocalPosition(part->transform().localPosition());
            copy->transform().setLocalRotation(part->transform().localRotation());
        }
        // Car 0 starts as the one on show; the others are built and wait inactive at the same
        // spot.
        display->setActive(i == 0);
        shown.push_back(display);
    }
    return shown;
}

}  // namespace

// Of the canvas's direct children, only the main menu and the daily reward group start active, and
// the latter holds a hidden window. The other panels are built hidden and wait for a handler or
// button to show them.
void buildMainMenuScene(Engine& e) {
    buildServices(e);

    auto camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition({0, 3.2f, -8.5f});
    // From 3.2 up and 8.5 back, aiming at a point 0.6 high tilts the view down by about 17
    // degrees, which puts the turntable at the origin in the middle.
    camera->transform().lookAt({0, 0.6f, 0});
    camera->addComponent<Camera>();

    // The garage's 3D cars and the menu's decoration.
    auto vehicleSelection = e.createObject("VehicleSelection");
    auto turntable = e.createObject("Turntable", vehicleSelection.get());
    // At 35 degrees a second a full turn takes a little over ten seconds. The cars are children of
    // the turntable, so one spinner turns whichever is shown.
    turntable->addComponent<Spinner>()->degreesPerSecond = 35;
    auto displays = buildGarage(e, *turntable);
    // Only the root is switched off; car 0 stays the one marked active beneath it, ready for when
    // the garage opens.
    vehicleSelection->setActive(false);
    auto menuStuff = e.createObject("MenuStuff");
    auto prop = e.createObject("MenuBall", menuStuff.get());
    prop->transform().setPosition({8.5f, 2.0f, 10});
    prop->addComponent<Spinner>()->degreesPerSecond = 20;

    auto controllerObject = e.createObject("MainMenuController");
    // The menu handler looks after the main, level, settings, name and terms panels; the garage
    // handler created next looks after buying, selecting and the mode, mode type and table panels.
    // Buttons below name the second one explicitly, as the first is the default target.
    auto m = controllerObject->addComponent<MainMenuScriptHandler>();
    auto garageObject = e.createObject("Garage");
    auto g = garageObject->addComponent<SelectionStoreHandler>();
    m->ssh = g;
    m->loadingDelayTime = 2;
    // These are picture names. The two toggles in the settings panel start with the same
    // "sound-on", so a renamed picture must be changed there too.
    m->soundOn = "sound-on";
    m->SoundOff = "sound-off";
    m->MenuStuff = menuStuff;
    m->vehicle_selection = vehicleSelection;
    g->objectSelected = displays;
    g->cameraLookingAtPlayer = camera;

    auto canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* cv = canvas.get();
    MenuUi ui{e, m};

    // Main panel.
    auto main = ui.group(cv, "MainMenu", true);
    m->mainMenu = main;
    ui.label(main.get(), "Title", "CAR SOCCER", {0, 330, 0}, 120);
    auto nameBox = ui.panel(main.get(), "TeamName", {0, 140, 0}, true, "field");
    auto input = nameBox->addComponent<TextInput>();
    input->placeholder = "Type your team name";
    // The limit comes from the constants for saved data rather than a number here, so the field
    // and other users of the name agree on its length.
    input->characterLimit = keys::team_name_characters;
    m->inputF = input;
    ui::rect(nameBox, {640, 96, 0});
    auto play = ui.button(main.get(), "PlayButton", "PLAY", {0, -40, 0}, "showSelectionScene");
    // The pop works between 1.08 times the size and the normal size, 0.6 seconds a step, to draw
    // the eye to PLAY.
    auto pop = play->gameObject().addComponent<ButtonPop>();
    pop->upScale = {1.08f, 1.08f, 1};
    pop->downScale = {1, 1, 1};
    pop->time = 0.6f;
    pop->easeType = Ease::SineOut;
    pop->scaleUp = true;
    // PLAY leads through the garage, where the car is picked: no second way in.
    ui.button(main.get(), "DailyButton", "DAILY", {-180, -220, 0}, "ShowDailyReward");
    ui.button(main.get(), "SettingsButton", "SETTINGS", {180, -220, 0}, "SettingsDialoge");
    ui.button(main.get(), "MoreGamesButton", "MORE GAMES", {-360, -400, 0},
              "moreAppsButtonClicked");
    ui.button(main.get(), "RateButton", "RATE", {0, -400, 0}, "rateUsApp");
    ui.button(main.get(), "PrivacyButton", "PRIVACY", {360, -400, 0}, "privacy");
    m->MMScene = ui.coins(main.get());
    // This button comes from the ads setup and not from the helper above, so it has no click sound
    // until one is added here.
    offerButton(e, main.get(), "FreeCoinsButton", "FREE 250", {760, 340, 0}, 0)
        ->gameObject()
        .getComponent<Button>()
        ->addAction(m, "PlayButtonClickSound");

    // Garage: arrows, price tag, buy and select.
    auto selection = ui.group(cv, "SelectionScene", false);
    auto selectionCanvas = selection->addComponent<Canvas>();
    // In camera space while shown: just nearer than the floor under the bottom buttons (about
    // four units away), so the room stays behind the controls and a car brought up to the
    // camera shows over them.
    selectionCanvas->planeDistance = 3.5f;
    auto pick = selection->addComponent<PlayerSelectionHandler>();
    pick->selectionCanvas = selectionCanvas;
    m->selectionScene = selection;
    ui.label(selection.get(), "Title", "GARAGE", {0, 440, 0}, 80);
    // Both arrows run the same operation on the garage handler and differ only in the argument:
    // false for left, true for right. The handler gets the objects themselves, not the buttons.
    g->leftButton = ui.button(selection.get(), "LeftArrow", "<", {-700, 0, 0}, "leftRightState",
                              OpArg{false}, g)
                        ->gameObject()
                        .self();
    g->rightButton =
        ui.button(selection.get(), "RightArrow", ">", {700, 0, 0}, "leftRightState", OpArg{true}, g)
            ->gameObject()
            .self();
    // SELECT and BUY sit on exactly the same spot, so they suit different states of the car on
    // display. The garage handler gets both and must not leave both showing.
    g->selectPlayer = ui.button(selection.get(), "SelectButton", "SELECT", {0, -400, 0},
                                "ModeSelectionScene", {}, g)
                          ->gameObject()
                          .self();
    g->buyPlayer = ui.button(selection.get(), "BuyButton", "BUY", {0, -400, 0}, "buyProduct", {}, g)
                       ->gameObject()
                       .self();
    // How the car on display handles, as bars against the rest of the garage.
    auto stats = ui.panel(selection.get(), "Handling", {-560, 270, 0}, true);
    ui::rect(stats, {560, 250, 0}, {-1, 1, 0});
    auto bars = stats->addComponent<CarStatsBars>();
    // The bars take the templates and not the turntable's displays, because the displays were
    // copied without the body and motor that decide how a car handles.
    bars->cars = playerCarTemplates(e);
    // These two must match the tracks built below: a track centred at 90 and 300 wide starts at 90
    // - 150 = -60. Moving or resizing the tracks means changing both numbers.
    bars->leftEnd = -60;
    bars->barLength = 300;
    // Each row also names the field its bar is stored in, through a pointer to member, so one loop
    // can fill three different fields. The rows land at heights 70, 0 and -70.
    const struct {
        const char* name;
        const char* text;
        Ref<GameObject> CarStatsBars::*bar;
    } rows[] = {{"Speed", "SPEED", &CarStatsBars::speedBar},
                {"Turning", "TURNING", &CarStatsBars::turnBar},
                {"Strike", "STRIKE", &CarStatsBars::strikeBar}};
    float y = 70;
    for (const auto& row : rows) {
        auto name =
            ui.label(stats.get(), std::string(row.name) + "Label", row.text, {-160, y, 0}, 34);
        ui::rect(name->gameObject(), {200, 50, 0});
        auto track =
            ui.panel(stats.get(), std::string(row.name) + "Track", {90, y, 0}, true, "solid");
        ui::rect(track, {300, 26, 0});
        track->getComponent<Image>()->color = Color{0.15f, 0.15f, 0.2f, 0.9f};
        // The bar starts with the same place and size as its track and is created after it, so the
        // dark track shows only where the bar is shorter.
        auto fill = ui.panel(stats.get(), std::string(row.name) + "Bar", {90, y, 0}, true, "solid");
        ui::rect(fill, {300, 26, 0});
        fill->getComponent<Image>()->color = Color{1, 0.75f, 0.2f, 1};
        (*bars).*(row.bar) = fill;
        y -= 70;
    }
    auto price = ui.panel(selection.get(), "PriceTag", {0, -270, 0}, true, "coin");
    ui::rect(price, {72, 72, 0});
    g->costOfPlayer = price;
    // A price reads on from its coin.
    g->costOfPlayerText = ui.label(price.get(), "Price", "0", {60, 0, 0}, 48);
    // The price tag's own picture is the coin, as in the balance box, but true puts the number
    // after it.
    coinAmount(e, g->costOfPlayerText->gameObject(), {}, 0, true);
    ui::rect(
        ui.button(selection.get(), "BackButton", "BACK", {-760, -440, 0}, "backFromLevelSelection")
            ->gameObject(),
        {220, 100, 0}, kBottomLeft);
    m->SScene = ui.coins(selection.get());
    auto broke = ui::modal(ui.panel(cv, "NotEnoughCoins", {}, false));
    ui.label(broke.get(), "Message", "Not enough coins!", {0, 80, 0}, 64);
    // The button hides its own panel through a switch placed on that panel, so closing needs no
    // operation in a handler; false is the state the switch sets.
    ui.button(broke.get(), "CloseButton", "OK", {0, -120, 0}, "SetActive", OpArg{false},
              ui.closer(*broke));
    g->notEnoughCoins = broke;
    ui::rect(broke, {1000, 480, 0});

    // Mode, mode type and levels.
    auto mode = ui::modal(ui.panel(cv, "ModePanel", {}, false));
    ui.label(mode.get(), "Title", "CHOOSE A MODE", {0, 300, 0}, 72);
    ui.button(mode.get(), "CareerButton", "CAREER", {0, 40, 0}, "ModeTypeSelectionScene", {}, g);
    ui.button(mode.get(), "BackButton", "BACK", {0, -300, 0}, "BackFormModeSeltion", {}, g);
    g->ModeScene = mode;
    ui::rect(mode, {1500, 800, 0});
    auto modeType = ui::modal(ui.panel(cv, "ModeTypePanel", {}, false));
    ui.label(modeType.get(), "Title", "CAREER", {0, 300, 0}, 72);
    // A press clicks, hides this panel, and then asks the menu for the level panel. The second
    // step is added separately because it goes to a different target.
    auto levels = ui.button(modeType.get(), "LevelsButton", "LEVELS", {0, 40, 0}, "SetActive",
                            OpArg{false}, ui.closer(*modeType));
    levels->addAction(m, "showLevelSelection");
    ui.button(modeType.get(), "BackButton", "BACK", {0, -300, 0}, "BackFromTypeSelection", {}, g);
    g->ModeTypeSelection = modeType;
    ui::rect(modeType, {1500, 800, 0});

    auto levelSelection = ui::modal(ui.panel(cv, "LevelSelection", {}, false));
    m->levelSelection = levelSelection;
    ui.label(levelSelection.get(), "Title", "SELECT A LEVEL", {0, 380, 0}, 72);
    // One switch serves the six level buttons, so it is made once before the loop and not once per
    // button.
    auto levelPanelSwitch = ui.closer(*levelSelection);
    ui::rect(levelSelection, {1560, 880, 0});
    auto buttons = ui.group(levelSelection.get(), "LevelButtons", true);
    m->levelsParent = buttons;
    const char* kinds[] = {"FREE KICK", "VERSUS", "VERSUS", "FREE KICK", "VERSUS", "VERSUS"};
    for (int i = 0; i < 6; ++i) {
        // Three columns at -520, 0 and 520 and two rows at 120 and -160. For i = 4, 4 % 3 = 1
        // gives the middle column, and 4 is not below 3, so the lower row.
        Vec3 at{-520.0f + 520.0f * static_cast<float>(i % 3), i < 3 ? 120.0f : -160.0f, 0};
        auto b = e.createObject("Level" + std::to_string(i), buttons.get());
        b->transform().setLocalPosition(at);
        b->addComponent<Image>()->picture = "button";
        // The lock overlay comes first; it sits in the button's corner.
        ui::rect(ui.panel(b.get(), "Lock", {120, 70, 0}, true, "lock"), {72, 72, 0});
        ui.label(b.get(), "Label", std::to_string(i + 1), {0, 20, 0}, 72);
        ui.label(b.get(), "Kind", kinds[i], {0, -50, 0}, 28);
        // Put together by hand so that the lock can be the first child, ahead of the labels; the
        // click action therefore has to be added here as well.
        auto button = b->addComponent<Button>();
        button->addAction(m, "PlayButtonClickSound");
        // The argument counts from zero while the label counts from one: the button marked 5
        // passes 4.
        button->addAction(m, "selectLevel", OpArg{int32_t{i}});
        // The level panel makes way for the table panel or the name error it leads to.
        button->addAction(levelPanelSwitch, "SetActive", OpArg{false});
        ui::rect(b, {320, 220, 0});
        // Pushed in loop order, so that entry i of the list is the button that selects level i.
        m->Levels.push_back(b);
    }
    ui::rect(ui.button(levelSelection.get(), "BackButton", "BACK", {-760, -440, 0},
                       "backFromLevelSelection")
                 ->gameObject(),
             {220, 100, 0}, kBottomLeft);
    m->LS_Scene = ui.coins(levelSelection.get());

    auto environments = ui::modal(ui.panel(cv, "EnvironmentPanel", {}, false));
    ui.label(environments.get(), "Title", "CHOOSE A TABLE", {0, 300, 0}, 72);
    const char* tables[] = {"CLUB ROOM", "POOL HALL", "ARCADE"};
    const char* pictures[] = {"table-club", "table-pool", "table-arcade"};
    for (int i = 0; i < 3; ++i) {
        // The index passed to the menu is the table's place in both arrays above, so names and
        // pictures must be kept in the same order. The buttons stand at -520, 0 and 520.
        auto b = ui.button(environments.get(), "Environment" + std::to_string(i), tables[i],
                           {-520.0f + 520.0f * static_cast<float>(i), 0, 0}, "SelectEnvironment",
                           OpArg{int32_t{i}});
        // The table as seen from above, over the button's name.
        ui.panel(&b->gameObject(), "Picture", {0, 150, 0}, true, pictures[i]);
    }
    ui.button(environments.get(), "BackButton", "BACK", {0, -300, 0},
              "BackFromEnvironmentSelection", {}, g);
    g->EnvironmentScene = environments;
    ui::rect(environments, {1500, 800, 0});

    // Settings.
    auto settings = ui::modal(ui.panel(cv, "SettingsDialog", {}, false));
    m->settingsDialoug = settings;
    ui.label(settings.get(), "Title", "SETTINGS", {0, 300, 0}, 72);
    ui.label(settings.get(), "MusicLabel", "Music", {-200, 100, 0});
    // The menu is given the button's image, not the button, so that it can change the picture when
    // the setting changes. The text is empty because the picture alone shows the state.
    m->musicButton = ui.button(settings.get(), "MusicToggle", "", {200, 100, 0}, "MusicToggle")
                         ->gameObject()
                         .getComponent<Image>();
    m->musicButton->picture = "sound-on";
    ui::rect(m->musicButton->gameObject(), {120, 120, 0});
    ui.label(settings.get(), "SoundLabel", "Sound", {-200, -60, 0});
    m->soundButton = ui.button(settings.get(), "SoundToggle", "", {200, -60, 0}, "SoundToggle")
                         ->gameObject()
                         .getComponent<Image>();
    m->soundButton->picture = "sound-on";
    ui::rect(m->soundButton->gameObject(), {120, 120, 0});
    ui.button(settings.get(), "BackButton", "BACK", {0, -300, 0}, "BackFromSettings");
    ui::rect(settings, {1000, 760, 0});

    auto nameError = ui::modal(ui.panel(cv, "EnterNameError", {}, false));
    ui.label(nameError.get(), "Message", "Type your team name first.", {0, 80, 0}, 56);
    ui.button(nameError.get(), "OkButton", "OK", {0, -120, 0}, "NameErrorOK");
    m->EnterNameError = nameError;
    ui::rect(nameError, {1000, 480, 0});

    auto terms = ui::modal(ui.panel(cv, "terms_Conditions", {}, false));
    ui.label(terms.get(), "Message", "Terms and conditions", {0, 200, 0}, 64);
    m->terms_Conditions = terms;
    // The inner call runs first: the ad manager is built with the menu handler, and the consent
    // controls on the terms panel are then tied to that manager.
    buildConsentControls(e, *terms, *buildAdManager(e, m));
    ui::rect(terms, {1300, 860, 0});

    // Daily reward: the panel's first child is its window.
    auto daily = ui.group(cv, "DailyReward", true);
    auto reward = daily->addComponent<DailyRewardHandler>();
    auto window = ui::modal(ui.panel(daily.get(), "DailyRewardWindow", {}, false, "panel-solid"));
    ui.label(window.get(), "Title", "DAILY REWARD", {0, 360, 0}, 72);
    // One entry per day, in order. An amount of zero marks a prize that isn't coins, and the cards
    // below then show a word in place of a number. The loop that follows expects seven entries.
    reward->prizes = {{50, "Coins", "coin"},  {75, "Coins", "coin"},
                      {100, "Coins", "coin"}, {0, "a golden whistle", "whistle"},
                      {150, "Coins", "coin"}, {200, "Coins", "coin"},
                      {500, "Coins", "chest"}};
    // A card per day: the day on top, the prize in the middle, what it pays underneath.
    for (int d = 0; d < 7; ++d) {
        // A reference into the list is fine here because the list is complete before the loop and
        // doesn't grow inside it.
        const DailyPrize& p = reward->prizes[size_t(d)];
        // Cards stand 230 apart from -690 to 690, so the row is centred, and a width of 200 leaves
        // a gap of 30 between neighbours.
        auto tile = ui.panel(window.get(), "Day" + std::to_string(d + 1),
                             {-690.0f + 230.0f * d, 120, 0}, true);
        ui::rect(tile, {200, 220, 0});
        ui.label(tile.get(), "Label", "DAY " + std::to_string(d + 1), {0, 68, 0}, 30);
        auto icon = ui.panel(tile.get(), "Icon", {0, 2, 0}, true, p.picture.c_str());
        ui::rect(icon, {100, 100, 0});
        // The icons and the claimed picture names are pushed once per day, so both lists share the
        // index of the prizes.
        reward->dayImages.push_back(icon->getComponent<Image>());
        ui.label(tile.get(), "Amount", p.amount >= 1 ? std::to_string(p.amount) : "WHISTLE",
                 {0, -66, 0}, 34);
        // The name is made from the day's own picture, so a new prize picture needs a second one
        // with this prefix: "whistle" goes with "claimed-whistle".
        reward->claimedPictures.push_back("claimed-" + p.picture);
    }
    reward->claimButton =
        ui.button(window.get(), "ClaimButton", "CLAIM", {0, -140, 0}, "ClaimReward", {}, reward);
    ui.button(window.get(), "CloseButton", "CLOSE", {0, -340, 0}, "SetActive", OpArg{false},
              ui.closer(*window));
    ui::rect(window, {1760, 960, 0});
    // The prize window is a child of the daily window, so it can be seen only while that one is
    // open. Its own OK button hides it and leaves the cards in view.
    auto prize = ui::modal(ui.panel(window.get(), "PrizeWindow", {0, 0, 0}, false, "panel-solid"));
    reward->prizeWindow = prize;
    auto prizeImage = ui.panel(prize.get(), "PrizeImage", {0, 100, 0}, true, "coin");
    ui::rect(prizeImage, {160, 160, 0});
    // The coin picture and the empty text are only starting values; the handler holds both so it
    // can show the prize that was claimed.
    reward->prizeImage = prizeImage->getComponent<Image>();
    reward->prizeText = ui.label(prize.get(), "PrizeText", "", {0, -60, 0}, 56);
    ui.button(prize.get(), "OkButton", "OK", {0, -220, 0}, "SetActive", OpArg{false},
              ui.closer(*prize));
    ui::rect(prize, {900, 620, 0});

    // The loading overlay draws over everything else.
    auto loading = ui::modal(ui.panel(cv, "LoadingOverlay", {}, false));
    // No corner spinner is asked for, because the overlay has its own indicator in the middle,
    // made from four pictures just below.
    loadingCover(e, *loading, false);
    ui.label(loading.get(), "Label", "Loading...", {0, -160, 0}, 64);
    auto spinner = ui.panel(loading.get(), "Indicator", {0, 40, 0}, true, "loading1");
    auto bar = spinner->addComponent<LoadingImageBar>();
    bar->l1 = "loading1";
    bar->l2 = "loading2";
    bar->l3 = "loading3";
    bar->l4 = "loading4";
    ui::rect(spinner, {160, 160, 0});
    m->loadingImage = loading;

    // The turntable and ball exist since early on, but get their look only here, from the same
    // code that builds the room round them.
    buildShowroom(e, *turntable, *prop);
    addLighting(e);
}

}  // namespace cs::content
