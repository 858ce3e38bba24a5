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

}  // namespace tk
