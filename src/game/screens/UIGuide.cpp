// Guide screen.
#include "game/screens/UIGuide.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/ui/UIMgr.h"
#include "game/ui/Motion.h"

void UIGuide::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ObjectRef("guide1", guide1);
    p.ObjectRef("guide2", guide2);
}

void UIGuide::OnInit() {
    UIBase::OnInit();
    const int32_t levelId = NormalDataHandler::Instance()->CurrNormalLevelId();
    if (levelId == 2)
        PlayGuide2();
    else if (levelId == 1)
        PlayGuide1();
}

void UIGuide::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

// The lessons are owned by the screen, so closing it from outside ends a wait that no event can end.
void UIGuide::PlayGuide1() { engine::StartTask(this, Guide1()); }

void UIGuide::PlayGuide2() { engine::StartTask(this, Guide2()); }

engine::Task UIGuide::Guide1() {
    engine::GameObject* panel = guide1.Get();
    if (!panel) co_return;
    panel->SetActive(true);
    if (auto* pulse = panel->GetComponent<engine::Animator>(); pulse) Motion::Play(*pulse, "Tap");
    // Lifts and moves are counted from the start: a quick player's lift and move can both fall
    // between two looks, and a move heard of only after the lift was seen would be missed.
    engine::Ref<UIGuide> self(this);
    pops = moves = 0;
    GpEvtSystem::Register<LevelPlayMgr::LevelPopNutEvent>(GpEventMgr::Instance(), this, [self](EventArgsBase*) {
        if (UIGuide* me = self.Get()) ++me->pops;
    });
    GpEvtSystem::Register<LevelPlayMgr::LevelMoveNutEvent>(GpEventMgr::Instance(), this, [self](EventArgsBase*) {
        if (UIGuide* me = self.Get()) ++me->moves;
    });
    while (pops == 0 && moves == 0) co_await engine::Wait(kPollMs);

    // From here a further lift ends the lesson as well as the move.
    if ((panel = guide1.Get())) {
        if (engine::GameObject* prompt = panel->Find("GuidePromptText")) prompt->SetActive(false);
        if (auto* rect = panel->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(glm::vec2(150.0f, -172.0f));
    }
    while (moves == 0 && pops < 2) co_await engine::Wait(kPollMs);
    UIMgr::Instance()->CloseUI<UIGuide>(false);
}

engine::Task UIGuide::Guide2() {
    engine::GameObject* panel = guide2.Get();
    if (!panel) co_return;
    panel->SetActive(true);
    for (const char* name : {"NormalHand", "TouchlHand"})
        if (engine::GameObject* hand = panel->Find(name))
            if (auto* img = hand->GetComponent<engine::Image>()) img->SetEnabled(false);
    engine::Ref<UIGuide> self(this);
    bWaitWin = true;
    GpEvtSystem::Register<LevelPlayMgr::LevelWinEvent>(GpEventMgr::Instance(), this, [self](EventArgsBase*) {
        if (UIGuide* me = self.Get()) me->bWaitWin = false;
    });
    while (bWaitWin) co_await engine::Wait(kPollMs);
    UIMgr::Instance()->CloseUI<UIGuide>(false);
}
