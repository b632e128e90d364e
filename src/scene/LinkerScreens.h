#pragma once
#include <functional>

#include "platform/engine/Ref.h"
#include "services/AccountLinker.h"

namespace dd {

class UIMessageDialog;
class UIProcessingScreen;

// What a log-in shows around whichever screen holds the linking: the working screen
// while it runs, the "LogInFailedDialog" message when it fails (closed by its button),
// then `linked` with the account kind or `unlinked`.
AccountLinker::Screen LinkerScreens(Ref<UIProcessingScreen> processing, Ref<UIMessageDialog> message,
                                    std::function<void(int kind)> linked, std::function<void()> unlinked);

}  // namespace dd
