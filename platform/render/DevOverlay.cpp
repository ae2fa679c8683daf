/*
 * Draws the developer window with ImGui and routes input to it. Each call to draw records frame
 * and phase timings first, shown or not, then builds the window: timings, the time scale, the
 * object tree and the selected object's fields. A click in the tree sets the selection kept in
 * Impl, which the inspector further down the same window reads. Edits go through component fields
 * by pointer, or through the setters of the engine, object and transform. ImGui's context and its
 * SDL and OpenGL backends live from the constructor to the destructor.
 */
#include "platform/render/DevOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <variant>

#include "platform/core/Engine.h"
#include "platform/core/FieldAccess.h"
#include "platform/render/GlContext.h"

namespace cs {
namespace {

// Merges several lambdas' call operators into one overload set, so std::visit picks the one that
// matches the pointer type held in the field.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base types from the lambdas, which have no names to spell out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Edits one field of a component with an ImGui widget; lists are left to the console.
void editField(const char* n, FieldRef field) {
    std::visit(Overloaded{
                   [&](int32_t* v) { ImGui::DragInt(n, v); },
                   [&](float* v) { ImGui::DragFloat(n, v, 0.05f); },
                   [&](bool* v) { ImGui::Checkbox(n, v); },
                   [&](std::string* v) {
                       // At most 255 bytes are copied into the zeroed buffer, so the text stays
                       // terminated. The string is written back only on an edit.
                       std::array<char, 256> buf{};
                       v->copy(buf.data(), buf.size() - 1);
                       if (ImGui::InputText(n, buf.data(), buf.size())) *v = buf.data();
                   },
                   [&](Vec3* v) { ImGui::DragFloat3(n, &v->x, 0.05f); },
                   [&](RefSlot* slot) {
                       auto o = slot->get();
                       auto* g = o ? dynamic_cast<GameObject*>(o.get()) : nullptr;
                       auto* c = o ? dynamic_cast<Component*>(o.get()) : nullptr;
                       // A reference is shown but not edited: an object by its path, a component
                       // by its owner's path, an empty slot as "none".
                       std::string what = g ? g->path() : c ? c->gameObject().path() : "none";
                       ImGui::Text("%s -> %s", n, what.c_str());
                   },
                   [&](RefListSlot* list) { ImGui::Text("%s [%zu]", n, list->size()); },
                   [](auto*) {},
               },
               field);
}

}  // namespace

struct DevOverlay::Impl {
    std::array<float, 240> frameMs{};
    std::array<double, FrameProfile::kPhases> phaseMs{};  // smoothed over about half a second
    // Counts frames without wrapping; users take it modulo the 240 slots.
    size_t next = 0;
    GameObject* selected = nullptr;
    // Owns the selected object's memory, so draw can still ask whether it is alive after the scene
    // has destroyed it.
    std::shared_ptr<GameObject> keepSelected;

