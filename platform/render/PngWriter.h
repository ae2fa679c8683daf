#pragma once

#include <string>

#include "platform/ui/RgbaImage.h"

namespace cs {

// Writes the image as an RGBA PNG; false when the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image);

}  // namespace cs
