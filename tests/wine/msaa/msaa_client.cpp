// An MSAA client of its own, as a screen reader is one: run under Wine beside the program, it reads the
// program's windows through oleacc and prints what it found, one line a finding, for the test on the
// Linux side to compare. Steps:
//   tree TITLE        every object of the window, depth first
//   press TITLE NAME  accDoDefaultAction on the object named NAME
//   size TITLE NAME W waits until the object's width is W (an animation's end), at most 20 s
//   events SECONDS    win events of the program's windows while the test types, from "ready" on
//   bad TITLE         calls with bad arguments, and their results
//   gone TITLE NAME   holds the window's object and one named NAME, presses it, and calls both once the
//                     window has gone
//   select TITLE NAME accSelect on the list item named NAME
//   probe TITLE       the focus, hit tests at the middle of some objects, and navigation between them
#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// With a length of -1 the size counts the terminating NUL: "ab" gives 3, the string gets 2
// characters, and the second call writes the NUL over the string's own terminator. A null text,
// which a BSTR may be, gives an empty string.
std::string Narrow(const wchar_t* text) {
  if (!text) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Widen(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
  return out;
}

// Output to a pipe is buffered in blocks, so without the flush "ready" would stay here while the
// reader waits for it before typing.
void Line(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// Accessibility calls take an object and a child id, and this id means the object itself.
VARIANT Self() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

std::string RoleName(long role) {
  switch (role) {
    case ROLE_SYSTEM_CLIENT:
      return "client";
    case ROLE_SYSTEM_DIALOG:
      return "dialog";
    case ROLE_SYSTEM_PANE:
      return "pane";
    case ROLE_SYSTEM_GRAPHIC:
      return "graphic";
    case ROLE_SYSTEM_STATICTEXT:
      return "text";
    case ROLE_SYSTEM_COMBOBOX:
      return "combobox";
    case ROLE_SYSTEM_LIST:
      return "list";
    case ROLE_SYSTEM_LISTITEM:
      return "listitem";
    case ROLE_SYSTEM_PUSHBUTTON:
      return "pushbutton";
    case ROLE_SYSTEM_WINDOW:
      return "window";
    // Unlisted roles keep their number, so they stay visible in the output. The -1 that Number
    // gives on failure prints as "role-1".
    default:
      return "role" + std::to_string(role);
  }
}

// Names follow the order of the table, not of the bits, so the line stays stable to compare. Bits
// outside the table are left out.
std::string StateNames(long state) {
  static const struct {
    long bit;
    const char* name;
  } kStates[] = {
      {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSABLE, "focusable"},
      {STATE_SYSTEM_FOCUSED, "focused"},         {STATE_SYSTEM_PRESSED, "pressed"},
      {STATE_SYSTEM_DEFAULT, "default"},         {STATE_SYSTEM_INVISIBLE, "invisible"},
      {STATE_SYSTEM_SELECTABLE, "selectable"},   {STATE_SYSTEM_SELECTED, "selected"},
      {STATE_SYSTEM_EXPANDED, "expanded"},       {STATE_SYSTEM_COLLAPSED, "collapsed"},
      {STATE_SYSTEM_READONLY, "readonly"},
  };
  std::string names;
  for (const auto& s : kStates)
    if (state & s.bit) names += std::string(names.empty() ? "" : " ") + s.name;
  return names;
}

// Takes the getter as a member pointer, so name, shortcut, default action and value share one
// path. Any result but S_OK, including the S_FALSE that means there is no such text, gives an
// empty string. The returned BSTR belongs to the caller and is freed here.
std::string Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible* object) {
  BSTR text = nullptr;
  if ((object->*get)(Self(), &text) != S_OK) return "";
  std::string out = Narrow(text);
  SysFreeString(text);
  return out;
}

// Gives -1 when the call fails or the answer is not a VT_I4, since roles and states may also come
// as strings.
long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), IAccessible* object) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED((object->*get)(Self(), &v)) || v.vt != VT_I4) return -1;
  return v.lVal;
}

struct Box {
  long x = 0, y = 0, w = 0, h = 0;
};

// The result is not looked at: an object that fails without writing anything leaves the zeros of
// Box, which Walk prints as "nowhere".
Box Location(IAccessible* object) {
  Box b;
  object->accLocation(&b.x, &b.y, &b.w, &b.h, Self());
  return b;
}