    // Draws one object and, when its node is open, its children by recursion. Inactive objects are
    // greyed.
    void tree(GameObject& g) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
        if (g.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
        if (selected == &g) flags |= ImGuiTreeNodeFlags_Selected;
        if (!g.activeInHierarchy())
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
        // The object's address is the node's ID, so siblings of the same name open and close
        // separately.
        bool open = ImGui::TreeNodeEx(static_cast<void*>(&g), flags, "%s", g.name().c_str());
        if (!g.activeInHierarchy()) ImGui::PopStyleColor();
        // This asks about the last item drawn, so it must come before the children are.
        if (ImGui::IsItemClicked()) {
            selected = &g;
            keepSelected = std::static_pointer_cast<GameObject>(g.shared_from_this());
        }
        if (open) {
            for (const auto& c : g.transform().children()) tree(*c);
            ImGui::TreePop();
        }
    }
};

// The GL context must be current here, as the SDL backend is handed whichever one is. ImGui's own
// context comes before the backends that store their state in it.
DevOverlay::DevOverlay(GlContext& context) : impl_(std::make_unique<Impl>()), context_(context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(context.window(), SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init(context.gles() ? "#version 300 es" : "#version 330 core");
}

// Takes down in reverse order: the backends need ImGui's context to shut down.
DevOverlay::~DevOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DevOverlay::recreateGpuResources() {
    ImGui_ImplOpenGL3_DestroyDeviceObjects();
}

// While the overlay is shown ImGui sees every event, but only mouse and keyboard events it wants
// are reported as taken; others, such as window events, still reach the caller.
bool DevOverlay::handleEvent(const SDL_Event& event) {
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    ImGuiIO& io = ImGui::GetIO();
    bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                 event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DevOverlay::draw(Engine& engine, float frameSeconds) {
    Impl& s = *impl_;
    // Recorded before the visibility test, so the graph already has its history when the overlay
    // opens.
    s.frameMs[s.next++ % s.frameMs.size()] = frameSeconds * 1000;
    const FrameProfile& profile = engine.profile();
    // Each frame closes 3% of the gap: a phase going from 0 to 10 ms shows 0.3 ms after one frame.
    for (int i = 0; i < FrameProfile::kPhases; ++i)
        s.phaseMs[i] += (profile.last[i] * 1000 - s.phaseMs[i]) * 0.03;
    if (!visible_) return;
    // Also makes the device objects again if recreateGpuResources dropped them.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // A browser's buffer follows the pixel budget, which SDL does not know of.
    int bw = 0, bh = 0, ww = 0, wh = 0;
    context_.drawableSize(bw, bh);
    context_.windowSize(ww, wh);
    // Must follow the SDL backend's new frame, which sets its own scale, and precede ImGui's. A
    // 1600-pixel buffer over an 800-wide window gives 2; a window with no size is skipped to avoid
    // dividing by zero.
    if (ww > 0 && wh > 0)
        ImGui::GetIO().DisplayFramebufferScale =
            ImVec2(float(bw) / float(ww), float(bh) / float(wh));
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 560), ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer");
    float avg = 0;
    for (float ms : s.frameMs) avg += ms;
    avg /= float(s.frameMs.size());
    ImGui::Text("%.1f fps  %.2f ms/frame  frame %llu", avg > 0 ? 1000 / avg : 0.0f, avg,
                static_cast<unsigned long long>(engine.frameCount()));
    if (!caption_.empty()) ImGui::TextUnformatted(caption_.c_str());
    // The offset is the slot written next, which holds the oldest sample, so the graph runs from
    // oldest to newest.
    ImGui::PlotLines("##frames", s.frameMs.data(), int(s.frameMs.size()),
                     int(s.next % s.frameMs.size()), "frame time (ms)", 0, 50, ImVec2(-1, 70));
    // Where the frame goes, by the engine's own timers; the overlay and the buffer swap come
    // after the engine's frame and are not in these.
    if (ImGui::BeginTable("phases", 2, ImGuiTableFlags_SizingStretchProp)) {
        for (int i = 0; i < FrameProfile::kPhases; ++i) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(FrameProfile::phaseName(static_cast<FramePhase>(i)));
            ImGui::TableNextColumn();
            ImGui::Text("%.3f ms", s.phaseMs[i]);
        }
        ImGui::EndTable();
    }
    float ts = engine.timeScale();
    if (ImGui::SliderFloat("time scale", &ts, 0, 2)) engine.setTimeScale(ts);
    ImGui::Separator();
    ImGui::BeginChild("tree", ImVec2(0, 200), true);
    for (const auto& root : engine.roots()) s.tree(*root);
    ImGui::EndChild();
    // Tested after the tree, so a click this frame counts, and before anything below uses the
    // pointer.
    if (s.selected && (!s.keepSelected || !s.keepSelected->alive())) s.selected = nullptr;
    if (GameObject* g = s.selected) {
        ImGui::Text("%s", g->path().c_str());
        // The object's own flag, not the inherited one that greys the tree.
        bool active = g->activeSelf();
        if (ImGui::Checkbox("active", &active)) g->setActive(active);
        Vec3 p = g->transform().localPosition();
        if (ImGui::DragFloat3("position", &p.x, 0.1f)) g->transform().setLocalPosition(p);
        for (const auto& c : g->components()) {
            if (!c->alive()) continue;
            // Scopes widget IDs by component, so fields of the same name in two components do not
            // share state.
            ImGui::PushID(c.get());
            if (ImGui::CollapsingHeader(c->typeName(), ImGuiTreeNodeFlags_DefaultOpen))
                forEachField(*c, editField);
            ImGui::PopID();
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace cs
