/*
 * Supplies the browser page's backend as the toolkit's native one.
 */
#include "toolkit/backends/NativeBackend.h"
#include "toolkit/backends/web/WebBackend.h"

namespace tk {

std::unique_ptr<Backend> CreateNativeBackend() {
  return std::make_unique<web::WebBackend>();
}

}  // namespace tk
