#pragma once

#include <memory>
#include <string>

#include "toolkit/forms/Form.h"

namespace tk {

// The message box as a toolkit form: an icon (MB_ICONQUESTION, MB_ICONERROR), the text wrapped to a
// readable width and the buttons, sized to its text and centred on the screen. MB_YESNO gives Yes
// (default, focused) and No; it has no cancel button, so Escape does nothing, and its close box is
// disabled. Otherwise it has one OK button, which Enter, Space, Escape and the close box all press.
// A button press sets the form's ModalResult to IDYES, IDNO or IDOK.
std::unique_ptr<TForm> CreateMessageForm(const std::string& text, const std::string& caption, int flags);

}  // namespace tk
