#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/PixelFormat.h"
#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {

// Copies a window's dirty rectangles to the server: through a shared-memory image where the server
// can map one (a local server with MIT-SHM), by plain PutImage otherwise. `size` is the client size in
// the toolkit's pixels; the window is `scale` times as large, and every pixel goes up as a block.
class Presenter {
 public:
  Presenter(const Connection& connection, xcb_window_t window, const PixelFormat& format, TSize size,
            ScaleMap scale = ScaleMap(1));
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  void Present(const Framebuffer& pixels, std::span<const TRect> dirty);
  // The shared image's own memory for the toolkit to paint in, where its pixels go to the server as
  // they are (factor 1, the toolkit's layout): a present then sends the request alone, and there is
  // no second copy of the pixels. Valid until the presenter goes; nothing where there is no such image.
  std::uint32_t* LendPixels();
  // The server has read the shared image: it may be written again without a round trip.
  void ShmCompleted() { shmBusy_ = false; }
  bool UsesShm() const { return shmSegment_ != 0; }
  // Whether the shared memory is a descriptor's (MIT-SHM 1.2) rather than a System V segment.
  bool ShmIsDescriptor() const { return shmMapped_; }
  xcb_shm_seg_t ShmSegment() const { return shmSegment_; }

 private:
  void AttachShm();
  void ReleaseShmMemory();
  // Whether the server took the segment, asked once something later has been answered, when it
  // costs no wait.
  bool ShmAccepted();
  void PresentShm(const Framebuffer& pixels, std::span<const TRect> rects);
  void PresentPlain(const Framebuffer& pixels, std::span<const TRect> rects);
  // The one place where client pixels become the server's: each rectangle of `pixels`, enlarged, into
  // `out`, whose rows are `stride` bytes apart and whose first byte is the enlarged rectangle's top-left.
  void Convert(const Framebuffer& pixels, const TRect& rect, std::uint8_t* out, int stride);

  const Connection& connection_;
  xcb_window_t window_;
  PixelFormat format_;
  TSize size_;
  ScaleMap scale_;
  TSize screenSize_;  // the window's, in screen pixels
  xcb_gcontext_t gc_ = 0;
  std::uint32_t shmSegment_ = 0;  // 0: presenting by plain PutImage
  std::uint8_t* shmMemory_ = nullptr;
  std::size_t shmBytes_ = 0;
  bool shmMapped_ = false;  // the memory of a descriptor, not a System V segment
  unsigned attachSequence_ = 0;
  unsigned shmAnswer_ = 0;  // the question whose answer tells whether the attach was taken
  bool shmAnswered_ = true;
  bool shmBusy_ = false;
  bool lent_ = false;  // the toolkit paints in shmMemory_
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint32_t> wideRow_;  // one row enlarged, before it is converted
  std::vector<TRect> rects_;
};

}  // namespace tk::x11
