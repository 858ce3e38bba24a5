// The IAccessible objects in process, on the controls' test form: what a client's call may do at once,
// what waits for the message loop, and what answers once the control or the bridge is gone.
#include <gtest/gtest.h>

#include "MsaaRig.h"
// After the toolkit's headers: windows.h's macros stay out of them.
#include "toolkit/accessibility/msaa/MsaaObject.h"

namespace msaa_test {
namespace {

using tk::a11y::msaa::MsaaObject;
using tk::a11y::msaa::OleLibraries;

VARIANT Id(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

class MsaaObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ole_ = OleLibraries::Get();
    ASSERT_NE(ole_, nullptr) << "COM and oleacc could not be loaded";
  }

  // Owned by the test like a client's reference; released at the end.
  MsaaObject* Object(const tk::a11y::Accessible& of) {
    objects_.push_back(new MsaaObject(of, rig_.Link(), *ole_));
    return objects_.back();
  }

  void TearDown() override {
    for (MsaaObject* object : objects_)
      object->Release();
  }

  static std::wstring Name(IAccessible* object, VARIANT child, HRESULT* result = nullptr) {
    BSTR name = nullptr;
    const HRESULT hr = object->get_accName(child, &name);
    if (result) *result = hr;
    std::wstring text = name ? name : L"";
    SysFreeString(name);
    return text;
  }

  MsaaRig rig_;
  const OleLibraries* ole_ = nullptr;
  std::vector<MsaaObject*> objects_;
};

TEST_F(MsaaObjectTest, ChildIdsNameTheObjectsOwnChildren) {
  MsaaObject* form = Object(rig_.Form());
  long count = 0;
  ASSERT_EQ(form->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, static_cast<long>(rig_.Form().Children().size()));
  EXPECT_EQ(Name(form, Id(CHILDID_SELF)), L"Test");
  // The same answers through a child id of the form as from the child's own object.
  const long more = rig_.More().IndexInParent() + 1;
  EXPECT_EQ(Name(form, Id(more)), L"Stretch more");
  MsaaObject* button = Object(rig_.More());
  EXPECT_EQ(Name(button, Id(CHILDID_SELF)), L"Stretch more");
  VARIANT role;
  ASSERT_EQ(form->get_accRole(Id(more), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
  BSTR shortcut = nullptr;
  ASSERT_EQ(button->get_accKeyboardShortcut(Id(CHILDID_SELF), &shortcut), S_OK);
  EXPECT_STREQ(shortcut, L"Alt+M");
  SysFreeString(shortcut);
  BSTR value = nullptr;
  ASSERT_EQ(Object(rig_.Combo())->get_accValue(Id(CHILDID_SELF), &value), S_OK);
  EXPECT_STREQ(value, L"Bubbles");
  SysFreeString(value);
}

TEST_F(MsaaObjectTest, APressRunsFromTheLoopNotInsideTheCall) {
  MsaaObject* button = Object(rig_.More());
  ASSERT_EQ(button->accDoDefaultAction(Id(CHILDID_SELF)), S_OK);
  EXPECT_TRUE(rig_.Log().empty()) << "pressed inside the client's call";
  EXPECT_EQ(rig_.Deferred(), 1u);
  rig_.RunDeferred();
  EXPECT_EQ(rig_.Log(), std::vector<std::string>{"more"});
}

TEST_F(MsaaObjectTest, WhatTheUserCouldNotDoNowIsRefusedAtOnce) {
  MsaaObject* button = Object(rig_.More());
  rig_.DisableForm();
  EXPECT_EQ(button->accDoDefaultAction(Id(CHILDID_SELF)), E_FAIL);
  EXPECT_EQ(button->accSelect(SELFLAG_TAKEFOCUS, Id(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(rig_.Deferred(), 0u);
}

TEST_F(MsaaObjectTest, BadChildIdsAndVariantsAreInvalidArguments) {
  MsaaObject* form = Object(rig_.Form());
  long count = 0;
  form->get_accChildCount(&count);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"1");
  VARIANT empty;
  VariantInit(&empty);
  VARIANT small = Id(1);
  small.vt = VT_I2;
  for (const VARIANT& child : {Id(count + 1), Id(-7), Id(LONG_MIN), text, empty, small}) {
    HRESULT hr = S_OK;
    Name(form, child, &hr);
    EXPECT_EQ(hr, E_INVALIDARG) << "vt " << child.vt << " id " << child.lVal;
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(form->get_accChild(child, &dispatch), E_INVALIDARG);
    EXPECT_EQ(dispatch, nullptr);
  }
  EXPECT_EQ(form->get_accName(Id(CHILDID_SELF), nullptr), E_INVALIDARG);
  EXPECT_EQ(form->accLocation(nullptr, nullptr, nullptr, nullptr, Id(CHILDID_SELF)), E_INVALIDARG);
  VariantClear(&text);
}

// A client may keep an object as long as it likes; once the control is gone, or the bridge, every call
// says so, and the last release still frees it.
TEST_F(MsaaObjectTest, ObjectsOutliveTheirControlsAndTheBridge) {
  MsaaObject* form = Object(rig_.Form());
  MsaaObject* button = Object(rig_.More());
  IDispatch* child = nullptr;
  ASSERT_EQ(form->get_accChild(Id(1), &child), S_OK);
  rig_.DestroyForm();
  long count = 0;
  HRESULT hr = S_OK;
  Name(button, Id(CHILDID_SELF), &hr);
  EXPECT_EQ(hr, RPC_E_DISCONNECTED);
  EXPECT_EQ(form->get_accChildCount(&count), RPC_E_DISCONNECTED);
  EXPECT_EQ(button->accDoDefaultAction(Id(CHILDID_SELF)), RPC_E_DISCONNECTED);
  VARIANT hit;
  EXPECT_EQ(form->accHitTest(10, 10, &hit), RPC_E_DISCONNECTED);
  IAccessible* held = nullptr;
  ASSERT_EQ(child->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&held)), S_OK);
  EXPECT_EQ(held->get_accChildCount(&count), RPC_E_DISCONNECTED);
  held->Release();
  child->Release();
  EXPECT_EQ(rig_.Deferred(), 0u);
}

TEST_F(MsaaObjectTest, ACutLinkDisconnectsEveryObject) {
  MsaaObject* button = Object(rig_.More());
  rig_.Link()->context = nullptr;
  HRESULT hr = S_OK;
  Name(button, Id(CHILDID_SELF), &hr);
  EXPECT_EQ(hr, RPC_E_DISCONNECTED);
  EXPECT_EQ(button->accDoDefaultAction(Id(CHILDID_SELF)), RPC_E_DISCONNECTED);
}

}  // namespace
}  // namespace msaa_test
