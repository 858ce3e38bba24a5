#include "toolkit/backends/x11/Presenter.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolkit/backends/Enlarge.h"
#include "toolkit/backends/x11/ExtensionRequest.h"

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
  // Comes last because AttachShm sizes the segment from format_ and screenSize_. Its result can be
  // ignored: on failure shmSegment_ stays 0, which selects plain PutImage.
  if (connection_.HasShm() && !std::getenv("MORVELLO_NO_SHM")) AttachShm();
}

Presenter::~Presenter() {
  xcb_connection_t* c = connection_.Get();
  if (shmSegment_) {
    // Detached whether or not the server took it: a refused segment only earns an error event.
    if (!shmAnswered_) {
      xcb_discard_reply(c, shmAnswer_);
      xcb_discard_reply(c, attachSequence_);
    }
    xcb_shm_detach_request_t detach{};
    detach.shmseg = shmSegment_;
    SendExtensionRequest(c, shmExtension, XCB_SHM_DETACH, Answer::Unchecked, RequestBytes(detach));
  }
  if (shmMemory_) ReleaseShmMemory();
  xcb_free_gc(c, gc_);
}

void Presenter::AttachShm() {
  const std::size_t bytes = static_cast<std::size_t>(format_.Stride(screenSize_.width)) * screenSize_.height;
  if (bytes == 0) return;
  xcb_connection_t* c = connection_.Get();
  const xcb_shm_seg_t segment = xcb_generate_id(c);
  void* memory = MAP_FAILED;
  if (connection_.ShmTakesDescriptors()) {
    // Memory of a descriptor passed to the server: no System V segment exists that could outlive a
    // killed program.
    const int fd = memfd_create("morvello-frame", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
      memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
      close(fd);
      return;
    }
    xcb_shm_attach_fd_request_t attach{};
    attach.shmseg = segment;
    attachSequence_ = SendExtensionRequest(c, shmExtension, XCB_SHM_ATTACH_FD, Answer::Checked,
                                           RequestBytes(attach), fd);  // XCB closes the descriptor once sent
    shmMapped_ = true;
  } else {
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return;
    memory = shmat(id, nullptr, 0);
    // Marked for removal at once: Linux lets the server attach it still, and it goes with the last
    // process to let go, however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return;
    xcb_shm_attach_request_t attach{};
    attach.shmseg = segment;
    attach.shmid = static_cast<std::uint32_t>(id);
    attachSequence_ =
        SendExtensionRequest(c, shmExtension, XCB_SHM_ATTACH, Answer::Checked, RequestBytes(attach));
  }
  shmSegment_ = segment;
  shmMemory_ = static_cast<std::uint8_t*>(memory);
  shmBytes_ = bytes;
  // A remote server cannot map the memory and refuses: the answer to a question asked after the attach
  // tells, read before the first present.
  shmAnswer_ = xcb_get_input_focus(c).sequence;
  shmAnswered_ = false;
}

void Presenter::ReleaseShmMemory() {
  if (shmMapped_)
    munmap(shmMemory_, shmBytes_);
  else
    shmdt(shmMemory_);
  shmMemory_ = nullptr;
  shmMapped_ = false;
}

bool Presenter::ShmAccepted() {
  if (!shmSegment_ || shmAnswered_) return shmSegment_ != 0;
  shmAnswered_ = true;
  const auto answer = connection_.Await<xcb_get_input_focus_reply_t>(shmAnswer_);
  xcb_generic_error_t* error = nullptr;
  void* none = nullptr;
  // The attach came before the question, so its error, if any, has arrived with the answer.
  const bool refused =
      !answer || (xcb_poll_for_reply(connection_.Get(), attachSequence_, &none, &error) && error);
  std::free(error);
  std::free(none);
  if (refused) {
    // Memory lent to the toolkit stays, and is presented by plain PutImage.
    if (!lent_) ReleaseShmMemory();
    shmSegment_ = 0;
  }
  return shmSegment_ != 0;
}

std::uint32_t* Presenter::LendPixels() {
  if (!shmMemory_ || scale_.Factor() != 1 || !format_.IsToolkits()) return nullptr;
  lent_ = true;
  return reinterpret_cast<std::uint32_t*>(shmMemory_);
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
  // Needed only when enlarging; at factor 1 the framebuffer's row is converted directly.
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
    // Skips the whole block just written: at factor 3, one converted row and two copies of it.
    out += static_cast<std::ptrdiff_t>(factor) * stride;
  }
}

void Presenter::PresentShm(const Framebuffer& pixels, std::span<const TRect> rects) {
  xcb_connection_t* c = connection_.Get();
  const bool inPlace = lent_ && pixels.Row(0) == reinterpret_cast<const std::uint32_t*>(shmMemory_);
  // Pixels painted in place are written already; the server reads the newest of them either way.
  if (shmBusy_ && !inPlace) {
    // The server may still be reading the last image; once a request made after it is answered, it
    // has finished.
    const auto answer = connection_.Await<xcb_get_input_focus_reply_t>(xcb_get_input_focus(c).sequence);
    connection_.Check();
    if (!answer) return;  // a quit signal came first: the frame is dropped, the program is ending
    shmBusy_ = false;
  }
  const int stride = format_.Stride(screenSize_.width);
  const int bpp = format_.BytesPerPixel();
  if (!inPlace) {
    for (const TRect& r : rects) {
      const TRect s = scale_.Up(r);
      Convert(pixels, r, shmMemory_ + static_cast<std::size_t>(s.top) * stride + s.left * bpp, stride);
    }
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect r = scale_.Up(rects[i]);
    const bool last = i + 1 == rects.size();
    xcb_shm_put_image_request_t image{};
    image.drawable = window_;
    image.gc = gc_;
    image.total_width = static_cast<std::uint16_t>(screenSize_.width);
    image.total_height = static_cast<std::uint16_t>(screenSize_.height);
    image.src_x = static_cast<std::uint16_t>(r.left);
    image.src_y = static_cast<std::uint16_t>(r.top);
    image.src_width = static_cast<std::uint16_t>(r.Width());
    image.src_height = static_cast<std::uint16_t>(r.Height());
    image.dst_x = static_cast<std::int16_t>(r.left);
    image.dst_y = static_cast<std::int16_t>(r.top);
    image.depth = static_cast<std::uint8_t>(format_.Depth());
    image.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
    image.send_event = last ? 1 : 0;
    image.shmseg = shmSegment_;
    SendExtensionRequest(c, shmExtension, XCB_SHM_PUT_IMAGE, Answer::Unchecked, RequestBytes(image));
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
    // With a stride of 800 bytes at factor 2, a block row takes 1600 bytes, and a limit of 262116
    // bytes gives bands of 163 rows. The minimum of 1 keeps the loop advancing.
    const int bandRows = std::max(1, static_cast<int>(maxBytes / blockBytes));
    for (int top = r.top; top < r.bottom; top += bandRows) {
      const TRect band{r.left, top, r.right, std::min(r.bottom, top + bandRows)};
      const TRect s = scale_.Up(band);
      scratch_.resize(blockBytes * band.Height());
      Convert(pixels, band, scratch_.data(), stride);
      // XCB has copied or written out the data when this returns, so scratch_ can be reused for
      // the next band.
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
