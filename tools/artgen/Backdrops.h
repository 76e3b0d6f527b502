// Table backdrops: the shipped pictures under Textures/UI/BG and their small previews under
// Textures/Background.
#pragma once

#include <string>

#include "tools/artgen/Paint.h"
#include "tools/artgen/Themes.h"

namespace artgen {

constexpr int kBackdropSize = 1440;  // square, so one picture covers portrait and landscape
constexpr int kPreviewW = 216, kPreviewH = 384;

void PaintBackdrop(cairo_t* cr, const BackdropArt& b, double w, double h);
bool WriteBackdrops(const std::string& assetsDir);

}  // namespace artgen
