#include "toolkit/accessibility/msaa/MsaaEvents.h"

#include <oleacc.h>
#include <windows.h>

#include "toolkit/accessibility/msaa/MsaaObject.h"
#include "toolkit/accessibility/msaa/OleLibraries.h"

namespace tk::a11y::msaa {
namespace {

void Notify(DWORD event, const Accessible& object, EventTargets& targets) {
  auto* hwnd = static_cast<HWND>(targets.WindowFor(object));
  if (!hwnd) return;
  const long id = targets.EventId(object);
  NotifyWinEvent(event, hwnd, OBJID_CLIENT, id == CHILDID_SELF ? CHILDID_SELF : -id);
}

void EndDialog(const Accessible& box, EventTargets& targets) {
  if (auto* hwnd = static_cast<HWND>(targets.DialogEnded(box)))
    NotifyWinEvent(EVENT_SYSTEM_DIALOGEND, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

bool IsDialog(const Accessible& object) {
  return object.GetRole() == Role::Dialog;
}

}  // namespace

void SendWinEvents(const AccessibleEvent& event, EventTargets& targets) {
  using Type = AccessibleEvent::Type;
  const Accessible& object = event.object;
  switch (event.type) {
    case Type::ChildAdded:
      // Windows come and go as the system tells them; controls are ours to tell.
      if (event.parent.GetKind() != Accessible::Kind::Application)
        Notify(EVENT_OBJECT_CREATE, object, targets);
      return;
    case Type::ChildRemoved:
      // The object is gone: nothing may be asked of it.
      if (event.parent.GetKind() != Accessible::Kind::Application)
        Notify(EVENT_OBJECT_DESTROY, object, targets);
      else
        EndDialog(object, targets);  // a box taken down while it showed
      return;
    case Type::NameChanged:
      // A combo box's item is its value, whose change comes with the selection's.
      if (object.GetRole() != Role::ComboBox) Notify(EVENT_OBJECT_NAMECHANGE, object, targets);
      return;
    case Type::StateChanged:
      if (event.state == State::Showing) {
        Notify(event.value ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, object, targets);
        return;
      }
      // The states a client reads from accState; the focus has its own event.
      if (event.state == State::Enabled || event.state == State::Pressed || event.state == State::Expanded ||
          event.state == State::Selected || event.state == State::Default)
        Notify(EVENT_OBJECT_STATECHANGE, object, targets);
      return;
    case Type::Focused:
      Notify(EVENT_OBJECT_FOCUS, object, targets);
      return;
    case Type::WindowShown:
      if (!IsDialog(object)) return;
      targets.DialogStarted(object, targets.WindowFor(object));
      Notify(EVENT_SYSTEM_DIALOGSTART, object, targets);
      // The question asks something of the user at once.
      if (object.States().Has(State::Modal)) Notify(EVENT_SYSTEM_ALERT, object, targets);
      return;
    case Type::WindowHidden:
      EndDialog(object, targets);
      return;
    case Type::WindowActivated:
    case Type::WindowDeactivated:
    case Type::VisibleDataChanged:
      return;  // the system tells the foreground; a new picture comes with a new name
    case Type::SelectionChanged: {
      // Told by the combo box (its list closed) or by its list: the chosen item is selected, and the
      // combo's value changed.
      const bool fromCombo = object.GetRole() == Role::ComboBox;
      const std::vector<Accessible> below = object.Children();
      const std::optional<Accessible> list =
          fromCombo ? (below.empty() ? std::nullopt : std::optional<Accessible>(below.front())) : object;
      const std::optional<Accessible> combo = fromCombo ? object : object.Parent();
      if (list) {
        const int item = list->SelectedItem();
        const std::vector<Accessible> items = list->Children();
        if (item >= 0 && static_cast<std::size_t>(item) < items.size())
          Notify(EVENT_OBJECT_SELECTION, items[static_cast<std::size_t>(item)], targets);
      }
      if (combo && combo->GetRole() == Role::ComboBox) Notify(EVENT_OBJECT_VALUECHANGE, *combo, targets);
      return;
    }
  }
}

std::intptr_t AnswerObjectRequest(const Accessible& windowObject, const std::shared_ptr<MsaaLink>& link,
                                  std::uintptr_t wParam, std::intptr_t lParam) {
  // The object id is a 32-bit value that arrives zero- or sign-extended.
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return 0;
  const OleLibraries* ole = OleLibraries::Get();
  if (!ole) return 0;
  auto* object = new MsaaObject(windowObject, link, *ole);
  const LRESULT answer = ole->LresultFromObject(__uuidof(IAccessible), static_cast<WPARAM>(wParam), object);
  object->Release();
  return FAILED(answer) ? 0 : answer;
}

}  // namespace tk::a11y::msaa