// Tries 200 times, 50 ms apart, so about 10 seconds for a program that is still starting. A window
// that exists but is not yet visible does not count.
HWND Window(const char* title) {
  for (int i = 0; i < 200; ++i) {
    if (HWND hwnd = FindWindowW(L"MorvelloForm", Widen(title).c_str()); hwnd && IsWindowVisible(hwnd))
      return hwnd;
    Sleep(50);
  }
  return nullptr;
}

// The caller owns the reference it gets and has to release it.
IAccessible* Root(HWND hwnd) {
  IAccessible* root = nullptr;
  if (FAILED(
          AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&root))))
    return nullptr;
  return root;
}

// Gives the children that are objects of their own, each with a reference the caller must release.
// Children known only by a number have no IAccessible and are left out.
std::vector<IAccessible*> Children(IAccessible* object) {
  long count = 0;
  object->get_accChildCount(&count);
  std::vector<VARIANT> found(static_cast<std::size_t>(count));
  long got = 0;
  std::vector<IAccessible*> children;
  if (count == 0 || FAILED(AccessibleChildren(object, 0, count, found.data(), &got))) return children;
  // AccessibleChildren may deliver fewer than were counted, so the loop ends at `got`.
  for (long i = 0; i < got; ++i) {
    VARIANT& v = found[static_cast<std::size_t>(i)];
    IAccessible* child = nullptr;
    if (v.vt == VT_DISPATCH && v.pdispVal) {
      // QueryInterface adds a reference of its own, so the one that came in the variant is given
      // back straight after it.
      v.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child));
      v.pdispVal->Release();
    }
    if (child) children.push_back(child);
  }
  return children;
}

// Role|name|states|shortcut|default action|value|x,y,w,h from the window's client origin.
void Walk(IAccessible* object, const Box& origin, int depth) {
  // Screen positions are printed relative to the origin, so the output does not depend on where
  // the window stands: an object at 140,90 under an origin of 100,50 prints 40,40. Each child is
  // released only after its whole subtree has been printed.
  const Box b = Location(object);
  Line(std::string(static_cast<std::size_t>(depth) * 2, ' ') +
       RoleName(Number(&IAccessible::get_accRole, object)) + "|" + Text(&IAccessible::get_accName, object) +
       "|" + StateNames(Number(&IAccessible::get_accState, object)) + "|" +
       Text(&IAccessible::get_accKeyboardShortcut, object) + "|" +
       Text(&IAccessible::get_accDefaultAction, object) + "|" + Text(&IAccessible::get_accValue, object) +
       "|" +
       (b.w == 0 && b.h == 0 ? std::string("nowhere")
                             : std::to_string(b.x - origin.x) + "," + std::to_string(b.y - origin.y) + "," +
                                   std::to_string(b.w) + "," + std::to_string(b.h)));
  for (IAccessible* child : Children(object)) {
    Walk(child, origin, depth + 1);
    child->Release();
  }
}

// Searches depth first with the parent before its children, so of several objects with the same
// name the first in the tree's printed order wins. The result carries its own reference, even when
// it is the object passed in, so the caller can release both alike.
IAccessible* Named(IAccessible* object, const std::string& name) {
  if (Text(&IAccessible::get_accName, object) == name) {
    object->AddRef();
    return object;
  }
  IAccessible* found = nullptr;
  for (IAccessible* child : Children(object)) {
    // Once something is found the search stops, but the loop runs on to release the remaining
    // children.
    if (!found) found = Named(child, name);
    child->Release();
  }
  return found;
}

std::string Hr(HRESULT hr) {
  switch (hr) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case RPC_E_DISCONNECTED:
      return "RPC_E_DISCONNECTED";
    case DISP_E_MEMBERNOTFOUND:
      return "DISP_E_MEMBERNOTFOUND";
    case E_FAIL:
      return "E_FAIL";
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
      return text;
    }
  }
}

// Exit code 2 means that the window or its object was not found, in this step as in the others.
int Tree(const char* title) {
  HWND hwnd = Window(title);
  IAccessible* root = hwnd ? Root(hwnd) : nullptr;
  if (!root) return 2;
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT client;
  GetClientRect(hwnd, &client);
  const Box b = Location(root);
  // The root's own location is held against the client area as Windows gives it. The tree is then
  // printed from the root's corner, so a shift of the whole window shows in this line only.
  Line(std::string("client area: ") +
       (b.x == origin.x && b.y == origin.y && b.w == client.right && b.h == client.bottom ? "matches"
                                                                                          : "differs"));
  Walk(root, Box{b.x, b.y, 0, 0}, 0);
  root->Release();
  return 0;
}

