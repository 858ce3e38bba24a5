/*
 * Checks the state the program is in right after its main window is first shown, before any input.
 * The fixture's constructor has already shown the window and processed the pending messages, so
 * the tests only read the forms and the headless screen's record of their windows.
 */
#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace app::test {
namespace {

using Startup = ProgramRig;

TEST_F(Startup, FirstShowingHasBubblesAtHomeSizeAndTheFocusOnTheList) {
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Form1->WhichBitmap->Text(), "Bubbles");
  EXPECT_EQ(Form1->WhichBitmap->ItemIndex(), 0);
  EXPECT_EQ(ImageBounds(), Square(56, 41));
  ASSERT_NE(Shown(), nullptr);
  // Compares the image data, not the pointers: the shown picture must equal the list's first
  // texture.
  EXPECT_EQ(*Shown(), *Texture(Form1->BmBubbles));
  for (TTimer* t : {Form1->TimerShrink, Form1->TimerExpand, Form1->TimerMin, Form1->TimerMax})
    EXPECT_FALSE(t->Enabled()) << t->Name();
  EXPECT_EQ(Form1->ActiveControl(), Form1->WhichBitmap);
  EXPECT_TRUE(Form1->Active());
  EXPECT_FALSE(AboutBox->Visible());
}

TEST_F(Startup, MainWindowIsCentredOnTheWholeScreenFrameIncluded) {
  const auto& window = Screen().Get(Form1->Handle());
  // The client size follows from the layout with margins of 8: 8 + 153 + 8 = 169 across, and the
  // last button ends at 312 + 25 = 337, plus 8 is 345. The frame is added before centring.
  const int outerWidth = 169 + window.frame.left + window.frame.right;
  const int outerHeight = 345 + window.frame.top + window.frame.bottom;
  EXPECT_EQ(window.position, (TPoint{(1024 - outerWidth) / 2, (768 - outerHeight) / 2}));
  EXPECT_EQ(window.desc.title, "Morvello");
  EXPECT_EQ(window.desc.clientWidth, 169);
  EXPECT_EQ(window.desc.clientHeight, 345);
  EXPECT_FALSE(window.desc.minimizeBox);
  EXPECT_FALSE(window.desc.maximizeBox);
  ASSERT_NE(window.desc.icon, nullptr);
  EXPECT_EQ(window.desc.icon->width, 32);
}

TEST_F(Startup, TheAboutBoxExistsHiddenAndTheHoldersNeverShow) {
  EXPECT_FALSE(Screen().Get(AboutBox->Handle()).visible);
  for (TImage* holder : {Form1->BmBubbles, Form1->BmStone, Form1->BmCircles}) {
    EXPECT_FALSE(holder->Showing()) << holder->Name();
    // A top edge at or below the client height puts the holder outside the visible area.
    EXPECT_GE(holder->Top(), Form1->ClientHeight()) << holder->Name();
  }
}

TEST_F(Startup, PicturesAreTheEmbeddedTextures) {
  struct Row {
    TImage* holder;
    int size;
    std::size_t colours;
  };
  for (const Row& r :
       {Row{Form1->BmBubbles, 64, 4}, Row{Form1->BmStone, 32, 4}, Row{Form1->BmCircles, 32, 2}}) {
    const ImageData* image = Texture(r.holder);
    // Must hold before the fields are read, and names the holder that has no image.
    ASSERT_NE(image, nullptr) << r.holder->Name();
    EXPECT_EQ(image->width, r.size) << r.holder->Name();
    EXPECT_EQ(image->palette.size(), r.colours) << r.holder->Name();
  }
}

}  // namespace
}  // namespace app::test
