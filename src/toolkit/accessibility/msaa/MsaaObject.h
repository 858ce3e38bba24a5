#pragma once

#include <oleacc.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/msaa/MsaaContext.h"
#include "toolkit/accessibility/msaa/OleLibraries.h"

namespace tk::a11y::msaa {

// One object of the model as MSAA shows it. It keeps only the model's value and the link to the
// bridge, and reads the live controls on every call, so a client may keep it as long as it likes: once
// its control or the bridge is gone, every call answers RPC_E_DISCONNECTED. A child id is CHILDID_SELF,
// 1..n for the object's own children, or a negative id that an event named.
class MsaaObject final : public IAccessible {
 public:
  MsaaObject(const Accessible& object, std::shared_ptr<MsaaLink> link, const OleLibraries& ole);
  virtual ~MsaaObject() = default;
  MsaaObject(const MsaaObject&) = delete;
  MsaaObject& operator=(const MsaaObject&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: no type information; clients call IAccessible's methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  // The object a child id names, or the error for the call: RPC_E_DISCONNECTED once this object (or
  // the bridge) is gone, E_INVALIDARG for a variant that is not VT_I4 or an id that names nothing.
  HRESULT Resolve(const VARIANT& child, Accessible& target) const;
  // The same, for a call that first clears its out parameter (E_INVALIDARG when there is none).
  template <typename Out>
  HRESULT Begin(const VARIANT& child, Out* out, Accessible& target) const;
  HRESULT Disconnected() const;
  HRESULT Text(const std::string& text, BSTR* out) const;
  // `object` into the variant: CHILDID_SELF for this object, its IDispatch for any other.
  void Put(const Accessible& object, VARIANT* out) const;
  IDispatch* Make(const Accessible& object) const;
  TRect Location(const Accessible& object) const;

  LONG references_ = 1;
  Accessible object_;
  std::shared_ptr<MsaaLink> link_;
  const OleLibraries& ole_;
};

}  // namespace tk::a11y::msaa
