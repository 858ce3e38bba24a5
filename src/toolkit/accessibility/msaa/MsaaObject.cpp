/*
 * Answers a client's IAccessible calls by reading the model during the call. Methods that take a
 * child id turn it into a target through Resolve, mostly by way of Begin, which also clears the
 * out parameter; the others check Disconnected themselves. Only after that check may the link's
 * context be used, since it is null once the bridge is gone. Objects in answers are new
 * MsaaObjects whose one reference passes to the client. Calls that would change the program are
 * checked at once but carried out later, through the context's Defer.
 */
#include "toolkit/accessibility/msaa/MsaaObject.h"

#include <algorithm>
#include <climits>
#include <string>

#include "toolkit/accessibility/msaa/MsaaRoles.h"
#include "toolkit/accessibility/msaa/WindowTree.h"
#include "toolkit/backends/win32/WideText.h"

namespace tk::a11y::msaa {
namespace {

void PutEmpty(VARIANT* out) {
  out->vt = VT_EMPTY;
}

void PutLong(VARIANT* out, long value) {
  out->vt = VT_I4;
  out->lVal = value;
}

bool Showing(const Accessible& object) {
  return object.States().Has(State::Showing);
}

// The nearest sibling wholly on the `direction` side of `from`, or nothing.
std::optional<Accessible> Beside(const Accessible& from, long direction) {
  const std::optional<Accessible> parent = from.Parent();
  if (!parent) return std::nullopt;
  // Only the gap along the direction counts, not how far a sibling is offset across it.
  const TRect a = from.Extents();
  std::optional<Accessible> best;
  long bestDistance = LONG_MAX;
  for (const Accessible& other : parent->Children()) {
    if (other == from || !Showing(other)) continue;
    const TRect b = other.Extents();
    // Stays -1 for a sibling that is not wholly on the asked side. Going left from an edge at 100,
    // a sibling ending at 90 is 10 away, one ending at 100 is 0 away and still counts, and one
    // ending at 110 is passed over.
    long distance = -1;
    if (direction == NAVDIR_LEFT && b.right <= a.left) distance = a.left - b.right;
    if (direction == NAVDIR_RIGHT && b.left >= a.right) distance = b.left - a.right;
    if (direction == NAVDIR_UP && b.bottom <= a.top) distance = a.top - b.bottom;
    if (direction == NAVDIR_DOWN && b.top >= a.bottom) distance = b.top - a.bottom;
    // Of equally near siblings the first in child order wins, as a later one must be strictly
    // nearer.
    if (distance >= 0 && distance < bestDistance) {
      best = other;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

// The count starts at 1, so whoever creates the object owns that reference and must release it or
// pass it on. The libraries are kept by reference and have to outlive the object.
MsaaObject::MsaaObject(const Accessible& object, std::shared_ptr<MsaaLink> link, const OleLibraries& ole)
    : object_(object), link_(std::move(link)), ole_(ole) {}

HRESULT STDMETHODCALLTYPE MsaaObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all three,
  // and a client comparing IUnknown pointers sees one identity.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE MsaaObject::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG STDMETHODCALLTYPE MsaaObject::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE MsaaObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_INVALIDARG;
  *count = 0;
  return S_OK;
}

// The pointer is cleared even though the call fails, so the caller is not left with an unset one.
HRESULT STDMETHODCALLTYPE MsaaObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE MsaaObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE MsaaObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                             UINT*) {
  return E_NOTIMPL;
}

// S_OK here means still connected. The link is tested first, so once the bridge is gone the model
// is not asked at all.
HRESULT MsaaObject::Disconnected() const {
  return link_->context && object_.IsLive() ? S_OK : RPC_E_DISCONNECTED;
}

// Writes the target only on success. Callers start it as their own object merely to have a value
// to pass in.
HRESULT MsaaObject::Resolve(const VARIANT& child, Accessible& target) const {
  if (const HRESULT state = Disconnected(); FAILED(state)) return state;
  if (child.vt != VT_I4) return E_INVALIDARG;
  const long id = child.lVal;
  if (id == CHILDID_SELF) {
    target = object_;
    return S_OK;
  }
  // Positive ids count from 1 in the current order of children: with three children, 3 gives
  // children[2] and 4 is refused. The list is read anew on each call, so the same id can name
  // another child after a change.
  if (id > 0) {
    const std::vector<Accessible> children = object_.Children();
    if (static_cast<std::size_t>(id) > children.size()) return E_INVALIDARG;
    target = children[static_cast<std::size_t>(id) - 1];
    return S_OK;
  }
  // An id from an event names an object in this object's window.
  if (id == LONG_MIN) return E_INVALIDARG;
  // Events carry the id negated, so -7 looks up 7. LONG_MIN had to be refused first because its
  // negation does not fit in a long.
  const std::optional<Accessible> named = link_->context->ObjectOfEventId(-id);
  if (!named || WindowOf(*named) != WindowOf(object_)) return E_INVALIDARG;
  target = *named;
  return S_OK;
}

namespace {

void Clear(BSTR* out) {
  *out = nullptr;
}
void Clear(VARIANT* out) {
  PutEmpty(out);
}
void Clear(IDispatch** out) {
  *out = nullptr;
}

}  // namespace

// The out parameter is cleared before the child is resolved, so every failure after the null check
// leaves the client a null pointer or an empty variant. The overloads of Clear above choose the
// right form by type.
template <typename Out>
HRESULT MsaaObject::Begin(const VARIANT& child, Out* out, Accessible& target) const {
  if (!out) return E_INVALIDARG;
  Clear(out);
  return Resolve(child, target);
}

// Expects an out parameter that Begin has already cleared: empty text returns S_FALSE and leaves
// it null. Otherwise the client owns the string and frees it.
HRESULT MsaaObject::Text(const std::string& text, BSTR* out) const {
  if (text.empty()) return S_FALSE;
  *out = ole_.SysAllocString(win32::Widen(text).c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The new object's initial reference goes straight to the caller, so there is no AddRef here and
// no Release after it.
IDispatch* MsaaObject::Make(const Accessible& object) const {
  return new MsaaObject(object, link_, ole_);
}

void MsaaObject::Put(const Accessible& object, VARIANT* out) const {
  if (object == object_) {
    PutLong(out, CHILDID_SELF);
    return;
  }
  out->vt = VT_DISPATCH;
  out->pdispVal = Make(object);
}

// From the window's own client origin on the screen, which the system knows to the pixel at any scale.
TRect MsaaObject::Location(const Accessible& object) const {
  // Uses the context unchecked, so callers must have passed Disconnected or Resolve first.
  auto* hwnd = static_cast<HWND>(link_->context->NativeHandle(WindowOf(object)));
  RECT client;
  POINT origin{0, 0};
  // Without a usable window the model's own extents are the answer.
  if (!hwnd || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin)) return object.Extents();
  // A window's object is its client area, as the system's own window object is the frame around it.
  if (IsWindowObject(object)) return TRect::FromSize(origin.x, origin.y, client.right, client.bottom);
  const TRect place = ClientPlace(object);
  // With the client origin at (300, 200) on the screen, a place starting at (10, 20) comes out at
  // (310, 220). An empty place is not offset, so that it does not report a position.
  return place.IsEmpty() ? TRect{} : place.Offset(origin.x, origin.y);
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accParent(IDispatch** parent) {
  if (!parent) return E_INVALIDARG;
  *parent = nullptr;
  if (const HRESULT state = Disconnected(); FAILED(state)) return state;
  if (IsWindowObject(object_)) {
    // Above a window's client area is the system's object for the window itself.
    auto* hwnd = static_cast<HWND>(link_->context->NativeHandle(WindowOf(object_)));
    if (!hwnd) return S_FALSE;
    return ole_.CreateStdAccessibleObject(hwnd, OBJID_WINDOW, __uuidof(IDispatch),
                                          reinterpret_cast<void**>(parent));
  }
  const std::optional<Accessible> above = object_.Parent();
  if (!above) return S_FALSE;
  *parent = Make(*above);
  return S_OK;
}

// Counts the same list that Resolve indexes, so a count of 4 means that ids 1 to 4 can be asked
// for.
HRESULT STDMETHODCALLTYPE MsaaObject::get_accChildCount(long* count) {
  if (!count) return E_INVALIDARG;
  *count = 0;
  if (const HRESULT state = Disconnected(); FAILED(state)) return state;
  *count = static_cast<long>(object_.Children().size());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accChild(VARIANT child, IDispatch** object) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, object, target); FAILED(found)) return found;
  // Reading lVal is valid because Resolve accepts nothing but VT_I4. The object itself is not its
  // own child; a negative id from an event is allowed and gives the object it named.
  if (child.lVal == CHILDID_SELF) return E_INVALIDARG;
  *object = Make(target);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accName(VARIANT child, BSTR* name) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, name, target); FAILED(found)) return found;
  return Text(MsaaName(target), name);
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accValue(VARIANT child, BSTR* value) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, value, target); FAILED(found)) return found;
  // A combo box's value is the item it shows.
  if (target.GetRole() != Role::ComboBox) return DISP_E_MEMBERNOTFOUND;
  return Text(target.Name(), value);
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accDescription(VARIANT child, BSTR* description) {
  Accessible target = object_;
  // The child is still resolved although there is no description, so that a lost object or a bad
  // id is reported as such and not as S_FALSE.
  if (const HRESULT found = Begin(child, description, target); FAILED(found)) return found;
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accRole(VARIANT child, VARIANT* role) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, role, target); FAILED(found)) return found;
  PutLong(role, MsaaRole(target));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accState(VARIANT child, VARIANT* state) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, state, target); FAILED(found)) return found;
  PutLong(state, MsaaState(target));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accHelp(VARIANT child, BSTR* help) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, help, target); FAILED(found)) return found;
  return S_FALSE;
}

