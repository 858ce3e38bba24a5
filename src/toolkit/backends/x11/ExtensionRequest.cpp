/*
 * Carries hand-encoded extension requests through libxcb, from looking the extension up to viewing
 * the raw reply as bytes.
 */
#include "toolkit/backends/x11/ExtensionRequest.h"

#include <sys/uio.h>

namespace tk::x11 {

xcb_extension_t shmExtension{"MIT-SHM", 0};
xcb_extension_t randrExtension{"RANDR", 0};
xcb_extension_t xineramaExtension{"XINERAMA", 0};
xcb_extension_t xkbExtension{"XKEYBOARD", 0};

const xcb_query_extension_reply_t* PresentExtension(xcb_connection_t* connection,
                                                    xcb_extension_t& extension) {
  // The record stays libxcb's and must not be freed; it is null on a broken connection.
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, &extension);
  return data && data->present ? data : nullptr;
}

unsigned SendExtensionRequest(xcb_connection_t* connection, xcb_extension_t& extension, std::uint8_t opcode,
                              Answer answer, std::span<std::uint8_t> bytes, int fd) {
  std::uint8_t pad[3] = {};
  // libxcb writes its own two parts in front of the request's.
  iovec parts[4] = {};
  parts[2] = {bytes.data(), bytes.size()};
  // Unsigned negation wraps, so the low two bits are the bytes missing to a multiple of 4: 30
  // bytes get 2, 32 get none.
  parts[3] = {pad, -bytes.size() & 3};
  const xcb_protocol_request_t request{2, &extension, opcode,
                                       answer == Answer::Reply ? std::uint8_t{0} : std::uint8_t{1}};
  // Reply is sent checked too, or its error would land among the events.
  const int flags = answer == Answer::Unchecked ? 0 : XCB_REQUEST_CHECKED;
  if (fd < 0) return xcb_send_request(connection, flags, parts + 2, &request);
  return xcb_send_request_with_fds(connection, flags, parts + 2, &request, 1, &fd);
}

std::span<const std::uint8_t> ReplyBytes(const void* reply) {
  constexpr std::size_t kFixedBytes = 32;  // every reply's, whatever its length says
  const auto* header = static_cast<const xcb_generic_reply_t*>(reply);
  // A length of 3 gives 32 + 12 = 44 bytes, valid only until the reply is freed.
  return {static_cast<const std::uint8_t*>(reply), kFixedBytes + std::size_t{header->length} * 4};
}

}  // namespace tk::x11
