#pragma once

#include <functional>

#include "toolkit/backends/Backend.h"

namespace tk {

// A listener outside the program that sees each key before the program acts on it, and may keep it (a
// screen reader's own commands). The loop holds the key, and every input after it, until the gate
// decides; meanwhile it goes on painting, ticking and serving the gate's own connection.
class KeyGate {
 public:
  virtual ~KeyGate() = default;
  // False when nobody listens: the key goes on at once, and `decide` is never called. True when the
  // key is offered: `decide` is called once, from the message loop, with whether a listener kept it,
  // after a short time at the most.
  virtual bool Offer(const BackendEvent& key, std::function<void(bool kept)> decide) = 0;
};

}  // namespace tk
