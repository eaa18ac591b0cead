// Writes a frame read back from the view to a PNG file: what `screenshot` in the headless
// script and the no-display demo leave behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width × height RGBA pixels (top row first) as a PNG file. The picture is written
// beside the target and renamed into place, so a reader never sees half a file. False
// with a message when the pixels do not match the size or the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error);
