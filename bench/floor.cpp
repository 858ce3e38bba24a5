// The least an SDL2 program can do to put the main window on screen: one window of the main window's
// client size, opened with the toolkit's hints, one frame presented through the window surface, then
// nothing but waiting for events until it is closed. Every figure of the program is read against it.
//
// On stdout it prints one line once the frame is presented: "presented <CLOCK_MONOTONIC ns>", so that
// the harness can check its external measure of the first frame against the program's own word.

#include <SDL.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kClientWidth = 169;
constexpr int kClientHeight = 345;
constexpr Uint8 kButtonFace = 0xC0;

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

bool Present(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, kButtonFace, kButtonFace, kButtonFace));
  return SDL_UpdateWindowSurface(window) == 0;
}

}  // namespace

int main(int, char**) {
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor: cannot open a display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        kClientWidth, kClientHeight, SDL_WINDOW_HIDDEN);
  if (!window) {
    std::fprintf(stderr, "floor: cannot create the window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_ShowWindow(window);
  if (!Present(window)) {
    std::fprintf(stderr, "floor: cannot present: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::printf("presented %lld\n", MonotonicNs());
  std::fflush(stdout);

  bool open = true;
  while (open) {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) break;
    if (event.type == SDL_QUIT) open = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
    // A window system without backing store asks for the pixels again.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) Present(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
