#include "platform/services/SdlClipboard.h"

#include <SDL.h>

namespace dd {

bool SdlClipboard::SetText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(text.c_str()) != 0) return false;
  // Read back: a clipboard that silently dropped it must not count as shared.
  char* held = SDL_GetClipboardText();
  bool took = held && text == held;
  SDL_free(held);
  return took;
}

}  // namespace dd
