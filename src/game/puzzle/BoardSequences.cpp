// Board animations as tasks on the game clock. Each sequence keeps its own timeline, so a chain of
// waits lands on the first frame after each planned time instead of drifting by a frame per wait.
#include "game/puzzle/BoardSequences.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/puzzle/BoardFeedback.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"

using engine::Ref;
using engine::Task;
using engine::Tween;

namespace {

double NowMs() { return engine::Runtime::Current().time().GameTimeMs(); }

// Resumes on the first frame at or after a point of the sequence's own timeline.
engine::WaitAwaiter WaitTo(double dueMs) { return engine::Wait(dueMs - NowMs()); }

float WorldY(NutBev& nut) { return nut.transform().Position().y; }

void FinishIfRunning(Tween& tween) {
    if (tween.IsActive()) tween.Kill(true);
}

// A new sequence takes the nut over: whatever moved it stops where it is, and the sequence that
// started that motion leaves the nut alone from now on. Returns the sequence's token.
uint32_t Claim(NutBev& nut) {
    if (nut.tweener.IsActive()) nut.tweener.Kill(false);
    return ++nut.motion;
}

// A nut taken from a move under way is put on the stick it now belongs to, where it is.
void SettleOn(NutBev& nut, StickBev& stick) {
    if (nut.gameObject()->Parent() != stick.gameObject()) nut.gameObject()->SetParent(stick.gameObject(), true);
}

Task DropOnto(Ref<BoardSequenceHost> mgrRef, Ref<StickBev> targetRef, Ref<NutBev> nutRef, uint32_t token, int i,
              int flyTime, int waitTime, bool last, float arriveY, double clock) {
    if (flyTime - waitTime > 0) {
        clock += flyTime - waitTime;
        co_await WaitTo(clock);
    }
    BoardSequenceHost* mgr = mgrRef.Get();
    StickBev* target = targetRef.Get();
    NutBev* nut = nutRef.Get();
    if (!mgr || !target) co_return;
    float speed = i == 0 ? mgr->downMoveSpeed : i == 1 ? mgr->downMoveSpeed2 : mgr->downMoveSpeed3;
    float moveTime = 0.0f;
    if (nut && nut->motion == token) {
        // Tasks run before tweens within a frame: the flight has had its time, let it arrive.
        FinishIfRunning(nut->tweener);
        nut->gameObject()->SetParent(target->gameObject(), true);
        float rest = BoardSequences::SlotHeight(nut->currPosY);
        moveTime = (WorldY(*nut) - rest) / speed;
        BoardSequences::Spin(*nut, 720.0f, moveTime + 0.1f, engine::Ease::InSine);
        nut->tweener = Tween::LocalMove(nut->transform(), glm::vec3(0.0f, rest, 0.0f), moveTime)
                           .SetEase(mgr->easeDownMove)
                           .OnComplete([nutRef] {
                               if (NutBev* n = nutRef.Get()) BoardSequences::Landing(*n);
                           });
    } else if (nut) {
        // Taken by a later tap: the move still ends when its drop would have.
        moveTime = (arriveY - BoardSequences::SlotHeight(nut->currPosY)) / speed;
    }
    if (!last) co_return;
    clock += BoardSequences::ToMs(std::max(0.0f, moveTime));
    co_await WaitTo(clock);
    mgr = mgrRef.Get();
    target = targetRef.Get();
    if (!mgr || !target) co_return;
    mgr->OnMoveEnded(target);
}

// The pieces a move works on, looked up again after every wait: any of them may be gone by then.
struct MovePieces {
    Ref<BoardSequenceHost> hostRef;
    Ref<StickBev> sourceRef, targetRef;
    BoardSequenceHost* host = nullptr;
    StickBev* source = nullptr;
    StickBev* target = nullptr;

