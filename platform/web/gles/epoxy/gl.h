#pragma once

// The web build's stand-in for libepoxy: WebGL2 is OpenGL ES 3.0, whose functions emscripten
// links directly, so no loader is needed.
#include <GLES3/gl3.h>