int Press(const char* title, const char* name) {
  HWND hwnd = Window(title);
  IAccessible* root = hwnd ? Root(hwnd) : nullptr;
  IAccessible* target = root ? Named(root, name) : nullptr;
  if (!target) return 2;
  // Only the call's result is printed. The effect of the press has to be observed by another step.
  Line("press: " + Hr(target->accDoDefaultAction(Self())));
  target->Release();
  root->Release();
  return 0;
}

int Size(const char* title, const char* name, long width) {
  HWND hwnd = Window(title);
  IAccessible* root = hwnd ? Root(hwnd) : nullptr;
  IAccessible* target = root ? Named(root, name) : nullptr;
  if (!target) return 2;
  long last = -1;
  // 1000 rounds of 20 ms make the 20 seconds. When time runs out the last width is printed and the
  // step still returns 0, so the reader must compare the number.
  for (int i = 0; i < 1000 && last != width; ++i) {
    last = Location(target).w;
    if (last != width) Sleep(20);
  }
  Line("width: " + std::to_string(last));
  target->Release();
  root->Release();
  return 0;
}

// The process id that OnEvent filters by. Events sets it before installing the hooks, because they
// listen to all processes.
DWORD program = 0;

const char* EventName(DWORD event) {
  switch (event) {
    case EVENT_OBJECT_FOCUS:
      return "focus";
    case EVENT_SYSTEM_DIALOGSTART:
      return "dialogstart";
    case EVENT_SYSTEM_DIALOGEND:
      return "dialogend";
    case EVENT_SYSTEM_ALERT:
      return "alert";
    case EVENT_OBJECT_STATECHANGE:
      return "statechange";
    case EVENT_OBJECT_VALUECHANGE:
      return "valuechange";
    case EVENT_OBJECT_SELECTION:
      return "selection";
    case EVENT_OBJECT_NAMECHANGE:
      return "namechange";
    case EVENT_OBJECT_SHOW:
      return "show";
    case EVENT_OBJECT_HIDE:
      return "hide";
    // The hooked ranges also contain events that are not reported, and null marks those for
    // OnEvent to drop.
    default:
      return nullptr;
  }
}

struct Event {
  DWORD event;
  HWND hwnd;
  LONG objectId;
  LONG childId;
};
// Filled by OnEvent and emptied by the loop in Events. Both run on the same thread, so no lock is
// needed.
std::vector<Event> received;

// Only kept: reading the object calls into the program, and while the call waits, the next events
// arrive in nested callbacks.
// The program's windows seen so far: a box's end is told when its window may be gone already.
std::vector<HWND> programWindows;

// For a window already destroyed the process stays 0, and only its entry in programWindows still
// ties it to the program. A window is therefore remembered at its first event of whatever kind,
// before the event and object filters apply.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG objectId, LONG childId, DWORD, DWORD) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  const bool known = std::find(programWindows.begin(), programWindows.end(), hwnd) != programWindows.end();
  if (process == program && !known) programWindows.push_back(hwnd);
  if (EventName(event) && objectId == OBJID_CLIENT && (process == program || known))
    received.push_back({event, hwnd, objectId, childId});
}

// Expects an event that EventName knows, as OnEvent guarantees, since a null name could not be
// printed. The object may have gone between the event and this call, and then the line ends in
// "?".
void Tell(DWORD event, HWND hwnd, LONG objectId, LONG childId) {
  const char* name = EventName(event);
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  std::string what = "?";
  if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, objectId, childId, &object, &child)) && object) {
    BSTR text = nullptr;
    VARIANT role;
    VariantInit(&role);
    // The event names an object together with a child id, so the queries use that child and not
    // Self().
    object->get_accRole(child, &role);
    object->get_accName(child, &text);
    what = RoleName(role.vt == VT_I4 ? role.lVal : -1) + "|" + Narrow(text);
    SysFreeString(text);
    object->Release();
  }
  Line(std::string(name) + "|" + what);
}

int Events(int seconds) {
  HWND any = Window("Morvello");
  if (!any) return 2;
  GetWindowThreadProcessId(any, &program);
  // A hook takes one contiguous range of events, and the system and object events lie far apart,
  // hence two hooks. Out of context, the callbacks arrive on this thread while it fetches
  // messages.
  const HWINEVENTHOOK system = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_DIALOGEND, nullptr, OnEvent,
                                               0, 0, WINEVENT_OUTOFCONTEXT);
  const HWINEVENTHOOK objects = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, OnEvent,
                                                0, 0, WINEVENT_OUTOFCONTEXT);
  if (!system || !objects) return 2;
  // Printed only once both hooks are in place, so that whatever the test does after reading it is
  // heard.
  Line("ready");
  const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  for (DWORD now = GetTickCount(); now < end; now = GetTickCount()) {
    // Wakes for a message or at the end time. The loop condition has just shown that now is below
    // end, so the unsigned difference cannot wrap.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
    // Runs by index and reads the size anew each round, because Tell can let OnEvent append to the
    // vector. That would invalidate iterators, and the added events are told in this same pass.
    for (std::size_t told = 0; told < received.size(); ++told)
      Tell(received[told].event, received[told].hwnd, received[told].objectId, received[told].childId);
    received.clear();
  }
  UnhookWinEvent(system);
  UnhookWinEvent(objects);
  Line("done");
  return 0;
}

