#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticRef.h"
#include "platform/ui/TextLabel.h"

// The garage: browse the cars one at a time, buy them with coins, pick the one to drive; it
// also owns the mode, mode-type and environment panels that follow.
class SelectionStoreHandler : public cs::Component {
    CS_COMPONENT(SelectionStoreHandler)
public:
    std::vector<cs::Ref<cs::GameObject>> objectSelected;  // car displays in garage order
    int32_t currentSelected = 0;
    cs::Ref<cs::GameObject> cameraLookingAtPlayer;
    cs::Ref<cs::GameObject> leftButton, rightButton;
    cs::Ref<cs::GameObject> selectPlayer;
    cs::Ref<cs::GameObject> EnvironmentScene, ModeScene, ModeTypeSelection;
    cs::Ref<cs::GameObject> buyPlayer;
    cs::Ref<cs::GameObject> costOfPlayer;
    cs::Ref<cs::GameObject> notEnoughCoins;
    cs::Ref<cs::TextLabel> costOfPlayerText;
    static inline cs::StaticRef<SelectionStoreHandler> ssh;
    int32_t temp = 0;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<SelectionStoreHandler>& ops);

    void leftRightState(bool temp);
    void delayedLeftRightState();
    void checkUnlockedState();
    void buyProduct();
    void selectedPlayer();
    void ModeSelectionScene();
    void BackFormModeSeltion();
    void ModeTypeSelectionScene();
    void BackFromTypeSelection();
    void EnvironmentSelectionScene();
    void BackFromEnvironmentSelection();
    void CheckAllUnlock() { checkUnlockedState(); }

protected:
    void onCreate() override;
    void onStart() override;

private:
    void showCar(bool on);
};
