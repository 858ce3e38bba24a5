#pragma once

#include <functional>

#include "toolkit/backends/headless/HeadlessBackend.h"
#include "toolkit/forms/Form.h"
#include "toolkit/graphics/Framebuffer.h"

namespace e2e {

// What the headless backend shows of a window after `steps`, for the program started as its shell does:
// the pixels the screen must show after the same steps.
tk::Framebuffer HeadlessCapture(const std::function<tk::TForm*(tk::HeadlessBackend&)>& steps);

}  // namespace e2e