VARIANT Long(long value) {
  VARIANT v = Self();
  v.lVal = value;
  return v;
}

// Prints the result code of each call, whatever it is, and leaves the judgement to the reader. The
// output values are not looked at, so x, y, w and h can stay unset.
int Bad(const char* title) {
  HWND hwnd = Window(title);
  IAccessible* root = hwnd ? Root(hwnd) : nullptr;
  if (!root) return 2;
  long count = 0;
  root->get_accChildCount(&count);
  BSTR text = nullptr;
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  // The text "1" would make a valid child number if converted, so what is tried here is the
  // variant's type, not its value.
  name.bstrVal = SysAllocString(L"1");
  VARIANT empty;
  VariantInit(&empty);
  VARIANT out;
  VariantInit(&out);
  IDispatch* child = nullptr;
  long x, y, w, h;
  // Child ids count from 1, so with 3 children the first id past the last is 4.
  Line("name of a child past the last: " + Hr(root->get_accName(Long(count + 1), &text)));
  Line("name of child -12345: " + Hr(root->get_accName(Long(-12345), &text)));
  Line("name with a string for the id: " + Hr(root->get_accName(name, &text)));
  Line("role with an empty variant: " + Hr(root->get_accRole(empty, &out)));
  Line("child 0: " + Hr(root->get_accChild(Long(0), &child)));
  Line("child past the last: " + Hr(root->get_accChild(Long(count + 1), &child)));
  Line("location of child -1: " + Hr(root->accLocation(&x, &y, &w, &h, Long(-1))));
  Line("navigate direction 99: " + Hr(root->accNavigate(99, Self(), &out)));
  Line("select with no flags: " + Hr(root->accSelect(SELFLAG_NONE, Self())));
  Line("select the window: " + Hr(root->accSelect(SELFLAG_TAKESELECTION, Self())));
  Line("default action of the window: " + Hr(root->accDoDefaultAction(Self())));
  Line("hit test far away: " + Hr(root->accHitTest(-10000, -10000, &out)));
  VariantClear(&name);
  root->Release();
  return 0;
}

// Uses up the reference inside the variant: after this call v still holds the pointer, but it may
// no longer be used. Callers therefore reset theirs with VariantInit, not VariantClear, which
// would release it a second time.
std::string Described(const VARIANT& v) {
  if (v.vt == VT_EMPTY) return "nothing";
  if (v.vt == VT_I4 && v.lVal == CHILDID_SELF) return "self";
  if (v.vt != VT_DISPATCH || !v.pdispVal) return "?";
  IAccessible* object = nullptr;
  v.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&object));
  v.pdispVal->Release();
  if (!object) return "?";
  const std::string text =
      RoleName(Number(&IAccessible::get_accRole, object)) + "|" + Text(&IAccessible::get_accName, object);
  object->Release();
  return text;
}

int Select(const char* title, const char* name) {
  HWND hwnd = Window(title);
  IAccessible* root = hwnd ? Root(hwnd) : nullptr;
  if (!root) return 2;
  // The item among the list's: the first object of the name may be a picture.
  IAccessible* item = nullptr;
  // Goes down exactly three levels: the window's children, the lists inside a combobox, and their
  // entries. The first match gets a reference of its own, because every entry is released in the
  // loop, and the loops run to the end for that reason.
  for (IAccessible* child : Children(root)) {
    if (!item && Number(&IAccessible::get_accRole, child) == ROLE_SYSTEM_COMBOBOX)
      for (IAccessible* list : Children(child)) {
        for (IAccessible* entry : Children(list)) {
          if (!item && Text(&IAccessible::get_accName, entry) == name) {
            entry->AddRef();
            item = entry;
          }
          entry->Release();
        }
        list->Release();
      }
    child->Release();
  }
  if (!item) return 2;
  Line("select: " + Hr(item->accSelect(SELFLAG_TAKESELECTION, Self())));
  item->Release();
  root->Release();
  return 0;
}

