#include "toolkit/backends/x11/Presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/backends/Enlarge.h"

namespace tk::x11 {

Presenter::Presenter(const Connection& connection, xcb_window_t window, const PixelFormat& format, TSize size,
                     ScaleMap scale)
    : connection_(connection),
      window_(window),
      format_(format),
      size_(size),
      scale_(scale),
      screenSize_(scale.Up(size)) {
  xcb_connection_t* c = connection_.Get();
  gc_ = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  if (connection_.HasShm() && !std::getenv("MORVELLO_NO_SHM")) AttachShm();
}

Presenter::~Presenter() {
  xcb_connection_t* c = connection_.Get();
  if (shmId_ >= 0) ShmAccepted();  // never presented: a segment the server refused is not detached
  if (shmSegment_) {
    xcb_shm_detach(c, shmSegment_);
    shmdt(shmMemory_);
  }
  xcb_free_gc(c, gc_);
}

void Presenter::AttachShm() {
  const std::size_t bytes = static_cast<std::size_t>(format_.Stride(screenSize_.width)) * screenSize_.height;
  if (bytes == 0) return;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return;
  }
  xcb_connection_t* c = connection_.Get();
  shmSegment_ = xcb_generate_id(c);
  shmMemory_ = static_cast<std::uint8_t*>(memory);
  shmId_ = id;
  // A remote server cannot map the segment and refuses; the answer is read before the first present.
  shmAttach_ = xcb_shm_attach_checked(c, shmSegment_, id, 0);
}

bool Presenter::ShmAccepted() {
  if (shmId_ < 0) return shmSegment_ != 0;
  xcb_generic_error_t* error = xcb_request_check(connection_.Get(), shmAttach_);
  // Both sides hold it now; marked for removal, it goes once both have let go, even after a crash.
  shmctl(shmId_, IPC_RMID, nullptr);
  shmId_ = -1;
  if (error) {
    std::free(error);
    shmdt(shmMemory_);
    shmMemory_ = nullptr;
    shmSegment_ = 0;
  }
  return shmSegment_ != 0;
}

void Presenter::Present(const Framebuffer& pixels, std::span<const TRect> dirty) {
  const TRect bounds = pixels.Bounds().Intersect({0, 0, size_.width, size_.height});
  rects_.clear();
  for (const TRect& r : dirty) {
    const TRect clipped = r.Intersect(bounds);
    if (!clipped.IsEmpty()) rects_.push_back(clipped);
  }
  if (rects_.empty()) return;
  if (ShmAccepted())
    PresentShm(pixels, rects_);
  else
    PresentPlain(pixels, rects_);
}

void Presenter::Convert(const Framebuffer& pixels, const TRect& rect, std::uint8_t* out, int stride) {
  const int factor = scale_.Factor();
  const int width = rect.Width() * factor;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * format_.BytesPerPixel();
  if (factor > 1) wideRow_.resize(static_cast<std::size_t>(width));
  for (int y = rect.top; y < rect.bottom; ++y) {
    const std::uint32_t* row = pixels.Row(y) + rect.left;
    if (factor > 1) {
      EnlargeRow(row, rect.Width(), factor, wideRow_.data());
      row = wideRow_.data();
    }
    format_.ConvertRow(row, width, out);
    // The block's other rows repeat the first, already converted.
    for (int k = 1; k < factor; ++k)
      std::memcpy(out + static_cast<std::ptrdiff_t>(k) * stride, out, rowBytes);
    out += static_cast<std::ptrdiff_t>(factor) * stride;
  }
}

void Presenter::PresentShm(const Framebuffer& pixels, std::span<const TRect> rects) {
  xcb_connection_t* c = connection_.Get();
  if (shmBusy_) {
    // The server may still be reading the last image; once a request made after it is answered, it
    // has finished.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    connection_.Check();
    shmBusy_ = false;
  }
  const int stride = format_.Stride(screenSize_.width);
  const int bpp = format_.BytesPerPixel();
  for (const TRect& r : rects) {
    const TRect s = scale_.Up(r);
    Convert(pixels, r, shmMemory_ + static_cast<std::size_t>(s.top) * stride + s.left * bpp, stride);
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect r = scale_.Up(rects[i]);
    const bool last = i + 1 == rects.size();
    xcb_shm_put_image(c, window_, gc_, static_cast<std::uint16_t>(screenSize_.width),
                      static_cast<std::uint16_t>(screenSize_.height), static_cast<std::uint16_t>(r.left),
                      static_cast<std::uint16_t>(r.top), static_cast<std::uint16_t>(r.Width()),
                      static_cast<std::uint16_t>(r.Height()), static_cast<std::int16_t>(r.left),
                      static_cast<std::int16_t>(r.top), static_cast<std::uint8_t>(format_.Depth()),
                      XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, shmSegment_, 0);
  }
  shmBusy_ = true;
  connection_.Flush();
  connection_.Check();
}

void Presenter::PresentPlain(const Framebuffer& pixels, std::span<const TRect> rects) {
  xcb_connection_t* c = connection_.Get();
  // The request's own header takes 24 bytes of the longest request the server accepts.
  const std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 24;
  const int factor = scale_.Factor();
  for (const TRect& r : rects) {
    const int stride = format_.Stride(r.Width() * factor);
    // Bands of whole blocks: rows of the toolkit's pixels, each `factor` rows on the screen.
    const std::size_t blockBytes = static_cast<std::size_t>(stride) * factor;
    const int bandRows = std::max(1, static_cast<int>(maxBytes / blockBytes));
    for (int top = r.top; top < r.bottom; top += bandRows) {
      const TRect band{r.left, top, r.right, std::min(r.bottom, top + bandRows)};
      const TRect s = scale_.Up(band);
      scratch_.resize(blockBytes * band.Height());
      Convert(pixels, band, scratch_.data(), stride);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(s.Width()),
                    static_cast<std::uint16_t>(s.Height()), static_cast<std::int16_t>(s.left),
                    static_cast<std::int16_t>(s.top), 0, static_cast<std::uint8_t>(format_.Depth()),
                    static_cast<std::uint32_t>(scratch_.size()), scratch_.data());
    }
  }
  connection_.Flush();
  connection_.Check();
}

}  // namespace tk::x11
