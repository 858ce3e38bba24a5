#pragma once

#include <stdexcept>
#include <string>

namespace tk {

// The base of every error the toolkit raises; its message is what the error box shows.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class EResNotFound : public Exception {
  using Exception::Exception;
};

// A form description or a picture that cannot be read.
class EReadError : public Exception {
  using Exception::Exception;
};

// A system resource ran out, such as the timer service's slots.
class EOutOfResources : public Exception {
  using Exception::Exception;
};

// The window system failed, or a headless test stalled: no handler can deal with it, so the message
// loop lets it through instead of showing the error box.
class EBackendFailure : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace tk
