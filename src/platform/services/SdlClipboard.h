#pragma once
#include "platform/services/ShareService.h"

namespace dd {

// SDL's clipboard (the window system's); without a video driver it takes nothing.
class SdlClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text) override;
};

}  // namespace dd
