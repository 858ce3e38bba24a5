#pragma once

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace tk::x11 {

// The extensions whose few requests the backend encodes itself, through libxcb's own extension
// interface: each of their XCB libraries would be one more to load and relocate at every start. libxcb
// keeps each one's opcode and event base on these objects, once a connection has asked for them.
extern xcb_extension_t shmExtension;       // MIT-SHM
extern xcb_extension_t randrExtension;     // RANDR
extern xcb_extension_t xineramaExtension;  // XINERAMA
extern xcb_extension_t xkbExtension;       // XKEYBOARD

// The extension's data as the server gave it, or nothing when the server lacks it. Blocks for the
// answer unless it was prefetched (xcb_prefetch_extension_data) and has come.
const xcb_query_extension_reply_t* PresentExtension(xcb_connection_t* connection, xcb_extension_t& extension);

// What the server sends back for a request, which decides where libxcb puts its error.
enum class Answer {
  Reply,      // a reply, or the error in its place
  Checked,    // nothing, but an error is kept for the sequence number (xcb_request_check, poll_for_reply)
  Unchecked,  // nothing; an error comes as an event
};

// Sends one request of `extension` and returns its sequence number. `bytes` is the whole request, its
// first four bytes left for libxcb to fill (the opcodes and the length); it is padded to whole 32-bit
// units here. `fd`, when given, goes to the server with it and is closed by libxcb once sent.
unsigned SendExtensionRequest(xcb_connection_t* connection, xcb_extension_t& extension, std::uint8_t opcode,
                              Answer answer, std::span<std::uint8_t> bytes, int fd = -1);

// A request of the extension's XCB header, as the bytes SendExtensionRequest takes.
template <typename Request>
std::span<std::uint8_t> RequestBytes(Request& request) {
  return {reinterpret_cast<std::uint8_t*>(&request), sizeof request};
}

// A reply as libxcb received it: its 32 bytes and the 4-byte units its length field counts.
std::span<const std::uint8_t> ReplyBytes(const void* reply);

}  // namespace tk::x11
