#include "platform/input/Clipboard.h"

#include <SDL.h>

namespace dd {

bool Clipboard::SdlReady() const { return useSdl_ && SDL_WasInit(SDL_INIT_VIDEO); }

void Clipboard::SetText(const std::string& text) {
  text_ = text;
  // A desktop that refuses keeps the copy in memory only; nothing the game can mend.
  if (SdlReady()) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::text() const {
  if (!SdlReady()) return text_;
  char* held = SDL_GetClipboardText();
  std::string text = held ? held : "";
  SDL_free(held);
  return text;
}

}  // namespace dd
