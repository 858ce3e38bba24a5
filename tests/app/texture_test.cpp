/*
 * Changes the texture with the arrow keys on the focused list and checks that the picture changes
 * while size, position and running timers do not. Most checks compare image data; the last test
 * reads the pixels the window really drew.
 */
#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;
using Textures = ProgramRig;

TEST_F(Textures, DownOnTheFocusedListChangesOnlyThePictureAtTheCurrentSize) {
  // Five steps of 2 pixels make 41 into 51 and move 56 to 51, a size that differs from home, so a
  // reset would show.
  for (int i = 0; i < 5; ++i)
    Key('M', ssAlt);
  ASSERT_EQ(ImageBounds(), Square(51, 51));

  Key(vk::Down);
  EXPECT_EQ(Form1->WhichBitmap->Text(), "Carved Stone");
  EXPECT_EQ(*Shown(), *Texture(Form1->BmStone));
  EXPECT_EQ(ImageBounds(), Square(51, 51));
  Key(vk::Down);
  EXPECT_EQ(*Shown(), *Texture(Form1->BmCircles));
  EXPECT_EQ(Form1->ActiveControl(), Form1->WhichBitmap);
}

TEST_F(Textures, TheHoldersKeepTheirOwnPictures) {
  // Copied by value, to have something to compare with after the list has moved away and back.
  const ImageData bubbles = *Texture(Form1->BmBubbles);
  Key(vk::Down);
  Key(vk::Up);
  EXPECT_EQ(*Shown(), bubbles);
  EXPECT_EQ(*Texture(Form1->BmBubbles), bubbles);
  EXPECT_NE(Shown(), Texture(Form1->BmBubbles)) << "the stretch image holds a copy";
}

TEST_F(Textures, ChangingTextureDuringAnAnimationLetsItRunOn) {
  Key('X', ssAlt);
  Run(100ms);
  ASSERT_TRUE(Form1->TimerMax->Enabled());
  const int heightThen = ImageBounds().Height();
  // Proves that the run was under way before the texture changed; otherwise the test would show
  // nothing.
  ASSERT_GT(heightThen, 41);
  Key(vk::Down);
  EXPECT_TRUE(Form1->TimerMax->Enabled());
  Run(1s);
  EXPECT_FALSE(Form1->TimerMax->Enabled());
  EXPECT_EQ(ImageBounds(), Square(2, 149));
  EXPECT_EQ(*Shown(), *Texture(Form1->BmStone));
}

// The stretched texture fills the image's bounds exactly, from the texture's palette alone, and the
// panel's face shows where the image withdrew.
TEST_F(Textures, TheCapturedImageCoversExactlyItsBoundsInPaletteColours) {
  // Grows to the maximum before shrinking, so that the area the image leaves has been painted with
  // texture and must be painted over.
  Key('X', ssAlt);
  Run(1s);
  ASSERT_EQ(ImageBounds(), Square(2, 149));
  Key(vk::Down);
  Key(vk::Down);  // Circles: navy and blue only
  for (int i = 0; i < 5; ++i)
    Key('L', ssAlt);
  ASSERT_EQ(ImageBounds(), Square(7, 139));

  const Framebuffer& pixels = Screen().Get(Form1->Handle()).pixels;
  // Image bounds are relative to the panel and captured pixels to the form, so the panel's origin
  // is added. The loops start at 1 and stop before 152, leaving out the outermost pixel on each
  // side of the 153-pixel panel.
  const TPoint panel = Form1->Panel1->FormOrigin();
  const TRect image = ImageBounds().Offset(panel.x, panel.y);
  for (int y = panel.y + 1; y < panel.y + 152; ++y)
    for (int x = panel.x + 1; x < panel.x + 152; ++x) {
      const std::uint32_t c = pixels.Pixel(x, y);
      if (image.Contains({x, y}))
        ASSERT_TRUE(c == 0x000080 || c == 0x0000FF) << "texture pixel at " << x << "," << y;
      else
        ASSERT_EQ(c, 0xC0C0C0u) << "panel face at " << x << "," << y;
    }
}

}  // namespace
}  // namespace app::test
