#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/win32/NativeWindow.h"

namespace tk::win32 {

// What the window procedure needs of the backend: its windows, its queue of events, and the toolkit's
// due work for the loops the system runs on its own.
class WindowHost {
 public:
  // Null for a window that is gone (or not yet known): messages still arrive while it is destroyed.
  virtual NativeWindow* Lookup(WindowHandle handle) = 0;
  virtual BackendEvent& Push(BackendEvent::Type type, WindowHandle window) = 0;
  // Gives the window the factor of `dpi`; its outer top-left goes to `place` (screen pixels), or stays.
  virtual void Rescale(NativeWindow& w, unsigned dpi, std::optional<TPoint> place) = 0;
  // The user chose other system colours.
  virtual void ColorsChanged() = 0;
  // A screen reader asks for the window's object (WM_GETOBJECT); nothing leaves it to the system.
  virtual std::optional<std::intptr_t> AnswerObjectRequest(WindowHandle window, WPARAM wParam,
                                                           LPARAM lParam) = 0;
  // Runs the ticks that are due and paints; the next deadline, or nothing to wait for.
  virtual std::optional<TimePoint> RunNestedLoopWork() = 0;
  virtual TimePoint Now() = 0;
  // Keeps a failure to raise again from WaitEvent: no exception may cross the system's frames.
  virtual void Fail(std::exception_ptr failure) = 0;

 protected:
  ~WindowHost() = default;
};

// The window procedure of the backend's window class: messages become the toolkit's events, repaints
// come from the presented pixels, and the system's own move and menu loops keep the toolkit's work
// going.
class WindowProcedure {
 public:
  explicit WindowProcedure(WindowHost& host) : host_(host) {}

  // The window class's procedure. A window is made with a CreateParams as its creation parameter.
  static LRESULT CALLBACK Entry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  struct CreateParams {
    WindowProcedure* procedure;
    WindowHandle handle;
  };
  // The window-class bytes the procedure keeps itself in.
  static constexpr int kWindowBytes = sizeof(WindowProcedure*);

 private:
  LRESULT Handle(HWND hwnd, WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND hwnd, WindowHandle handle);
  void Moved(HWND hwnd, WindowHandle handle);
  void DpiChanged(WindowHandle handle, unsigned dpi, const RECT& suggested);
  void PushMouse(BackendEvent::Type type, WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam);
  void PushWheel(HWND hwnd, WindowHandle handle, WPARAM wParam, LPARAM lParam);
  void RunNestedLoopWork(HWND hwnd);

  WindowHost& host_;
  // The system's loops nest (the window menu opened while a window is moved): the work goes on until
  // the outermost one ends.
  int nestedLoops_ = 0;
  int wheelTurned_ = 0;  // of a notch, in the system's units, not yet reported
};

}  // namespace tk::win32
