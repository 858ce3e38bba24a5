#pragma once

#include <chrono>
#include <string>

#include "XSession.h"
#include "XwdImage.h"
#include "toolkit/graphics/Framebuffer.h"

namespace e2e {

// Empty when the screenshot equals the capture pixel for pixel; otherwise what differs first.
std::string Difference(const XwdImage& shot, const tk::Framebuffer& expected);

// Waits until the window shows exactly `expected` (painting may still be under way); empty then,
// otherwise the difference seen last.
std::string ScreenDifference(const XSession& x, const std::string& windowId, const tk::Framebuffer& expected,
                             std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace e2e
