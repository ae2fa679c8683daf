/*
 * Builds the interface objects for the ad or login screen on show and for the banner strips, and
 * passes button presses back to the host. A rebuild compares a text key of the wanted state with
 * the last one drawn and, on a difference, destroys the old tree and makes a new one. The
 * countdown is left out of that key: update edits the texts of two kept labels instead. A press
 * travels from a Button through a named operation to endCover on the host.
 */
#include "platform/sdk/AdOverlay.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace cs {

// The strings must match the ones rebuild hands to button, since an action names its method by
// string.
void AdOverlayControls::operations(OperationList<AdOverlayControls>& ops) {
    ops.op("CloseAd", &AdOverlayControls::CloseAd).op("ContinueAd", &AdOverlayControls::ContinueAd);
}

void AdOverlayControls::CloseAd() {
    if (host) host->endCover(CoverEnding::Close);
}

void AdOverlayControls::ContinueAd() {
    if (host) host->endCover(CoverEnding::Finish);
}

namespace {

// A UiRect is added only when size.x is above 0. A caller that passes an empty size gets none and
// can add its own, as button does for an anchor.
Ref<GameObject> box(Engine& e, GameObject* parent, const std::string& name, Vec3 at, Vec3 size,
                    Color color, const char* picture = "panel") {
    auto g = e.createObject(name, parent);
    g->transform().setLocalPosition(at);
    auto img = g->addComponent<Image>();
    img->picture = picture;
    img->color = color;
    if (size.x > 0) g->addComponent<UiRect>()->size = size;
    return g;
}

Ref<TextLabel> text(Engine& e, GameObject* parent, const std::string& name, const std::string& t,
                    Vec3 at, float size) {
    auto g = e.createObject(name, parent);
    g->transform().setLocalPosition(at);
    auto l = g->addComponent<TextLabel>();
    l->text = t;
    l->fontSize = size;
    return l;
}

// A button; returns its label.
Ref<TextLabel> button(Engine& e, GameObject* parent, const std::string& name,
                      const std::string& label, Vec3 at, Ref<AdOverlayControls> controls,
                      const char* operation, Vec3 anchor = {}) {
    auto g = box(e, parent, name, at, {}, Color::white(), "button");
    g->addComponent<Button>()->addAction(controls, operation);
    if (anchor.x != 0 || anchor.y != 0) g->addComponent<UiRect>()->anchor = anchor;
    return text(e, g.get(), "Label", label, {}, 40);
}

constexpr float kBannerStep = 100;  // reference pixels from one strip to the next

bool hasCountdown(const OfflineSdks::Cover& c) {
    return c.countdown > 0;
}

}  // namespace

// Two banners give 2 * 100 + 8 = 208; none gives 0, which moves the canvases back up. The rebuild
// makes its new canvas after this call, so the overlay itself is not pushed down.
void AdOverlay::keepClearOfBanners(Engine& e, size_t banners) {
    // The strips cover the top of the screen: the game's own top row moves below them, as it
    // would under a real banner view.
    float inset = banners == 0 ? 0.0f : kBannerStep * static_cast<float>(banners) + 8;
    for (const auto& r : e.roots())
        if (auto canvas = r->getComponent<Canvas>(); canvas && r != root_) canvas->topInset = inset;
}