int Probe(const char* title) {
  HWND hwnd = Window(title);
  IAccessible* root = hwnd ? Root(hwnd) : nullptr;
  if (!root) return 2;
  VARIANT out;
  VariantInit(&out);
  root->get_accFocus(&out);
  Line("focus: " + Described(out));
  for (const char* name : {"Max. stretch", "Bubbles", "Select bitmap to stretch:"}) {
    IAccessible* object = Named(root, name);
    // A name not found is skipped without a line, so the output shows only the objects present.
    if (!object) continue;
    const Box b = Location(object);
    VariantInit(&out);
    // Hit tests take screen coordinates, as Location gives them: an object at x 10 with width 21
    // is hit at 10 + 10 = 20.
    root->accHitTest(b.x + b.w / 2, b.y + b.h / 2, &out);
    Line(std::string("hit the middle of ") + name + ": " + Described(out));
    object->Release();
  }
  IAccessible* from = Named(root, "Stretch more");
  if (!from) return 2;
  static const struct {
    long direction;
    const char* name;
  } kDirections[] = {{NAVDIR_NEXT, "next"},   {NAVDIR_PREVIOUS, "previous"},
                     {NAVDIR_RIGHT, "right"}, {NAVDIR_DOWN, "down"},
                     {NAVDIR_UP, "up"},       {NAVDIR_LEFT, "left"}};
  for (const auto& d : kDirections) {
    // Resetting clears the reference used up in the round before, and a call that sets nothing
    // then reads as "nothing".
    VariantInit(&out);
    const HRESULT hr = from->accNavigate(d.direction, Self(), &out);
    Line(std::string("from Stretch more ") + d.name + ": " + Hr(hr) + " " + Described(out));
  }
  VariantInit(&out);
  root->accNavigate(NAVDIR_FIRSTCHILD, Self(), &out);
  Line("first child: " + Described(out));
  from->Release();
  root->Release();
  return 0;
}

// Both references are taken while the window lives and held past its end, so the later calls go to
// objects whose window has gone.
int Gone(const char* title, const char* name) {
  HWND hwnd = Window(title);
  IAccessible* root = hwnd ? Root(hwnd) : nullptr;
  IAccessible* button = root ? Named(root, name) : nullptr;
  if (!button) return 2;
  Line("press: " + Hr(button->accDoDefaultAction(Self())));
  // Waits up to 500 times 20 ms, so 10 seconds. A window that is only hidden counts as gone too.
  for (int i = 0; i < 500 && IsWindow(hwnd) && IsWindowVisible(hwnd); ++i)
    Sleep(20);
  Line(std::string("window: ") + (IsWindow(hwnd) && IsWindowVisible(hwnd) ? "still there" : "gone"));
  BSTR text = nullptr;
  long count = 0;
  long x, y, w, h;
  // Each result is printed whether the call succeeds or fails, so this part has the same number of
  // lines either way.
  Line("name of the window's object: " + Hr(root->get_accName(Self(), &text)));
  Line("children of the window's object: " + Hr(root->get_accChildCount(&count)));
  Line("name of the button: " + Hr(button->get_accName(Self(), &text)));
  Line("location of the button: " + Hr(button->accLocation(&x, &y, &w, &h, Self())));
  Line("press the button again: " + Hr(button->accDoDefaultAction(Self())));
  button->Release();
  root->Release();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // COM has to be ready on this thread before any accessibility call. The exit codes are 3 when it
  // is not, 1 for an unknown step or a wrong number of arguments, 2 when something was not found,
  // and 0 when the step ran through.
  if (FAILED(CoInitialize(nullptr))) return 3;
  const std::string step = argc > 1 ? argv[1] : "";
  int result = 1;
  // argc counts the program's own name, so a step with one operand has 3 and "size" with its three
  // has 5.
  if (step == "tree" && argc == 3) result = Tree(argv[2]);
  if (step == "press" && argc == 4) result = Press(argv[2], argv[3]);
  if (step == "size" && argc == 5) result = Size(argv[2], argv[3], std::atol(argv[4]));
  if (step == "events" && argc == 3) result = Events(std::atoi(argv[2]));
  if (step == "bad" && argc == 3) result = Bad(argv[2]);
  if (step == "gone" && argc == 4) result = Gone(argv[2], argv[3]);
  if (step == "select" && argc == 4) result = Select(argv[2], argv[3]);
  if (step == "probe" && argc == 3) result = Probe(argv[2]);
  CoUninitialize();
  return result;
}
