/*
 * Checks where and how the image control draws its picture, using a tiny bitmap stretched inside
 * the form's panel. The tests change picture or bounds, pump messages so that the change is
 * painted, then measure the area that differs from the panel's face. Since painting happens only
 * in the pump, what is read before it shows the request for a repaint and what is read after it
 * shows the result.
 */
#include <gtest/gtest.h>

#include <set>

#include "ControlsRig.h"
#include "support/Colors.h"

namespace tk::test {
namespace {

constexpr std::uint32_t F = Rgb(clBtnFace);

// Each of the four pixels has its own colour, so a swapped or misplaced quarter is noticed. None
// may equal the panel's face, or Drawn would miss it.
ImageData Quad() {
  ImageData image;
  image.width = image.height = 2;
  image.bitsPerPixel = 4;
  image.palette = {0x000000, 0x808080, 0xFF0000, 0xFFFFFF};
  image.indices = {0, 1, 2, 3};
  return image;
}

class Image : public FormRig {
 protected:
  TImage& image() { return *form->Picture1; }
  // Every pixel of the panel, in the panel's client coordinates, that is not its face or bevel.
  TRect Drawn() {
    // Starts empty and grows by one-pixel squares, so it stays empty when nothing is drawn. The
    // loops run from 1 to 39 because the bevel of the 41-pixel panel takes 0 and 40.
    TRect box;
    for (int y = 1; y < 40; ++y) {
      for (int x = 1; x < 40; ++x) {
        if (PixelAt(*form->Panel1, x, y) != F) box = box.Union({x, y, x + 1, y + 1});
      }
    }
    return box;
  }
};

TEST_F(Image, StretchedPictureCoversExactlyItsBoundsAtEverySize) {
  const ImageData quad = Quad();
  image().Picture().SetGraphic(std::make_unique<TBitmap>(quad));
  // Checking membership first catches blended colours, which smooth scaling would produce.
  const std::set<std::uint32_t> palette(quad.palette.begin(), quad.palette.end());
  for (int size : {9, 11, 20, 33}) {
    image().SetBounds(4, 4, size, size);
    Application->ProcessMessages();
    EXPECT_EQ(Drawn(), TRect::FromSize(4, 4, size, size)) << "size " << size;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t p = PixelAt(image(), x, y);
        ASSERT_TRUE(palette.count(p)) << "size " << size << " pixel " << x << "," << y;
        // Nearest neighbour: each quarter of the square is one picture pixel.
        ASSERT_EQ(p, quad.ColorAt(x * 2 / size, y * 2 / size)) << "size " << size << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(Image, ShrinkingLeavesThePanelFaceBehind) {
  image().Picture().SetGraphic(std::make_unique<TBitmap>(Quad()));
  image().SetBounds(2, 2, 37, 37);
  Application->ProcessMessages();
  image().SetBounds(10, 10, 9, 9);
  Application->ProcessMessages();
  EXPECT_EQ(Drawn(), TRect::FromSize(10, 10, 9, 9));
}

TEST_F(Image, CentredIconSitsAtHalfTheSpareRoundedDown) {
  ImageData icon = Quad();
  icon.width = icon.height = 32;
  icon.indices.assign(32 * 32, 2);
  icon.mask.assign(32 * 32, 0);
  image().SetStretch(false);
  image().SetCenter(true);
  // The spare is 5 by 4, which halves to 2,2; added to the control's own 2,2 this puts the icon at
  // 4,4 of the panel.
  image().SetBounds(2, 2, 37, 36);
  image().Picture().SetGraphic(std::make_unique<TIcon>(icon));
  Application->ProcessMessages();
  EXPECT_EQ(image().PictureRect(), TRect::FromSize(2, 2, 32, 32));
  EXPECT_EQ(Drawn(), TRect::FromSize(4, 4, 32, 32));

  image().SetBounds(0, 0, 65, 57);
  EXPECT_EQ(image().PictureRect(), TRect::FromSize(16, 12, 32, 32));
  // The spare is -1, and half of it rounded down is -1; plain integer division in C++ would give
  // 0.
  image().SetBounds(0, 0, 31, 31);
  EXPECT_EQ(image().PictureRect(), TRect::FromSize(-1, -1, 32, 32)) << "rounded down when the icon is larger";
  image().SetCenter(false);
  EXPECT_EQ(image().PictureRect(), TRect::FromSize(0, 0, 32, 32));
}

TEST_F(Image, AssigningAPictureCopiesRepaintsAndKeepsTheBounds) {
  TImage holder(form);
  holder.Picture().SetGraphic(std::make_unique<TBitmap>(Quad()));
  image().SetBounds(6, 6, 20, 20);
  Application->ProcessMessages();
  ASSERT_TRUE(Drawn().IsEmpty());

  image().Picture().Assign(holder.Picture());
  EXPECT_EQ(image().BoundsRect(), TRect::FromSize(6, 6, 20, 20));
  // Must be read before the next pump, which paints the marked areas.
  EXPECT_FALSE(form->DirtyRects().empty()) << "the assignment asks for a repaint";
  Application->ProcessMessages();
  EXPECT_EQ(Drawn(), TRect::FromSize(6, 6, 20, 20));

  // Changing the source afterwards would show through if the two shared one graphic.
  ImageData other = Quad();
  other.indices = {3, 3, 3, 3};
  holder.Picture().SetGraphic(std::make_unique<TBitmap>(other));
  EXPECT_EQ(*image().Picture().Image(), Quad()) << "the copy is the image's own";
}

TEST_F(Image, BoundsWritesInAHandlerOnlyInvalidate) {
  image().Picture().SetGraphic(std::make_unique<TBitmap>(Quad()));
  Application->ProcessMessages();
  // A copy, since Screen returns a reference and the comparison needs the pixels from before the
  // handler.
  const Framebuffer before = Screen();
  const TRect oldRect = image().BoundsRect().Offset(8, 8);
  std::vector<TRect> dirtyInside;
  bool unchangedInside = false;
  // Top and left go from 4 to 3 and both sizes from 9 to 11. On the form the image thus grows from
  // 12,12 to 21,21 into 11,11 to 22,22. The last write repeats the current width and must not mark
  // anything more.
  form->duringMore = [&] {
    TImage& i = image();
    i.SetTop(i.Top() - 1);
    i.SetLeft(i.Left() - 1);
    i.SetHeight(i.Height() + 2);
    i.SetWidth(i.Width() + 2);
    i.SetWidth(i.Width());
    unchangedInside = form->Pixels().Pixels() == before.Pixels() && Screen().Pixels() == before.Pixels();
    dirtyInside = form->DirtyRects();
  };
  Key('M', ssAlt);
  ASSERT_EQ(form->log, std::vector<std::string>{"more"});
  EXPECT_TRUE(unchangedInside) << "nothing is drawn while the handler runs";
  const TRect newRect = image().BoundsRect().Offset(8, 8);
  ASSERT_EQ(newRect, TRect::FromSize(11, 11, 11, 11));
  TRect covered;
  for (const TRect& r : dirtyInside)
    covered = covered.Union(r);
  EXPECT_EQ(covered, oldRect.Union(newRect)) << "old and new areas are marked";
  EXPECT_EQ(Drawn(), TRect::FromSize(3, 3, 11, 11)) << "painted once the handler returned";
}

TEST_F(Image, HiddenImageDrawsNothing) {
  image().Picture().SetGraphic(std::make_unique<TBitmap>(Quad()));
  image().SetVisible(false);
  Application->ProcessMessages();
  EXPECT_TRUE(Drawn().IsEmpty());
}

}  // namespace
}  // namespace tk::test