// Clears its two out parameters by hand, since Begin handles one.
HRESULT STDMETHODCALLTYPE MsaaObject::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  if (!file || !topic) return E_INVALIDARG;
  *file = nullptr;
  *topic = 0;
  Accessible target = object_;
  if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, shortcut, target); FAILED(found)) return found;
  const std::optional<Shortcut> key = target.KeyShortcut();
  return key ? Text(key->Text(), shortcut) : S_FALSE;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accFocus(VARIANT* focused) {
  if (!focused) return E_INVALIDARG;
  PutEmpty(focused);
  if (const HRESULT state = Disconnected(); FAILED(state)) return state;
  // A window's object answers for whatever FocusIn finds; any other object answers only for
  // itself. With no focus the variant stays empty and the result is S_FALSE.
  if (IsWindowObject(object_)) {
    if (const std::optional<Accessible> focus = FocusIn(object_)) {
      Put(*focus, focused);
      return S_OK;
    }
    return S_FALSE;
  }
  if (!object_.States().Has(State::Focused)) return S_FALSE;
  PutLong(focused, CHILDID_SELF);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accSelection(VARIANT* selected) {
  if (!selected) return E_INVALIDARG;
  PutEmpty(selected);
  if (const HRESULT state = Disconnected(); FAILED(state)) return state;
  if (object_.GetRole() != Role::List) return S_FALSE;
  const int item = object_.SelectedItem();
  const std::vector<Accessible> items = object_.Children();
  // The index and the items come from two separate reads, so both ends are checked: -1, or 3 among
  // three items, counts as no selection.
  if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return S_FALSE;
  Put(items[static_cast<std::size_t>(item)], selected);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::get_accDefaultAction(VARIANT child, BSTR* action) {
  Accessible target = object_;
  if (const HRESULT found = Begin(child, action, target); FAILED(found)) return found;
  // The same test that accDoDefaultAction makes, so an action is named only where that call does
  // not refuse for want of one.
  if (target.Actions().empty()) return S_FALSE;
  return Text("Press", action);
}

HRESULT STDMETHODCALLTYPE MsaaObject::accSelect(long flags, VARIANT child) {
  Accessible target = object_;
  if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
  constexpr long kKnown = SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION | SELFLAG_ADDSELECTION;
  // Any flag outside the known ones refuses the whole call: SELFLAG_TAKEFOCUS with
  // SELFLAG_EXTENDSELECTION leaves the extend bit after the mask, so the focus is not taken
  // either.
  if (flags == SELFLAG_NONE || (flags & ~kKnown)) return E_INVALIDARG;
  const bool select = flags & (SELFLAG_TAKESELECTION | SELFLAG_ADDSELECTION);
  const bool focus = flags & SELFLAG_TAKEFOCUS;
  // One item of a single-selection list; the focus to what can take it.
  if (select && (target.GetRole() != Role::ListItem || !target.States().Has(State::Sensitive)))
    return DISP_E_MEMBERNOTFOUND;
  // When selection and focus are asked for together, the selection alone is carried out; the focus
  // is neither checked here nor taken in the deferred work.
  if (focus && !select && !CanTakeFocus(target)) return DISP_E_MEMBERNOTFOUND;
  const std::optional<Accessible> list = select ? target.Parent() : std::nullopt;
  // Captures copies and not this object, which the client may release before the work runs. S_OK
  // therefore means accepted, not done, and the list is checked again because it may be gone by
  // then.
  link_->context->Defer([target, list, index = target.ItemIndex(), focus, select] {
    if (select && list && list->IsLive()) list->Select(index);
    if (focus && !select) TakeFocus(target);
  });
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::accLocation(long* left, long* top, long* width, long* height,
                                                  VARIANT child) {
  // All four pointers are required; they are then zeroed, so a child that cannot be resolved
  // leaves an empty rectangle.
  if (!left || !top || !width || !height) return E_INVALIDARG;
  *left = *top = *width = *height = 0;
  Accessible target = object_;
  if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
  const TRect r = Location(target);
  *left = r.left;
  *top = r.top;
  *width = r.Width();
  *height = r.Height();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_INVALIDARG;
  PutEmpty(end);
  Accessible from = object_;
  if (const HRESULT found = Resolve(start, from); FAILED(found)) return found;
  std::optional<Accessible> to;
  switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD: {
      // First and last child can be asked only of the object itself, not of a child named by id.
      if (start.lVal != CHILDID_SELF) return E_INVALIDARG;
      const std::vector<Accessible> children = from.Children();
      if (!children.empty()) to = direction == NAVDIR_FIRSTCHILD ? children.front() : children.back();
      break;
    }
    case NAVDIR_NEXT:
    case NAVDIR_PREVIOUS: {
      const std::optional<Accessible> parent = from.Parent();
      if (!parent) break;
      const std::vector<Accessible> siblings = parent->Children();
      // The position is looked up in the parent's current children. An object no longer among them
      // leads nowhere, and the ends do not wrap: the last sibling has no next one.
      const auto it = std::find(siblings.begin(), siblings.end(), from);
      if (it == siblings.end()) break;
      if (direction == NAVDIR_NEXT && it + 1 != siblings.end()) to = *(it + 1);
      if (direction == NAVDIR_PREVIOUS && it != siblings.begin()) to = *(it - 1);
      break;
    }
    case NAVDIR_LEFT:
    case NAVDIR_RIGHT:
    case NAVDIR_UP:
    case NAVDIR_DOWN:
      to = Beside(from, direction);
      break;
    default:
      return E_INVALIDARG;
  }
  // A window's object leads to nothing beside it: the other windows are the system's to tell.
  if (!to || to->GetKind() == Accessible::Kind::Application ||
      (IsWindowObject(from) && direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD))
    return S_FALSE;
  Put(*to, end);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::accHitTest(long x, long y, VARIANT* hit) {
  if (!hit) return E_INVALIDARG;
  PutEmpty(hit);
  if (const HRESULT state = Disconnected(); FAILED(state)) return state;
  const TPoint point{static_cast<int>(x), static_cast<int>(y)};
  if (!Location(object_).Contains(point)) return S_FALSE;
  // The deepest showing object under the point; the later of overlapping siblings is on top.
  Accessible found = object_;
  // Each pass goes down one level and the loop ends when no child holds the point: in a window,
  // first a panel, then the button in it, then nothing deeper. A child is tried only where its
  // parent holds the point too, so parts that stick out of the parent are not hit there.
  for (bool deeper = true; deeper;) {
    deeper = false;
    const std::vector<Accessible> children = found.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (Showing(*it) && Location(*it).Contains(point)) {
        found = *it;
        deeper = true;
        break;
      }
  }
  // If no child was hit this is the object itself, which Put reports as CHILDID_SELF; a deeper
  // object comes back as its own IDispatch, however many levels down.
  Put(found, hit);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE MsaaObject::accDoDefaultAction(VARIANT child) {
  Accessible target = object_;
  if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
  if (target.Actions().empty()) return DISP_E_MEMBERNOTFOUND;
  // What the user could not press now is refused at once; the press itself runs from the loop.
  if (!target.States().Has(State::Sensitive) || !Showing(target)) return E_FAIL;
  // The target is copied, as this object may be released first, and tested again because the
  // control can go between the call and the loop's turn.
  link_->context->Defer([target] {
    if (target.IsLive()) target.DoAction(0);
  });
  return S_OK;
}

// Names and values cannot be set from outside, but the child is resolved first so that a lost
// object still answers as disconnected.
HRESULT STDMETHODCALLTYPE MsaaObject::put_accName(VARIANT child, BSTR) {
  Accessible target = object_;
  if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT STDMETHODCALLTYPE MsaaObject::put_accValue(VARIANT child, BSTR) {
  Accessible target = object_;
  if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace tk::a11y::msaa
