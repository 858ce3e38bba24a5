#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/graphics/ImageData.h"

namespace tk {

// A decoded picture of some file format; copies are deep.
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  // Raises EReadError when the bytes are not a picture of this format.
  virtual void LoadFromBytes(std::span<const std::uint8_t> bytes) = 0;

  const ImageData& Image() const { return image_; }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  bool Empty() const { return image_.IsEmpty(); }
  // The resource the graphic was read from, so that a copy still tells which picture it shows.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 protected:
  ImageData image_;
  std::string name_;
};

// A Windows bitmap, palette kept.
class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  explicit TBitmap(ImageData image) { image_ = std::move(image); }
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
  void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
};

// A Windows icon: its 32 x 32 image with its transparency mask.
class TIcon : public TGraphic {
 public:
  TIcon() = default;
  explicit TIcon(ImageData image) { image_ = std::move(image); }
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }
  void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
};

// Holds one graphic, or none. Assigning copies the other picture's graphic, so a later change to one
// never reaches the other; every change is reported through OnChange.
class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  const TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  void Assign(const TPicture& source);
  void Clear() { SetGraphic(nullptr); }
  // Takes a bitmap or an icon by its leading bytes; raises EReadError for anything else.
  void LoadFromBytes(std::span<const std::uint8_t> bytes);
  // Raises EResNotFound when no resource has that name. The graphic keeps the name.
  void LoadFromResource(std::string_view name);
  // Takes the picture from a resource's bytes and names the graphic after it.
  void LoadFromResourceBytes(std::string_view name, std::span<const std::uint8_t> bytes);
  // The name of the resource the graphic came from, or empty.
  std::string_view Name() const { return graphic_ ? std::string_view(graphic_->Name()) : std::string_view(); }

  bool Empty() const { return !graphic_ || graphic_->Empty(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // The image drawn, or nullptr when there is none.
  const ImageData* Image() const { return Empty() ? nullptr : &graphic_->Image(); }

  std::function<void()> OnChange;

 private:
  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace tk
