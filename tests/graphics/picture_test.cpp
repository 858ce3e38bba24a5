/*
 * Checks that TPicture owns its graphic, picks the graphic's type from the bytes it loads, and
 * keeps the old picture when a load fails. Input bytes come from EncodeBitmap and EncodeIcon,
 * damaged where a test needs it, or from embedded resources.
 */
#include "toolkit/graphics/Picture.h"

#include <gtest/gtest.h>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/BitmapCodec.h"

namespace tk {
namespace {

// Builds a 2 x 1 image whose first pixel uses the given palette entry, 0 or 1, and whose second
// uses entry 0. Tiny(1) starts with a white pixel and Tiny(0) is all black, so the two never
// compare equal.
ImageData Tiny(std::uint8_t index) {
  ImageData image;
  image.width = 2;
  image.height = 1;
  image.bitsPerPixel = 4;
  image.palette = {0x000000, 0xFFFFFF};
  image.indices = {index, 0};
  return image;
}

TEST(Picture, AssignCopiesSoLaterChangesStayApart) {
  TPicture source, target;
  source.SetGraphic(std::make_unique<TBitmap>(Tiny(1)));
  int changes = 0;
  // Only the target is observed: the assignment, the load and the assignment of an empty picture
  // add one call each.
  target.OnChange = [&] { ++changes; };
  target.Assign(source);
  EXPECT_EQ(changes, 1);
  ASSERT_NE(target.Image(), nullptr);
  EXPECT_EQ(*target.Image(), Tiny(1));
  EXPECT_NE(target.Graphic(), source.Graphic()) << "the target holds its own graphic";

  source.SetGraphic(std::make_unique<TBitmap>(Tiny(0)));
  EXPECT_EQ(*target.Image(), Tiny(1)) << "a change to the source does not reach the copy";
  const auto bytes = EncodeBitmap(Tiny(0));
  target.LoadFromBytes(bytes);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(*source.Image(), Tiny(0));

  TPicture empty;
  target.Assign(empty);
  EXPECT_TRUE(target.Empty());
  EXPECT_EQ(target.Image(), nullptr);
  EXPECT_EQ(changes, 3);
}

TEST(Picture, LoadsBitmapsAndIconsByTheirBytes) {
  TPicture picture;
  picture.LoadFromBytes(EncodeBitmap(Tiny(1)));
  EXPECT_NE(dynamic_cast<const TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 2);

  ImageData icon;
  icon.width = icon.height = 32;
  icon.bitsPerPixel = 4;
  icon.palette.assign(16, 0x808080);
  // Indices take one byte per pixel even at 4 bits per pixel, hence 32 * 32 entries.
  icon.indices.assign(32 * 32, 3);
  picture.LoadFromBytes(EncodeIcon(icon));
  EXPECT_NE(dynamic_cast<const TIcon*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 32);
}

TEST(Picture, DamagedOrUnknownBytesRaiseReadErrorAndKeepThePicture) {
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmap>(Tiny(1)));
  const std::vector<std::uint8_t> unknown = {'G', 'I', 'F', '8'};
  EXPECT_THROW(picture.LoadFromBytes(unknown), EReadError);
  auto truncated = EncodeBitmap(Tiny(1));
  // The data still begins like a bitmap but ends early, so recognising the type is not enough to
  // accept it.
  truncated.resize(20);
  EXPECT_THROW(picture.LoadFromBytes(truncated), EReadError);
  EXPECT_THROW(picture.LoadFromBytes({}), EReadError);
  ASSERT_NE(picture.Image(), nullptr);
  EXPECT_EQ(*picture.Image(), Tiny(1));
}

TEST(Picture, LoadsEmbeddedResources) {
  TPicture picture;
  picture.LoadFromResource("BUBBLES");
  EXPECT_EQ(picture.Width(), 64);
  EXPECT_EQ(picture.Image()->palette.size(), 4u);
  picture.LoadFromResource("MAINICON");
  EXPECT_EQ(picture.Width(), 32);
  EXPECT_THROW(picture.LoadFromResource("NO_SUCH_PICTURE"), EResNotFound);
}

}  // namespace
}  // namespace tk
