#pragma once

#include <functional>

#include "toolkit/backends/headless/HeadlessBackend.h"
#include "toolkit/forms/Form.h"
#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/Palette.h"

namespace e2e {

// What the headless backend shows of a window after `steps`, for the program started as its shell does:
// the pixels the screen must show after the same steps, on a system with the given colours.
tk::Framebuffer HeadlessCapture(const std::function<tk::TForm*(tk::HeadlessBackend&)>& steps,
                                const tk::Palette& colors = tk::Palette::Classic());

// The same capture with each pixel made a 2 x 2 block, enlarged here rather than by the toolkit's own
// code, so that a fault in that code cannot hide in the expectation.
tk::Framebuffer EnlargedCapture(const std::function<tk::TForm*(tk::HeadlessBackend&)>& steps);

}  // namespace e2e
