#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace cs {

// Lets scene data bind leaving the game to a button.
class AppExit : public Component {
    CS_COMPONENT(AppExit)
public:
    void Exit() { engine().requestExit(); }
    static void operations(OperationList<AppExit>& ops) { ops.op("Exit", &AppExit::Exit); }
};

}  // namespace cs
