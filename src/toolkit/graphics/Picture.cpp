/*
 * Loads pictures by recognising their leading bytes, decoding them into a new graphic and handing
 * it to the picture. Loading by resource name and loading bare bytes share one path. Replacing,
 * copying and loading all end in SetGraphic, which notifies the listener after the swap.
 */
#include "toolkit/graphics/Picture.h"

#include "toolkit/core/Exception.h"
#include "toolkit/core/Resources.h"
#include "toolkit/graphics/BitmapCodec.h"

namespace tk {

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  image_ = DecodeBitmap(bytes);
}

void TIcon::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  image_ = DecodeIcon(bytes);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (OnChange) OnChange();
}

void TPicture::Assign(const TPicture& source) {
  // Assigning to itself fires no OnChange.
  if (&source == this) return;
  SetGraphic(source.graphic_ ? source.graphic_->Clone() : nullptr);
}

void TPicture::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  LoadFromResourceBytes({}, bytes);
}

void TPicture::LoadFromResourceBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
  std::unique_ptr<TGraphic> graphic;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    graphic = std::make_unique<TBitmap>();
  } else if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0) {
    graphic = std::make_unique<TIcon>();
  } else {
    throw EReadError("Unknown picture format: neither a bitmap nor an icon");
  }
  // Decoding fills a local graphic, so if it throws, the picture keeps its old one and OnChange
  // stays silent.
  graphic->LoadFromBytes(bytes);
  graphic->SetName(std::string(name));
  SetGraphic(std::move(graphic));
}

void TPicture::LoadFromResource(std::string_view name) {
  LoadFromResourceBytes(name, FindEmbeddedResource(name));
}

}  // namespace tk
