#pragma once

#include <functional>
#include <string_view>

namespace cs::web {

// The browser page around the game (the web build only): its main loop, its text entry for
// phones, its network state and its links.

// Hands the frame loop to the browser: `frame` runs once per animation frame until the page
// goes. Never returns, so whatever `frame` uses must live on the heap.
[[noreturn]] void runMainLoop(std::function<void()> frame);

// Shows the page's text box over a focused text field at (x, y) (its centre) and size w x h in
// CSS pixels, when the last press came from a touch screen: SDL's text input brings up no
// on-screen keyboard there. Edits go straight into the focused field.
void beginTextEntry(std::string_view text, int characterLimit, float x, float y, float w, float h);
// Hides the text box, if it shows.
void endTextEntry();

// Whether the page holds the screen awake while it shows (the default) or lets it sleep.
void keepScreenAwake(bool awake);

// Whether the browser believes it is online.
bool online();

// Whether the page has the Gamepad API (a browser does; node, running the tests, does not).
bool gamepadsAvailable();

// Opens an http(s) link in a new tab.
void openInNewTab(std::string_view url);

}  // namespace cs::web