    bool Fetch() {
        host = hostRef.Get();
        source = sourceRef.Get();
        target = targetRef.Get();
        return host && source && target;
    }
};

// `seen`: each nut's token when the move started. A nut that a later tap has taken since (a lift
// on the target, or a move onward) is left to it; the move's stages keep their times regardless.
Task MoveRun(MovePieces p, std::vector<Ref<NutBev>> nuts, std::vector<uint32_t> seen, float topPosY, double clock) {
    int n = int(nuts.size());
    for (int i = 0; i < n; ++i) {
        NutBev* nut = nuts[size_t(i)].Get();
        if (!p.Fetch()) co_return;
        if (i == 0 && nut) {
            // Normally the nut is hovering already; a lift or drop back still under way ends first.
            while (nut && nut->motion == seen[0] && nut->tweener.IsActive()) {
                clock += 30;
                co_await WaitTo(clock);
                nut = nuts[0].Get();
            }
            if (!p.Fetch()) co_return;
        }
        bool own = nut && nut->motion == seen[size_t(i)];
        uint32_t token = own ? Claim(*nut) : 0;
        if (i >= 1 && own) {
            SettleOn(*nut, *p.source);
            float speed = i == 1 ? p.host->upMoveSpeed2 : p.host->upMoveSpeed3;
            float moveTime = std::max(0.0f, (topPosY - WorldY(*nut)) / speed);
            nut->tweener = Tween::LocalMove(nut->transform(), glm::vec3(0.0f, topPosY, 0.0f), moveTime);
            BoardSequences::Spin(*nut, -720.0f, moveTime, engine::Ease::OutQuad);
            clock += BoardSequences::ToMs(moveTime);
            co_await WaitTo(clock);
            nut = nuts[size_t(i)].Get();
            if (!p.Fetch()) co_return;
            own = nut && nut->motion == token;
            // The rise must not go on writing a local position once the nut has left its stick.
            if (own) FinishIfRunning(nut->tweener);
        }
        BoardSequenceHost* host = p.host;
        int flyTime = i == 0 ? host->XZMoveTime : i == 1 ? host->XZMoveTime2 : host->XZMoveTime3;
        int waitTime = i == 0   ? 0
                       : i == 1 ? host->UpWaitTime2
                       : i == 2 ? host->UpWaitTime3
                                : host->UpWaitTime4;
        glm::vec3 arrive =
            p.target->goTop ? p.target->goTop->transform().Position() : p.target->transform().Position();
        arrive.y += 1.0f;
        if (own) {
            // In flight the nut belongs to no stick; it stays in the board so that clearing it goes too.
            nut->gameObject()->SetParent(host->gameObject(), true);
            nut->tweener = Tween::Move(nut->transform(), arrive, float(flyTime) * 0.001f).SetEase(host->easeXZMove);
        }
        if (waitTime > 0) {
            clock += waitTime;
            co_await WaitTo(clock);
            if (!p.Fetch()) co_return;
        }
        bool last = i == n - 1;
        if (last) p.host->OnSourceReleased(p.source);
        engine::StartTask(p.host, DropOnto(p.hostRef, p.targetRef, nuts[size_t(i)], own ? token : 0, i, flyTime,
                                           waitTime, last, arrive.y, clock));
    }
    if (p.Fetch()) p.host->OnTargetReleased(p.target);
}

Task BuildNuts(Ref<BoardSequenceHost> mgrRef, Ref<StickBev> stickRef, std::vector<int32_t> colours, double clock) {
    for (size_t j = 0; j < colours.size(); ++j) {
        int32_t c = colours[j];
        if (c == 0) continue;
        BoardSequenceHost* mgr = mgrRef.Get();
        StickBev* stick = stickRef.Get();
        if (!mgr || !stick) co_return;
        NutBev* nut = mgr->PlaceNut(stick, c, int32_t(j));
        if (!nut) co_return;
        Ref<NutBev> nutRef(nut);
        nut->transform().SetLocalScale(glm::vec3(0.0f));
        Tween::Scale(nut->transform(), 1.0f, 0.15f);
        glm::vec3 top = stick->goTop ? stick->goTop->transform().Position() : stick->transform().Position();
        nut->transform().SetPosition(top + glm::vec3(0.0f, 1.0f, 0.0f));
        BoardSequences::Spin(*nut, 360.0f, 0.3f, engine::Ease::OutQuad);
        clock += 300;
        co_await WaitTo(clock);
        mgr = mgrRef.Get();
        nut = nutRef.Get();
        if (!mgr || !nut || !stickRef) co_return;
        float rest = BoardSequences::SlotHeight(int(j));
        float duration = (WorldY(*nut) - rest) / 6.5f;
        Tween::LocalMove(nut->transform(), glm::vec3(0.0f, rest, 0.0f), duration).SetEase(mgr->easeDownMove);
        BoardSequences::Spin(*nut, 720.0f, duration, engine::Ease::InSine);
        clock += 130;
        co_await WaitTo(clock);
    }
    BoardSequenceHost* mgr = mgrRef.Get();
    StickBev* stick = stickRef.Get();
    if (!mgr || !stick) co_return;
    mgr->OnStickBuilt(stick, !colours.empty() && colours[0] != 0);
}

Task ShakeLater() {
    co_await engine::Wait(150);
    BoardFeedback::Shake(30);
}

}  // namespace

