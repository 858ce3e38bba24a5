#pragma once

#include <map>
#include <string>
#include <vector>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/PlatformAccessibility.h"

namespace tk::web {
class WebBackend;
}

namespace tk::a11y {

// The accessible model mirrored into hidden elements of the page, with ARIA roles, names, states and
// the keyboard focus, so that the browser's screen readers read the windows as a desktop's read the
// program. Brought up to date whenever the loop has nothing left to do; a screen reader's click on an
// element presses the button or chooses the item.
class AriaMirror : public PlatformAccessibility {
 public:
  AriaMirror(TApplication& application, web::WebBackend* backend);
  ~AriaMirror() override;

  // The tree as the page's mirror takes it (JSON), numbering new objects.
  std::string Describe();

 private:
  void Update();
  // A screen reader's click: presses the button, or chooses the item.
  void Act(int id);
  void Walk(const Accessible& object, int parent, std::string& out, std::map<Accessible, int>& seen);

  TApplication& application_;
  web::WebBackend* backend_;
  std::map<Accessible, int> ids_;
  int nextId_ = 1;
  std::string published_;
  std::vector<int> requested_;  // the elements clicked since the last update
};

}  // namespace tk::a11y
