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
#include "game/ui/Motion.h"

using engine::Ref;
using engine::Task;
using engine::Tween;

namespace {

// With reduced motion every lift and drop is this much faster and every flight and wait takes this
// share of its time: a move of one nut lands in about a quarter of a second, still plainly going
// from its stick to the other.
constexpr float kQuickSpeed = 4.0f;
constexpr float kQuickTime = 1.0f / 3.0f;

// The host's tuning as the player's setting wants it.
struct Tuning {
    float up[3], down[3];
    int fly[3], wait[4];  // wait[i]: after nut i sets off (none after the first)
    engine::Ease easeUp, easeDown, easeCancel, easeXZ;
    float build = 1.0f;  // share of the build's own times
};

Tuning TuningOf(const BoardSequenceHost& h) {
    Tuning t{{h.upMoveSpeed, h.upMoveSpeed2, h.upMoveSpeed3},
             {h.downMoveSpeed, h.downMoveSpeed2, h.downMoveSpeed3},
             {h.XZMoveTime, h.XZMoveTime2, h.XZMoveTime3},
             {0, h.UpWaitTime2, h.UpWaitTime3, h.UpWaitTime4},
             Motion::Plain(h.easeUpMove), Motion::Plain(h.easeDownMove), Motion::Plain(h.easeCancelPopDown),
             Motion::Plain(h.easeXZMove)};
    if (!Motion::Reduced()) return t;
    for (float& v : t.up) v *= kQuickSpeed;
    for (float& v : t.down) v *= kQuickSpeed;
    for (int& v : t.fly) v = int(std::lround(float(v) * kQuickTime));
    for (int& v : t.wait) v = int(std::lround(float(v) * kQuickTime));
    t.build = kQuickTime;
    return t;
}

// The game clock in milliseconds; each sequence takes its starting `clock` from here and from then
// on only adds planned times to it.
double NowMs() { return engine::Runtime::Current().time().GameTimeMs(); }

// Resumes on the first frame at or after a point of the sequence's own timeline.
engine::WaitAwaiter WaitTo(double dueMs) { return engine::Wait(dueMs - NowMs()); }

// Durations subtract slot and hover heights, which are local to a stick, from this world height,
// so they hold while sticks stand unscaled at world height 0.
float WorldY(NutBev& nut) { return nut.transform().Position().y; }

// Kill(true) brings a running tween to its end value instead of stopping it halfway; one that is
// already over is left alone.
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
    const Tuning tuning = TuningOf(*mgr);
    float speed = tuning.down[std::min(i, 2)];
    float moveTime = 0.0f;
    if (nut && nut->motion == token) {
        // Tasks run before tweens within a frame: the flight has had its time, let it arrive.
        FinishIfRunning(nut->tweener);
        nut->gameObject()->SetParent(target->gameObject(), true);
        float rest = BoardSequences::SlotHeight(nut->currPosY);
        moveTime = (WorldY(*nut) - rest) / speed;
        BoardSequences::Spin(*nut, 720.0f, moveTime + 0.1f, engine::Ease::InSine);
        nut->tweener = Tween::LocalMove(nut->transform(), glm::vec3(0.0f, rest, 0.0f), moveTime)
                           .SetEase(tuning.easeDown)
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

    // Renews the raw pointers from the refs. They are good only until the next co_await, and false
    // means one of the three is gone, on which the sequence ends without further callbacks.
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
            float speed = TuningOf(*p.host).up[std::min(i, 2)];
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
        const Tuning tuning = TuningOf(*host);
        int flyTime = tuning.fly[std::min(i, 2)];
        int waitTime = tuning.wait[std::min(i, 3)];
        glm::vec3 arrive =
            p.target->goTop ? p.target->goTop->transform().Position() : p.target->transform().Position();
        arrive.y += 1.0f;
        if (own) {
            // In flight the nut belongs to no stick; it stays in the board so that clearing it goes too.
            nut->gameObject()->SetParent(host->gameObject(), true);
            nut->tweener = Tween::Move(nut->transform(), arrive, float(flyTime) * 0.001f).SetEase(tuning.easeXZ);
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
        const Tuning tuning = TuningOf(*mgr);
        nut->transform().SetLocalScale(glm::vec3(0.0f));
        Tween::Scale(nut->transform(), 1.0f, 0.15f * tuning.build);
        glm::vec3 top = stick->goTop ? stick->goTop->transform().Position() : stick->transform().Position();
        nut->transform().SetPosition(top + glm::vec3(0.0f, 1.0f, 0.0f));
        BoardSequences::Spin(*nut, 360.0f, 0.3f * tuning.build, engine::Ease::OutQuad);
        clock += std::lround(300 * tuning.build);
        co_await WaitTo(clock);
        mgr = mgrRef.Get();
        nut = nutRef.Get();
        if (!mgr || !nut || !stickRef) co_return;
        float rest = BoardSequences::SlotHeight(int(j));
        float duration = (WorldY(*nut) - rest) / (6.5f / tuning.build);
        Tween::LocalMove(nut->transform(), glm::vec3(0.0f, rest, 0.0f), duration).SetEase(tuning.easeDown);
        BoardSequences::Spin(*nut, 720.0f, duration, engine::Ease::InSine);
        clock += std::lround(130 * tuning.build);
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

// Slot 0 rests at 0.3 and each slot above adds one distanceHop, so slot 2 rests at 0.3 + 2 *
// distanceHop.
float BoardSequences::SlotHeight(int slot) { return 0.3f + float(slot) * StickBev::distanceHop; }

// nearbyint follows the current rounding mode, by default ties to even: 0.0625 s is 62.5 and gives
// 62, 0.1875 s is 187.5 and gives 188.
int BoardSequences::ToMs(double seconds) { return int(std::nearbyint(seconds * 1000.0)); }

// Names must match exactly, case included. On false `out` is untouched, so a caller's default
// survives an unknown name.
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
    // The screwing turn only decorates the motion: with reduced motion the nut keeps facing front.
    if (Motion::Reduced()) degrees = 0.0f;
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
    const Tuning tuning = TuningOf(mgr);
    float duration = std::max(0.0f, (hover - y0) / tuning.up[0]);
    nut->tweener =
        Tween::LocalMove(nut->transform(), glm::vec3(0.0f, hover, 0.0f), duration).SetEase(tuning.easeUp);
    Spin(*nut, -720.0f, duration, engine::Ease::OutQuad).OnComplete([] {});
}

void BoardSequences::DropBack(BoardSequenceHost& mgr, StickBev& stick, int levelHeight) {
    NutBev* nut = stick.TopNut();
    if (!nut) return;
    Claim(*nut);
    SettleOn(*nut, stick);
    float y0 = WorldY(*nut);
    const Tuning tuning = TuningOf(mgr);
    engine::Ease ease = stick.NutCount() >= levelHeight ? tuning.easeCancel : tuning.easeDown;
    float rest = SlotHeight(nut->currPosY);
    float duration = std::max(0.0f, (y0 - rest) / tuning.down[0]);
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
    if (!Motion::Reduced()) nut.PlayDownEffect();
    BoardFeedback::PlaySound("104");
    engine::StartTask(nut.gameObject(), ShakeLater());
}
