/*
 * Publishes the showing objects to the page as a flat JSON array and carries clicks on the page's
 * elements back to them. The idle hook runs Update, which first acts on the ids clicked since the
 * last time, then describes the tree anew and sends it if the text has changed. Describe and Act
 * share ids_: a click is understood only through the numbers that the latest description gave out.
 */
#include "toolkit/accessibility/aria/AriaMirror.h"

#include <emscripten.h>
#include <algorithm>

#include "toolkit/backends/web/JsonText.h"
#include "toolkit/backends/web/WebBackend.h"
#include "toolkit/forms/Application.h"

// clang-format off
EM_JS(void, page_mirror, (const char* json), { Module.page.mirror(UTF8ToString(json)); });
// clang-format on

namespace tk::a11y {

namespace {

// The ARIA role of each of the model's roles; the main window is an application, whose keys the
// screen reader passes on, as the program answers every key itself.
const char* AriaRole(const Accessible& object) {
  switch (object.GetRole()) {
    case Role::Frame:
      return "application";
    case Role::Dialog:
      return object.States().Has(State::Modal) ? "alertdialog" : "dialog";
    case Role::Panel:
      return "group";
    case Role::Image:
      return "img";
    case Role::Label:
      return "";  // its text
    case Role::ComboBox:
      return "combobox";
    case Role::List:
      return "listbox";
    case Role::ListItem:
      return "option";
    case Role::PushButton:
      return "button";
    case Role::Application:
    case Role::Unknown:
      break;
  }
  return "";
}

// Writes the comma first, so the JSON object must already hold a field. Strings go through
// AppendJsonString instead: a const char* passed as the value would convert to bool and pick this
// overload.
void AppendField(std::string& out, const char* name, bool value) {
  out += std::string(",\"") + name + "\":" + (value ? "true" : "false");
}

void AppendField(std::string& out, const char* name, int value) {
  out += std::string(",\"") + name + "\":" + std::to_string(value);
}

}  // namespace

// A null backend is allowed: the tree is still published, but no clicks come in.
AriaMirror::AriaMirror(TApplication& application, web::WebBackend* backend)
    : application_(application), backend_(backend) {
  application_.SetIdleHook([this] { Update(); });
  // Run from Update, outside the backend's wait: a button's handler may open a modal box.
  if (backend_) backend_->SetActionHandler([this](int id, int) { requested_.push_back(id); });
}

// Both callbacks capture this, so they are taken away before the object goes; the empty array then
// clears the page's mirror.
AriaMirror::~AriaMirror() {
  application_.SetIdleHook(nullptr);
  if (backend_) backend_->SetActionHandler(nullptr);
  page_mirror("[]");
}

// Children of the root get parent 0, which is no object's id, as numbering starts at 1.
std::string AriaMirror::Describe() {
  std::string out = "[";
  std::map<Accessible, int> seen;
  const Accessible root = Accessible::Root(application_);
  for (const Accessible& child : root.Children())
    Walk(child, 0, out, seen);
  out += "]";
  // Swapped only after the walk, which looks up the old numbers in ids_. Objects that were not met
  // lose their number and get a new one if they show again.
  ids_.swap(seen);
  return out;
}

void AriaMirror::Walk(const Accessible& object, int parent, std::string& out,
                      std::map<Accessible, int>& seen) {
  const StateSet states = object.States();
  // Leaves out the whole subtree, not just this object.
  if (!states.Has(State::Showing)) return;
  auto known = ids_.find(object);
  // A known object keeps its number between updates; a new one takes the next, so numbers are not
  // used twice.
  const int id = known != ids_.end() ? known->second : nextId_++;
  seen[object] = id;
  // Only the opening bracket is there before the first object, so that one gets no comma.
  if (out.size() > 1) out += ',';
  out += "{\"id\":" + std::to_string(id);
  AppendField(out, "parent", parent);
  out += ",\"role\":";
  web::AppendJsonString(out, AriaRole(object));
  out += ",\"name\":";
  web::AppendJsonString(out, object.Name());
  const Role role = object.GetRole();
  const bool window = role == Role::Frame || role == Role::Dialog;
  AppendField(out, "disabled", !window && !states.Has(State::Sensitive));
  AppendField(out, "focusable", states.Has(State::Focusable) || role == Role::ListItem);
  AppendField(out, "focused", states.Has(State::Focused));
  AppendField(out, "modal", states.Has(State::Modal));
  if (role == Role::ListItem) AppendField(out, "selected", states.Has(State::Selected));
  // The field is left out for an object that cannot expand, which differs from being collapsed
  // (false).
  if (states.Has(State::Expandable)) AppendField(out, "expanded", states.Has(State::Expanded));
  if (const auto shortcut = object.KeyShortcut()) {
    out += ",\"shortcut\":";
    web::AppendJsonString(out, shortcut->Text());
  }
  const TRect extents = object.Extents();
  AppendField(out, "x", extents.left);
  AppendField(out, "y", extents.top);
  AppendField(out, "width", extents.Width());
  AppendField(out, "height", extents.Height());
  out += "}";
  // Children follow their parent's closed object in the same array; only the "parent" field tells
  // the tree's shape.
  for (const Accessible& child : object.Children())
    Walk(child, id, out, seen);
}

void AriaMirror::Update() {
  std::vector<int> requested;
  // Emptied before acting: an action may run a modal loop, and clicks that arrive meanwhile
  // collect in requested_ for another update without disturbing the loop below.
  requested.swap(requested_);
  for (int id : requested)
    Act(id);
  // What the actions changed is painted and shown now, not at the next input.
  if (!requested.empty()) application_.ProcessMessages();
  std::string json = Describe();
  if (json == published_) return;
  published_ = std::move(json);
  page_mirror(published_.c_str());
}

void AriaMirror::Act(int id) {
  // The map is keyed by object, so an id is found by a search through the values. A click on
  // something that has since left the tree finds nothing and is dropped.
  const auto found =
      std::find_if(ids_.begin(), ids_.end(), [id](const auto& entry) { return entry.second == id; });
  if (found == ids_.end() || !found->first.IsLive()) return;
  // A copy: the action may run a modal loop that renumbers the objects meanwhile.
  const Accessible object = found->first;
  // An item has its list select it; another object runs its first action, and one without actions
  // ignores the click.
  if (object.GetKind() == Accessible::Kind::Item) {
    if (const auto list = object.Parent()) list->Select(object.ItemIndex());
  } else if (!object.Actions().empty()) {
    object.DoAction(0);
  }
}

std::unique_ptr<PlatformAccessibility> StartAccessibility(TApplication& application) {
  // The cast gives null when the window system is not a WebBackend, which the constructor accepts.
  return std::make_unique<AriaMirror>(application,
                                      dynamic_cast<web::WebBackend*>(&application.WindowSystem()));
}

}  // namespace tk::a11y
