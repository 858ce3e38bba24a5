#pragma once

#include <cstdlib>
#include <memory>

namespace tk::x11 {

// A reply or error from XCB, which hands them out with malloc.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

}  // namespace tk::x11