float BoardSequences::SlotHeight(int slot) { return 0.3f + float(slot) * StickBev::distanceHop; }

int BoardSequences::ToMs(double seconds) { return int(std::nearbyint(seconds * 1000.0)); }

bool BoardSequences::ParseEase(const std::string& name, engine::Ease& out) {
    using engine::Ease;
    static const std::map<std::string, Ease> table = {
        {"Linear", Ease::Linear},         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
        {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
        {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
        {"InOutCirc", Ease::InOutCirc},   {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
        {"InOutElastic", Ease::InOutElastic}, {"InBack", Ease::InBack},     {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},     {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce},
    };
    auto it = table.find(name);
    if (it == table.end()) return false;
    out = it->second;
    return true;
}

engine::Tween BoardSequences::Spin(NutBev& nut, float degrees, float seconds, engine::Ease ease) {
    engine::Transform* tf = &nut.transform();
    tf->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto angle = std::make_shared<float>(0.0f);
    // The tween dies with the nut's object, so the transform it writes is never a dangling one.
    return Tween::Float(
               nut.gameObject(), [angle] { return *angle; },
               [angle, tf](float v) {
                   *angle = v;
                   tf->SetLocalRotation(engine::Transform::EulerToQuat(glm::vec3(0.0f, v, 0.0f)));
               },
               degrees, seconds)
        .SetEase(ease);
}

void BoardSequences::Lift(BoardSequenceHost& mgr, StickBev& stick) {
    NutBev* nut = stick.TopNut();
    if (!nut) return;
    float hover = stick.HoverHeight();
    // Still flying here from a move: its flight ends at the hover point, so it just stays up there.
    if (nut->gameObject()->Parent() == mgr.gameObject() && nut->tweener.IsActive()) {
        ++nut->motion;
        return;
    }
    Claim(*nut);
    SettleOn(*nut, stick);
    float y0 = WorldY(*nut);
    float duration = std::max(0.0f, (hover - y0) / mgr.upMoveSpeed);
    nut->tweener =
        Tween::LocalMove(nut->transform(), glm::vec3(0.0f, hover, 0.0f), duration).SetEase(mgr.easeUpMove);
    Spin(*nut, -720.0f, duration, engine::Ease::OutQuad).OnComplete([] {});
}

void BoardSequences::DropBack(BoardSequenceHost& mgr, StickBev& stick, int levelHeight) {
    NutBev* nut = stick.TopNut();
    if (!nut) return;
    Claim(*nut);
    SettleOn(*nut, stick);
    float y0 = WorldY(*nut);
    engine::Ease ease = stick.NutCount() >= levelHeight ? mgr.easeCancelPopDown : mgr.easeDownMove;
    float rest = SlotHeight(nut->currPosY);
    float duration = std::max(0.0f, (y0 - rest) / mgr.downMoveSpeed);
    Ref<NutBev> nutRef(nut);
    nut->tweener = Tween::LocalMove(nut->transform(), glm::vec3(0.0f, rest, 0.0f), duration)
                       .SetEase(ease)
                       .OnComplete([nutRef] {
                           if (NutBev* n = nutRef.Get()) Landing(*n);
                       });
    Spin(*nut, 720.0f, duration, engine::Ease::InSine);
}

void BoardSequences::Move(BoardSequenceHost& mgr, StickBev& source, StickBev& target, int count, float topPosY) {
    std::vector<Ref<NutBev>> nuts;
    std::vector<uint32_t> seen;
    int first = target.NutCount() - count;
    for (int k = 0; k < count; ++k)
        if (first + k >= 0) {
            NutBev* nut = target.listNutBev[size_t(first + k)].Get();
            nuts.push_back(nut);
            seen.push_back(nut ? nut->motion : 0);
        }
    engine::StartTask(&mgr, MoveRun(MovePieces{&mgr, &source, &target}, std::move(nuts), std::move(seen), topPosY,
                                    NowMs()));
}

void BoardSequences::BuildStick(BoardSequenceHost& mgr, StickBev& stick, std::vector<int32_t> colours) {
    engine::StartTask(&mgr, BuildNuts(&mgr, &stick, std::move(colours), NowMs()));
}

void BoardSequences::Landing(NutBev& nut) {
    nut.PlayDownEffect();
    BoardFeedback::PlaySound("104");
    engine::StartTask(nut.gameObject(), ShakeLater());
}
