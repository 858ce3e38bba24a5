#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"

namespace {

using namespace tk;
using namespace tk::test;

TEST(Startup, BothFormsLoadFromTheirDescriptions) {
  HeadlessApp headless;
  Application->SetTitle("Morvello");
  Application->CreateForm(Form1);
  Application->CreateForm(AboutBox);
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(AboutBox, nullptr);
  EXPECT_EQ(Application->MainForm(), Form1);
}

}  // namespace
