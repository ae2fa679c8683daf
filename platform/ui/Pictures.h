#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/RgbaImage.h"

namespace cs {

// A UI picture painted in code, and how it stretches.
struct Picture {
    RgbaImage image;
    float border = 0;   // texels kept unstretched at each edge (nine-slice); 0 stretches all
    float width = 100;  // default size in reference pixels when no UiRect says otherwise
    float height = 100;
};

// "panel", "panel-solid", "button", "sound-on", "sound-off", "lock", "coin", "whistle", "chest",
// "marker-ball", "claimed-" + any of these (the prize taken), "loading0".."loading7",
// "count1".."count3", "stick-base", "stick-knob", "caret", "solid" (opaque white), and any
// name registered below; unknown names give a plain panel.
Picture makePicture(std::string_view name);

// Lets the game paint a picture of its own (an arena seen from above), made when a canvas
// first shows `name`. Register before the first frame: made pictures are kept by name.
void registerPicture(std::string name, std::function<Picture()> paint);

}  // namespace cs