void AdOverlay::rebuild(Engine& e, const OfflineSdks::Cover& cover,
                        const std::vector<OfflineSdks::BannerStrip>& banners) {
    std::string drawn = std::to_string(static_cast<int>(cover.kind)) + "\n" + cover.title;
    for (const auto& b : banners) drawn += "\n" + b.text;
    // An equal key still rebuilds when root_ is empty, so a banner or ad whose objects are gone is
    // drawn again. The starting key is the exception, as it has no objects to bring back.
    if (drawn == drawn_ && (root_ || drawn_ == "0\n")) return;
    drawn_ = drawn;
    if (root_) e.destroy(*root_);
    root_.reset();
    countdown_.reset();
    closeLabel_.reset();
    bool covered = cover.kind != OfflineSdks::CoverKind::None;
    // Must come before the early return below, so that the last banner going away also sets the
    // insets back to 0.
    keepClearOfBanners(e, banners.size());
    if (!covered && banners.empty()) return;

    root_ = e.createObject("Canvas");
    root_->addComponent<Canvas>();
    auto controls = root_->addComponent<AdOverlayControls>();
    controls->host = &host_;
    for (size_t i = 0; i < banners.size(); ++i) {
        // The first strip sits at y 485 and the second at 385; 96 high at a step of 100 leaves a
        // gap of 4.
        auto strip = box(e, root_.get(), i == 0 ? "AdBanner" : "AdBanner" + std::to_string(i),
                         {0, 485.0f - kBannerStep * static_cast<float>(i), 0}, {960, 96, 0},
                         {0.93f, 0.95f, 1.0f, 1}, "solid");
        strip->getComponent<UiRect>()->anchor = {0, 1, 0};
        text(e, strip.get(), "Label", banners[i].text, {}, 30)->color = {0.1f, 0.12f, 0.22f, 1};
    }
    if (!covered) return;

    auto screen =
        box(e, root_.get(), "AdScreen", {}, {4000, 2400, 0}, {0.03f, 0.04f, 0.09f, 1}, "solid");
    // What a real ad would show: a picture of the advertised game.
    auto art = box(e, screen.get(), "Picture", {0, 200, 0}, {900, 420, 0}, {0.16f, 0.3f, 0.55f, 1},
                   "solid");
    art->setActive(cover.kind != OfflineSdks::CoverKind::SocialLogin);
    text(e, screen.get(), "Title", cover.title, {0, 200, 0}, 64);
    text(e, screen.get(), "Note", "Offline stand-in: nothing is sent anywhere", {0, -420, 0}, 30)
        ->color = {0.7f, 0.7f, 0.8f, 1};
    if (cover.kind == OfflineSdks::CoverKind::SocialLogin) {
        button(e, screen.get(), "ContinueButton", "CONTINUE", {-200, -160, 0}, controls,
               "ContinueAd");
        closeLabel_ =
            button(e, screen.get(), "CloseButton", "CANCEL", {200, -160, 0}, controls, "CloseAd");
    } else {
        countdown_ = text(e, screen.get(), "Countdown", "", {0, -120, 0}, 56);
        closeLabel_ = button(e, screen.get(), "CloseButton", "CLOSE", {780, 420, 0}, controls,
                             "CloseAd", {1, 1, 0});
    }
    // Fills in the empty countdown label at once, without waiting for the next outside call to
    // update.
    update(cover, host_.now());
}

bool AdOverlay::pressClose() {
    if (!closeLabel_) return false;
    // Only the label is kept, so the button is reached as its parent, which is how the button
    // helper nests them.
    GameObject* g = closeLabel_->gameObject().transform().parent();
    Ref<Button> b = g ? g->getComponent<Button>() : nullptr;
    if (!b) return false;
    b->press();
    return true;
}

void AdOverlay::update(const OfflineSdks::Cover& cover, double now) {
    // The login screen has no countdown label, so this return also keeps its CANCEL text from
    // being overwritten.
    if (!countdown_ || !closeLabel_) return;
    std::string count, close = "CLOSE";
    if (hasCountdown(cover)) {
        bool rewarded = cover.kind == OfflineSdks::CoverKind::Rewarded;
        if (cover.countdownDone) {
            count = rewarded ? "Reward earned" : "Thanks for watching";
        } else {
            // Frame times add up to a hair under whole seconds: round that away.
            int left = static_cast<int>(std::ceil(cover.countdown - (now - cover.shownAt) - 1e-6));
            count = (rewarded ? "Reward in " : "Video ends in ") +
                    std::to_string(std::max(left, 1)) + " s";
            close = "SKIP";
        }
    }
    if (countdown_->text != count) countdown_->text = count;
    if (closeLabel_->text != close) closeLabel_->text = close;
}

}  // namespace cs
