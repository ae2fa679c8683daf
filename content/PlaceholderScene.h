#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLabel.h"

namespace cs::content {

// Controller of the stand-in scenes that hold the menu and environment slots until their real
// content is built: it moves between scenes and echoes input so runs can be checked.
class PlaceholderScene : public Component {
    CS_COMPONENT(PlaceholderScene)
public:
    Ref<TextLabel> titleLabel;
    Ref<TextInput> nameInput;
    Ref<GameObject> pausePanel;
    std::vector<std::string> sceneNames;
    int32_t escapePresses = 0;
    float boostSeconds = 0;  // time the N key has been held
    float horizontal = 0, vertical = 0, horizontal2 = 0, vertical2 = 0;
    bool networkReachable = false;
    int32_t countdownValue = 0;

    void fields(FieldVisitor& v) override;
    static void operations(OperationList<PlaceholderScene>& ops);

    void openScene(int index);
    void greet();
    void togglePause();
    Sequence countdown(int from);

protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace cs::content
