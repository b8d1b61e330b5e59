// The board manager: taps, moves, win and stuck tests, props, level lifecycle and layout; each
// decided by the board's model and then shown by the sticks, the sequences and the events.
#include "game/puzzle/LevelPlayMgr.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/assets/AssetSystem.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/input/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/services/AnalyticsService.h"
#include "game/config/DTTheme.h"
#include "game/config/LevelDataReader.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/framework/ResLoader.h"
#include "game/framework/ScreenShape.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/BoardFeedback.h"
#include "game/puzzle/BoardAnnouncer.h"
#include "game/puzzle/BoardSequences.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/puzzle/BoardSearch.h"
#include "game/puzzle/LevelFileIndex.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"
#include "game/puzzle/StickLayout.h"
#include "game/ui/KeyBindings.h"
#include "game/ui/UIMgr.h"
#include "levels/LevelStages.h"

namespace {

// For events that carry no values of their own: the pooled object is posted as it comes, while
// events with fields go through their Create functions.
template <class T>
void Post() {
    GpEvtSystem::PostEvent<T>(GpEventMgr::Instance(), EventArgsPool::Get<T>());
}

int32_t CurrLevelId() { return NormalDataHandler::Instance()->CurrNormalLevelId(); }

// A missing key and an unknown name both yield `current`, so a caller can assign the result
// straight back to the setting it passed in; only the unknown name is logged.
engine::Ease ReadEase(engine::PropReader& p, const std::string& key, engine::Ease current) {
    std::string name;
    if (!p.String(key, name)) return current;
    engine::Ease e = current;
    if (BoardSequences::ParseEase(name, e)) return e;
    // A misspelt ease should not cost the whole board: say so and animate with the default.
    engine::Log::Error(p.Where() + "." + key + ": unknown ease \"" + name + "\"; keeping the default");
    return current;
}

// Every address of a list setting, loaded and held for the board's life; a missing one fails the setting.
template <class T>
void LoadAssetList(engine::PropReader& p, const char* key, const char* kind, std::vector<std::shared_ptr<T>>& out,
                   std::vector<engine::AssetHandle>& handles) {
    std::vector<std::string> addresses;
    // Without the key the list keeps what it had, so the clearing comes after this test.
    if (!p.Strings(key, addresses)) return;
    auto& assets = engine::Runtime::Current().Assets();
    out.clear();
    for (const std::string& address : addresses) {
        engine::AssetHandle h = assets.Load<T>(address);
        // The handle is stored before the asset is checked, so OnDestroy gives back a handle whose
        // asset turned out to be missing too.
        handles.push_back(h);
        if (!h.As<T>()) p.Fail(key, std::string("no ") + kind + " at \"" + address + "\"");
        // The list keeps the order of the addresses, and that order has meaning: CreateNut reads a
        // colour's material by position, colour 3 from entry 2.
        out.push_back(h.As<T>());
    }
}

}  // namespace

// Writes all five fields, because the object comes from a pool and must not depend on what an
// earlier use left in it.
LevelPlayMgr::LevelWinEvent* LevelPlayMgr::LevelWinEvent::Create(bool bIsNormalLevel, int32_t normalLevelId,
                                                                 bool bNormalIsHard, bool bFinishLevel, bool bSkip) {
    auto* e = EventArgsPool::Get<LevelWinEvent>();
    e->bIsNormalLevel = bIsNormalLevel;
    e->normalLevelId = normalLevelId;
    e->bNormalIsHard = bNormalIsHard;
    e->bFinishLevel = bFinishLevel;
    e->bSkip = bSkip;
    return e;
}

LevelPlayMgr::LevelDeadEndEvent* LevelPlayMgr::LevelDeadEndEvent::Create(bool bDeadEnd) {
    auto* e = EventArgsPool::Get<LevelDeadEndEvent>();
    e->bDeadEnd = bDeadEnd;
    return e;
}

// The two flags tell three outcomes apart: shown, proven dead end, and neither, when the search
// ended without an answer.
LevelPlayMgr::LevelHintEvent* LevelPlayMgr::LevelHintEvent::Create(bool bShown, bool bDeadEnd) {
    auto* e = EventArgsPool::Get<LevelHintEvent>();
    e->bShown = bShown;
    e->bDeadEnd = bDeadEnd;
    return e;
}

// Constructor and destructor stand in this file because creating and deleting the BoardSearch need
// its full type, which is included here.
LevelPlayMgr::LevelPlayMgr() : boardSearch_(std::make_unique<BoardSearch>()) {}
LevelPlayMgr::~LevelPlayMgr() = default;

void LevelPlayMgr::Awake() {
    Game::Of(runtime()).SetManager(this);
    if (engine::MeshRenderer* bg = rendererBackGround.Get()) {
        // The background draws with a copy of its own, so the texture ApplyBackground sets does
        // not reach other users of the shared material. A renderer without a material gets a blank
        // one.
        matBackGround = bg->SharedMaterial() ? bg->SharedMaterial()->Copy() : std::make_shared<engine::Material>();
        bg->SetSharedMaterial(matBackGround);
    }
    // The engine's vibration needs no set-up on any platform it serves.
}

void LevelPlayMgr::OnDestroy() {
    Game::Of(runtime()).ClearManager(this);
    if (matBackGroundResLoader) matBackGroundResLoader->Dispose();
    // The assets belong to the runtime, so handles can be released only while there is one;
    // otherwise they are just dropped with the list.
    if (engine::Runtime::HasCurrent())
        for (auto& h : colorMatHandles_) engine::Runtime::Current().Assets().Release(h);
    colorMatHandles_.clear();
}

void LevelPlayMgr::Load(engine::PropReader& p) {
    p.ComponentRef("mainCamera", mainCamera);
    p.ComponentRef("rendererBackGround", rendererBackGround);
    std::string address;
    auto& assets = engine::Runtime::Current().Assets();
    // A named template that does not load fails the setting. With no key the pointer stays as it
    // was, and MakeStick reports a null one when a stick is wanted.
    if (p.String("stickPrefab", address)) {
        stickPrefab = assets.LoadTemplate(address);
        if (!stickPrefab) p.Fail("stickPrefab", "no template at \"" + address + "\"");
    }
    if (p.String("nutPrefab", address)) {
        nutPrefab = assets.LoadTemplate(address);
        if (!nutPrefab) p.Fail("nutPrefab", "no template at \"" + address + "\"");
    }
    // All three lists put their handles into colorMatHandles_, so the single loop in OnDestroy
    // releases marks and meshes along with the colours.
    LoadAssetList(p, "listColorMat", "material", listColorMat, colorMatHandles_);
    LoadAssetList(p, "listColourMarkMat", "material", listColourMarkMat, colorMatHandles_);
    LoadAssetList(p, "listColourMarkMesh", "mesh", listColourMarkMesh, colorMatHandles_);
    easeCancelPopDown = ReadEase(p, "easeCancelPopDown", easeCancelPopDown);
    easeDownMove = ReadEase(p, "easeDownMove", easeDownMove);
    easeXZMove = ReadEase(p, "easeXZMove", easeXZMove);
    easeUpMove = ReadEase(p, "easeUpMove", easeUpMove);
    p.Float("upMoveSpeed", upMoveSpeed);
    p.Float("upMoveSpeed2", upMoveSpeed2);
    p.Float("upMoveSpeed3", upMoveSpeed3);
    p.Float("downMoveSpeed", downMoveSpeed);
    p.Float("downMoveSpeed2", downMoveSpeed2);
    p.Float("downMoveSpeed3", downMoveSpeed3);
    p.Int("XZMoveTime", XZMoveTime);
    p.Int("XZMoveTime2", XZMoveTime2);
    p.Int("XZMoveTime3", XZMoveTime3);
    p.Int("UpWaitTime2", UpWaitTime2);
    p.Int("UpWaitTime3", UpWaitTime3);
    p.Int("UpWaitTime4", UpWaitTime4);
}

// ---- helpers ----

bool LevelPlayMgr::EarlyLevel() { return CurrLevelId() <= 4; }

// A stick's place in listStickBev is also its index in board_, and this is how the callbacks get
// from a shown stick to its model. They test for -1 first, which stands for a stick that is no
// longer listed.
int32_t LevelPlayMgr::IndexOfStick(const StickBev* stickBev) const {
    for (size_t i = 0; i < listStickBev.size(); ++i)
        if (listStickBev[i].Get() == stickBev) return int32_t(i);
    return -1;
}

// Takes any index, -1 included, and answers null for one out of range or for a stick that is gone,
// so callers check the pointer rather than the index.
StickBev* LevelPlayMgr::StickAt(int32_t index) const {
    if (index < 0 || size_t(index) >= listStickBev.size()) return nullptr;
    return listStickBev[size_t(index)].Get();
}

// ---- taps ----

void LevelPlayMgr::Update() {
    engine::Runtime& rt = engine::Runtime::Current();
    // A changed window size lays the sticks out again, since the number of rows can depend on it.
    // This comes before the tap, so the ray is cast through the camera as fitted to the new size.
    if (fittedScreen != glm::ivec2(rt.ScreenWidth(), rt.ScreenHeight())) RefreshStickPos();
    HandleTap();
    HandleKeys();
    ShowFocusRing();
    // The search runs before UpdateHint, so an answer found in this frame's slice is shown in the
    // same frame.
    boardSearch_->Tick();
    UpdateHint();
}

void LevelPlayMgr::HandleTap() {
    // bInitViewing is set while a level is being built and again by OnWin, so a finished board
    // takes no taps either.
    if (bInitViewing || bWaitPlay || bPause) return;
    engine::Input& input = engine::Runtime::Current().input();
    if (!input.GetMouseButtonDown()) return;
    // Beside the portrait area lies only background.
    if (!ScreenShape::InPlayArea(input.MousePosition())) return;
    // A press on a screen element belongs to it, not to a stick drawn behind it.
    if (input.PressOnScreenElement()) return;
    engine::Camera* cam = mainCamera.Get();
    if (!cam) {
        engine::Log::Error("LevelPlayMgr: no board camera to cast taps from");
        return;
    }
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(cam->ScreenPointToRay(input.MousePosition()), hit)) {
        // The collider may sit on a child of the stick, so the component is looked for up the
        // hierarchy from the object hit.
        StickBev* stick = hit.collider->gameObject()->GetComponentInParent<StickBev>();
        int32_t i = stick ? IndexOfStick(stick) : -1;
        if (i < 0) return;  // only the board's sticks answer taps
        TapStickAt(i);
        return;
    }
    // A press that hits no collider puts a lifted run back; a press on something that is not a
    // listed stick returned above and leaves the run lifted.
    DropLiftedNut();
}

// Mouse taps and the Press key both end here. currSelectStickIndex holds the state, -1 meaning
// nothing is lifted. With stick 2 lifted, a tap on 2 drops its run, and a tap on 5 moves it or, if
// the model allows no move, drops it; both end with -1.
void LevelPlayMgr::TapStickAt(int32_t i) {
    StickBev* stick = StickAt(i);
    // A stick whose nuts are still moving answers too: the model already holds the move.
    if (!stick || !board_.Touchable(i)) return;
    if (i == currSelectStickIndex) {
        CancelPopStickFirst(stick);
        currSelectStickIndex = -1;
    } else if (currSelectStickIndex == -1) {
        // An empty stick lifts nothing, so it must not become the selected one; the next tap then
        // starts afresh.
        if (PopStickFirst(stick)) currSelectStickIndex = i;
    } else {
        const int32_t selected = currSelectStickIndex;
        StickBev* s = StickAt(selected);
        // Cleared before the outcome is known, since the run leaves its hover whether it moves or
        // drops back.
        currSelectStickIndex = -1;
        if (!s) return;
        // MoveCount only asks. MoveNut then starts the move with a count of 0, which leaves the
        // number of nuts to the model.
        if (board_.MoveCount(selected, i) > 0)
            MoveNut(s, stick, 0);
        else
            CancelPopStickFirst(s);
    }
}

// ---- keys ----

bool LevelPlayMgr::TakesKeys() const {
    // A popup or screen over the board that takes keys (the prop popup, pause) holds them.
    return !bInitViewing && !bWaitPlay && !bPause && !BoardWon() && UIMgr::BoardTakesKeys();
}

void LevelPlayMgr::HandleKeys() {
    engine::Input& input = engine::Runtime::Current().input();
    // Presses left here are not marked as taken, so while a popup holds the keys they stay
    // available to it.
    if (input.KeyPresses().empty() || !TakesKeys() || listStickBev.empty()) return;
    const KeyBindings& keys = KeyBindings::Current();
    // In the order they were pressed: "4, Space, 1, Space" typed within one frame is two taps on two
    // sticks, not a jump to the last digit.
    for (engine::KeyPress& press : input.KeyPresses()) {
        // Another handler has already used this press.
        if (press.taken) continue;
        const int32_t focusBefore = focusStickIndex;
        // Assumed true for the chain below; its last branch sets it back to false and then tries
        // the stick keys.
        bool acted = true;
        const auto is = [&](KeyAction a) { return keys.Is(press, a); };
        if (is(KeyAction::Left)) MoveFocus(-1);
        else if (is(KeyAction::Right)) MoveFocus(1);
        else if (is(KeyAction::Up)) MoveFocusRow(-1);
        else if (is(KeyAction::Down)) MoveFocusRow(1);
        // The screen's Back opens pause; only a lifted run is the board's to answer it.
        else if (is(KeyAction::Back) && currSelectStickIndex != -1) DropLiftedNut();
        // Enter on a playing-screen button that Tab focused is that button's.
        else if (is(KeyAction::Press) && !UIMgr::ButtonHasKeyFocus()) TapStickAt(focusStickIndex);
        else {
            acted = false;
            // Relies on ten consecutive KeyAction values from Stick1 on: k = 0 focuses the first
            // stick, k = 9 the tenth. A key for a stick the board lacks leaves the focus alone,
            // yet still counts as used.
            for (int k = 0; k < 10 && !acted; ++k)
                if (is(KeyAction(int(KeyAction::Stick1) + k))) {
                    FocusStick(k);
                    acted = true;
                }
        }
        // An unused press stays untaken for others, such as Back with no run lifted, which is the
        // screen's.
        if (!acted) continue;
        press.taken = true;
        // Announced only when the focus really moved, so a key at the edge of the board or a tap
        // on the focused stick repeats nothing.
        if (focusStickIndex != focusBefore) BoardAnnouncer::FocusedStick(focusStickIndex);
    }
}

void LevelPlayMgr::MoveFocus(int32_t step) {
    const int32_t n = int32_t(listStickBev.size());
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, hence the added n: with five sticks,
    // a step of -1 from stick 0 gives (-1 + 5) % 5 = 4. The clamp first brings a focus beyond a
    // shorter board back into range.
    focusStickIndex = ((std::clamp(focusStickIndex, 0, n - 1) + step) % n + n) % n;
}

void LevelPlayMgr::MoveFocusRow(int32_t rows) {
    StickBev* from = StickAt(focusStickIndex);
    if (!from || rows == 0) return;
    // Rows are the sticks' depths as laid out now (a wide window may hold fewer); the row behind is
    // the one drawn above.
    std::vector<float> depths;
    // Depths are read from the sticks themselves rather than from a row count, so this follows
    // whichever layout RefreshStickPos chose.
    for (auto& ref : listStickBev)
        if (StickBev* s = ref.Get()) depths.push_back(s->transform().Position().z);
    // Must be sorted before the next step, because std::unique drops only neighbouring repeats.
    // The front row, with the largest z, comes first.
    std::sort(depths.begin(), depths.end(), std::greater<float>());
    // Sticks less than 0.01 apart in depth count as one row, which absorbs rounding in their
    // positions.
    depths.erase(std::unique(depths.begin(), depths.end(), [](float a, float b) { return std::abs(a - b) < 0.01f; }),
                 depths.end());
    const glm::vec3 at = from->transform().Position();
    int32_t row = 0;
    for (size_t r = 0; r < depths.size(); ++r)
        if (std::abs(depths[r] - at.z) < 0.01f) row = int32_t(r);
    // Up is towards the back row (drawn higher), so a step up is a row further along `depths`.
    const int32_t target = row - rows;
    // Rows do not wrap, unlike MoveFocus. With depths 2, 0, -2 and the focus at 2, Up passes -1
    // and targets 0 - (-1) = 1, the row at depth 0; Down would target -1 and changes nothing.
    if (target < 0 || target >= int32_t(depths.size())) return;
    int32_t best = -1;
    float bestDx = 0.0f;
    for (int32_t i = 0; i < int32_t(listStickBev.size()); ++i) {
        StickBev* s = StickAt(i);
        if (!s) continue;
        const glm::vec3 p = s->transform().Position();
        if (std::abs(p.z - depths[size_t(target)]) >= 0.01f) continue;
        const float dx = std::abs(p.x - at.x);
        // The nearest stick across wins, and the small margin lets the lower index keep a tie:
        // from x = 0, sticks at -1 and 1 are equally far and the first in the list is taken.
        if (best < 0 || dx < bestDx - 1e-4f) {
            best = i;
            bestDx = dx;
        }
    }
    if (best >= 0) focusStickIndex = best;
}

void LevelPlayMgr::FocusStick(int32_t index) {
    if (index >= 0 && index < int32_t(listStickBev.size())) focusStickIndex = index;
}

void LevelPlayMgr::ShowFocusRing() {
    // Worked out anew each frame for the whole board, so the ring follows a moved focus and goes
    // away when a popup opens without anyone having to reset it.
    const bool on = engine::Runtime::Current().input().KeysInUse() && TakesKeys();
    for (int32_t i = 0; i < int32_t(listStickBev.size()); ++i)
        if (StickBev* s = StickAt(i)) s->ShowFocus(on && i == focusStickIndex);
}

void LevelPlayMgr::DropLiftedNut() {
    if (currSelectStickIndex == -1) return;
    if (StickBev* s = StickAt(currSelectStickIndex)) CancelPopStickFirst(s);
    currSelectStickIndex = -1;
}

// True from the start of the winning move: MoveNut sets winningTarget_ while the run is still in
// flight, and OnWin sets bWon_ when it has landed. Keys and hints are refused in between.
bool LevelPlayMgr::BoardWon() const { return bWon_ || winningTarget_; }

// The pointer leads into board_, which ClearLevel and InitLevelView replace, so it should be used
// at once and not stored.
const levels::BoardStick* LevelPlayMgr::StateOf(const StickBev* stickBev) const {
    const int32_t i = IndexOfStick(stickBev);
    return i < 0 || i >= board_.StickCount() ? nullptr : &board_.Stick(i);
}

// A check of the rule that the shown sticks and the model hold the same nuts in the same order. It
// changes nothing and logs each stick that differs, in the form "(3 ?5 1)" for a hidden 5 between
// a 3 and a 1.
bool LevelPlayMgr::ViewMatchesBoard() const {
    bool match = listStickBev.size() == size_t(board_.StickCount());
    if (!match)
        engine::Log::Error("LevelPlayMgr: " + std::to_string(listStickBev.size()) +
                           " sticks shown where the board holds " + std::to_string(board_.StickCount()));
    // Colours bottom first, a hidden one marked as the board's own listing marks it.
    auto describe = [](const std::vector<std::pair<int32_t, bool>>& nuts) {
        std::string out;
        for (auto [colour, hidden] : nuts)
            out += (out.empty() ? "" : " ") + std::string(hidden ? "?" : "") + std::to_string(colour);
        return "(" + out + ")";
    };
    // Stops at the shorter of the two lists, since a difference in their lengths was reported
    // above.
    for (int32_t i = 0; i < board_.StickCount() && size_t(i) < listStickBev.size(); ++i) {
        std::vector<std::pair<int32_t, bool>> shown, held;
        if (const StickBev* s = listStickBev[size_t(i)].Get())
            for (const auto& ref : s->listNutBev) {
                const NutBev* n = ref.Get();
                // A nut whose object is gone is listed as colour -1, so it shows up as a
                // difference.
                shown.emplace_back(n ? n->color : -1, n && n->bMasking);
            }
        for (const levels::Nut& nut : board_.Stick(i).nuts) held.emplace_back(nut.color, nut.hidden);
        if (shown == held) continue;
        match = false;
        engine::Log::Error("LevelPlayMgr: stick " + std::to_string(i) + " shows " + describe(shown) +
                           " where the board holds " + describe(held));
    }
    return match;
}

// Leaves the model alone: a lift exists only in the view and in currSelectStickIndex, which the
// caller sets when this returns true.
bool LevelPlayMgr::PopStickFirst(StickBev* stickBev) {
    if (!stickBev || stickBev->NutCount() == 0) return false;
    BoardFeedback::Shake(30);
    BoardSequences::Lift(*this, *stickBev);
    if (EarlyLevel()) RefreshCanPullTip(stickBev);
    Post<LevelPopNutEvent>();
    return true;
}

// Does not clear currSelectStickIndex; each caller does that itself, some before and some after
// this call.
void LevelPlayMgr::CancelPopStickFirst(StickBev* stickBev) {
    if (!stickBev) return;
    BoardFeedback::Shake(20);
    BoardSequences::DropBack(*this, *stickBev, levelHeight);
    if (EarlyLevel()) ClearCanPullTip();
}

// Serves both a player's move, with a moveCount of 0, and an undo, with the recorded count. The
// model moves first, then the nut lists, and the animation starts last, so a tap made while nuts
// are in flight is already judged against the new board.
void LevelPlayMgr::MoveNut(StickBev* s, StickBev* t, int32_t moveCount) {
    const int32_t from = IndexOfStick(s), to = IndexOfStick(t);
    if (from < 0 || to < 0) return;
    // The model says how many nuts a player's move takes; a pair it refuses starts nothing.
    moveCount = board_.StartMove(from, to, moveCount);
    if (moveCount == 0) return;
    if (EarlyLevel()) ClearCanPullTip();
    // The position the search and the hint were about no longer exists. The new one is searched in
    // OnMoveEnded, once the move has landed.
    boardSearch_->OnBoardChanged();
    ClearHint();
    // Read while the source still lists the run; the loop below shortens that list.
    float topPosY = s->HoverHeight();
    for (int32_t k = 0; k < moveCount && !s->listNutBev.empty(); ++k) {
        engine::Ref<NutBev> nut = s->listNutBev.back();
        // The slot is the target's count before the nut joins it: with two nuts already there, a
        // run of two gets slots 2 and 3. The source's top nut goes first and so ends up lowest.
        if (NutBev* n = nut.Get()) n->currPosY = t->NutCount();
        s->listNutBev.pop_back();
        t->listNutBev.push_back(nut);
    }
    // The model has counted the source's new top, uncovering it: the next tap may already lift it.
    s->ShowUncovered();
    // Only notes that this move will win. The win itself waits for the landing, where OnMoveEnded
    // calls CheckWin.
    if (board_.WinsWhenLanded(to)) winningTarget_ = t;
    Post<LevelMoveNutEvent>();
    // Comes last because the sequence expects to find the moved nuts on the target's list already.
    BoardSequences::Move(*this, *s, *t, moveCount, topPosY);
}

void LevelPlayMgr::OnSourceReleased(StickBev* s) {
    // Looked up again because this arrives later than MoveNut; a stick that has left the board is
    // ignored.
    const int32_t i = IndexOfStick(s);
    if (i < 0) return;
    const bool finishChanged = board_.ReleaseSource(i);
    s->ShowUncovered();
    if (finishChanged) s->ShowFinished();
}

void LevelPlayMgr::OnTargetReleased(StickBev* t) {
    const int32_t i = IndexOfStick(t);
    if (i < 0) return;
    // Frees the target and no more: the finish mark, the win test and the new search wait for
    // OnMoveEnded.
    board_.ReleaseTarget(i);
    t->ShowUncovered();
}

void LevelPlayMgr::OnMoveEnded(StickBev* t) {
    const int32_t i = IndexOfStick(t);
    if (i < 0) return;
    // The model must end the move before the checks below, which read the state it leaves.
    if (board_.EndMove(i)) t->ShowFinished();
    CheckCanContinueGame();
    CheckWin();
    // Cleared after CheckWin, so BoardWon passes from winningTarget_ to bWon_ without a moment of
    // being false. The comparison keeps the mark when a different stick's move lands first.
    if (winningTarget_.Get() == t) winningTarget_ = nullptr;
    ViewMatchesBoard();
    // After a win OnWin has set bInitViewing again, so the board is reported as not playable and
    // the search learns that there is nothing to look for.
    boardSearch_->OnBoardSettled(board_, !bInitViewing);
}

void LevelPlayMgr::OnStickBuilt(StickBev* stick, bool bottomHoldsNut) {
    const int32_t i = IndexOfStick(stick);
    if (i < 0) return;
    // Closes the build that CreateStickNuts opened with BeginBuild.
    board_.EndBuild(i);
    stick->ShowUncovered();
    // The first stick reported with a nut in its bottom slot ends the viewing phase; an empty
    // stick does not. Other sticks may still be filling, and bWaitPlay can still hold back input.
    if (bottomHoldsNut) bInitViewing = false;
}

void LevelPlayMgr::CheckWin() {
    if (board_.IsWon()) OnWin(false);
}

bool LevelPlayMgr::CheckCanContinueGame() {
    if (board_.CanContinue()) return true;
    Post<LevelNotContinueEvent>();
    return false;
}

void LevelPlayMgr::RefreshCanPullTip(StickBev* pop) {
    const int32_t popIndex = IndexOfStick(pop);
    if (popIndex < 0) return;
    for (int32_t i = 0; i < int32_t(listStickBev.size()) && i < board_.StickCount(); ++i) {
        StickBev* s = listStickBev[size_t(i)].Get();
        if (!s || s == pop) continue;
        engine::GameObject* show = nullptr;
        // Full is tested before Takes, so a full stick gets its own marker instead of the general
        // refusal: at levelHeight 4, a stick of four nuts shows goFull whatever its colours.
        if (int32_t(board_.Stick(i).nuts.size()) >= levelHeight)
            show = s->goFull.Get();
        else if (!board_.Takes(popIndex, i))
            show = s->goX.Get();
        else
            show = s->goY.Get();
        // One pass turns the chosen marker on and the other two off, so the markers of an earlier
        // lift need no clearing first.
        for (auto* marker : {s->goX.Get(), s->goY.Get(), s->goFull.Get()})
            if (marker) marker->SetActive(marker == show);
    }
}

void LevelPlayMgr::ClearCanPullTip() {
    for (auto& ref : listStickBev) {
        StickBev* s = ref.Get();
        if (!s) continue;
        for (auto* marker : {s->goX.Get(), s->goY.Get(), s->goFull.Get()})
            if (marker) marker->SetActive(false);
    }
}

// ---- props ----

bool LevelPlayMgr::CheckCanCancelMove() const { return !board_.Records().empty(); }

bool LevelPlayMgr::CacelMove() {
    if (bInitViewing || !CheckCanCancelMove()) return false;
    // Popping takes the record off the list, so the next undo reaches the move before it.
    const std::optional<levels::MoveRecord> rec = board_.PopUndo();
    if (!rec) return false;
    // The recorded move is played backwards: two nuts that went from stick 0 to stick 3 go from 3
    // to 0. The count is passed on because an undo must return just those nuts, not the number a
    // player's move would take.
    MoveNut(StickAt(rec->to), StickAt(rec->from), rec->count);
    NormalDataHandler::Instance()->AddPropUndoCount(-1);
    return true;
}

void LevelPlayMgr::AddStick() {
    // Room is tested before anything is created, so a full board costs the player no prop.
    if (bInitViewing || !board_.HasRoomForStick()) return;
    StickBev* stick = MakeStick();
    if (!stick || !AppendStick(stick)) return;
    RefreshStickPos();
    boardSearch_->OnBoardChanged();
    ClearHint();
    // Adding a stick has no landing that would start a search, so the changed board is handed over
    // here directly.
    boardSearch_->OnBoardSettled(board_, !bInitViewing);
    // Charged last, after each way this can fail has returned.
    NormalDataHandler::Instance()->AddPropAddRowCount(-1);
}

bool LevelPlayMgr::RequestHint() {
    // One hint at a time: a request is refused while another is waiting or its arrow still shows.
    // Nothing is charged here; UpdateHint pays when there is a move to show.
    if (bInitViewing || BoardWon() || hintAsked_ || hintShown_) return false;
    hintAsked_ = true;
    boardSearch_->RequestHint();
    UpdateHint();  // an answer the search already has comes at once
    return true;
}

void LevelPlayMgr::UpdateHint() {
    if (hintShown_) {
        // While a hint is shown, the arrow's movement is the only work left; it stays until
        // ClearHint.
        if (StickBev* target = StickAt(hintShown_->to)) target->BobHintArrow(engine::Runtime::Current().time().GameTime());
        return;
    }
    if (!hintAsked_) return;
    using State = BoardSearch::HintState;
    const State state = boardSearch_->Hint();
    if (state == State::Searching) return;
    // Cleared ahead of the outcomes below, so each request is answered once.
    hintAsked_ = false;
    if (state == State::None) return;  // a move came first: the board asked about is gone
    if (state == State::Ready) {
        // Of the possible answers only a found move costs a hint prop; a dead end or a search
        // without a result is merely announced by the event.
        ShowHint(boardSearch_->HintMove());
        NormalDataHandler::Instance()->AddPropHintCount(-1);
    }
    GpEvtSystem::PostEvent(GpEventMgr::Instance(), LevelHintEvent::Create(state == State::Ready, state == State::DeadEnd));
}

void LevelPlayMgr::ShowHint(const levels::Move& move) {
    hintShown_ = move;
    if (StickBev* source = StickAt(move.from)) source->ShowHintSource(true);
    if (StickBev* target = StickAt(move.to)) target->ShowHintTarget(true);
}

// Withdraws a waiting request as well as a shown hint. It has to run while the sticks are still
// listed, which is why ClearLevel calls it first.
void LevelPlayMgr::ClearHint() {
    hintAsked_ = false;
    if (!hintShown_) return;
    if (StickBev* source = StickAt(hintShown_->from)) source->ShowHintSource(false);
    if (StickBev* target = StickAt(hintShown_->to)) target->ShowHintTarget(false);
    hintShown_.reset();
}

StickBev* LevelPlayMgr::MakeStick() {
    if (!stickPrefab) {
        engine::Log::Error("LevelPlayMgr: no stick template");
        return nullptr;
    }
    engine::GameObject* go = engine::Runtime::Current().Instantiate(*stickPrefab, gameObject());
    StickBev* stick = go ? go->GetComponent<StickBev>() : nullptr;
    if (!stick) {
        engine::Log::Error("LevelPlayMgr: the stick template has no StickBev");
        // An instance without the component would stay in the scene with nothing pointing to it.
        if (go) engine::GameObject::Destroy(go);
        return nullptr;
    }
    // Needs the levelHeight of the level being shown, so the level data must be read before sticks
    // are made.
    stick->Init(levelHeight);
    return stick;
}

// Adds the stick to the model and to the list together, which keeps their indices equal. On
// refusal the stick is destroyed here, so the caller must not use it after false.
bool LevelPlayMgr::AppendStick(StickBev* stick) {
    if (!board_.AddStick()) {
        engine::Log::Error("LevelPlayMgr: the board holds " + std::to_string(board_.StickCount()) +
                           " sticks, no room for another");
        engine::GameObject::Destroy(stick->gameObject());
        return false;
    }
    listStickBev.emplace_back(stick);
    return true;
}

NutBev* LevelPlayMgr::PlaceNut(StickBev* stick, int32_t color, int32_t slot) {
    const int32_t i = IndexOfStick(stick);
    if (i < 0) return nullptr;
    // The object is made before the model is touched, so a failed creation leaves no nut in board_
    // that the view lacks.
    NutBev* nut = CreateNut(color, stick->gameObject());
    if (!nut) return nullptr;
    board_.PlaceNut(i, color);
    // The model decides whether the nut is hidden, so the flag is read back from the nut it has
    // just placed.
    nut->Init(color, board_.Stick(i).nuts.back().hidden);
    nut->currPosY = slot;
    stick->listNutBev.emplace_back(nut);
    return nut;
}

NutBev* LevelPlayMgr::CreateNut(int32_t color, engine::GameObject* parent) {
    if (!nutPrefab) {
        engine::Log::Error("LevelPlayMgr: no nut template");
        return nullptr;
    }
    engine::GameObject* go = engine::Runtime::Current().Instantiate(*nutPrefab, parent);
    NutBev* nut = go ? go->GetComponent<NutBev>() : nullptr;
    if (!nut) {
        engine::Log::Error("LevelPlayMgr: the nut template has no NutBev");
        if (go) engine::GameObject::Destroy(go);
        return nullptr;
    }
    go->transform().SetLocalScale(glm::vec3(1.0f));
    // Colours count from 1 and the list from 0. A colour outside the list is logged and the nut
    // keeps the material it came with.
    if (color < 1 || size_t(color) > listColorMat.size())
        engine::Log::Warning("LevelPlayMgr: colour " + std::to_string(color) + " has no colour material");
    else
        nut->mat = listColorMat[size_t(color - 1)];
    nut->color = color;
    return nut;
}

// ---- levels ----

void LevelPlayMgr::Init() {
    RefreshBGSkin();
    // The lists exist from construction; the load below clears whatever board was shown.
    LoadLevel(CurrLevelId(), NormalDataHandler::Instance()->CurrNormalLevelIsHard);
}

void LevelPlayMgr::LoadLevel(int32_t levelId, bool bHard) {
    ClearLevel();
    // OnWin takes a set date to mean that the daily puzzle is being played, so the other loaders
    // clear it.
    dailyDate.reset();
    // A hard stage goes on counting the level its first stage began.
    if (!bHard) levelScore.BeginLevel();
    NormalDataHandler::Instance()->CurrIsNormalLevel = true;
    LoadLevelOfSet(levelId, bHard ? LevelFileIndex::Set::Hard : LevelFileIndex::Set::Normal);
}

void LevelPlayMgr::LoadSpecialLevel(int32_t levelId) {
    ClearLevel();
    dailyDate.reset();
    levelScore.BeginLevel();
    // With the date cleared and this flag false, OnWin advances the special levels' counter.
    NormalDataHandler::Instance()->CurrIsNormalLevel = false;
    LoadLevelOfSet(levelId, LevelFileIndex::Set::Special);
}

// Loads the level's file or, failing that, the next one of its set that can be read. The level
// number stays the player's, while `candidate` is the file in use.
void LevelPlayMgr::LoadLevelOfSet(int32_t levelId, LevelFileIndex::Set set) {
    // The index and the par table ship with the levels and do not change while the game runs.
    if (!levelFileIndex_) levelFileIndex_ = LevelFileIndex::FromAssets(engine::Runtime::Current().Assets());
    if (!parTable_) parTable_ = LevelScore::ReadParTable(engine::Runtime::Current().Assets());
    const LevelFileIndex& index = *levelFileIndex_;
    auto addressOf = [set](int32_t fileId) {
        return set == LevelFileIndex::Set::Hard      ? LevelDataReader::HardLevelAddress(fileId)
               : set == LevelFileIndex::Set::Special ? LevelDataReader::SpecialLevelAddress(fileId)
                                                     : LevelDataReader::NormalLevelAddress(fileId);
    };
    const int32_t fileId = index.FileFor(set, levelId);
    if (fileId != levelId)
        engine::Log::Warning("level " + std::to_string(levelId) + " has no file of its own: playing level file " +
                             std::to_string(fileId) + " of the same set");
    // A file that does not load would leave the board empty for good: the files after it are
    // tried in the order the levels cycle through them, and the level keeps its number.
    const int64_t tries = index.Knows(set) ? index.Last(set) : 1;
    for (int64_t k = 0; k < tries; ++k) {
        // Asking for the following level numbers walks the files with the same wrap-around: in a
        // special set of 3 files, level 5 plays file 2, and if that fails levels 6 and 7 give
        // files 3 and 1.
        const int32_t candidate = k == 0 ? fileId : index.FileFor(set, int32_t(levelId + k));
        if (!ReadLevelFile(addressOf(candidate))) continue;
        if (k > 0)
            engine::Log::Warning("level " + std::to_string(levelId) + " is played from level file " +
                                 std::to_string(candidate) + ", the next one that loads");
        // Both stages of a level are one level to the player: its first dead end is reported once.
        boardSearch_->OnLevelLoaded((set == LevelFileIndex::Set::Special ? "special " : "level ") + std::to_string(levelId));
        // The par belongs to the file actually read, which need not have the level's number.
        levelScore.BeginStage(parTable_->Par(LevelFileIndex::Folder(set), candidate));
        InitLevelView();
        return;
    }
    engine::Log::Error("level " + std::to_string(levelId) + ": no level file of its set loads");
}

bool LevelPlayMgr::ReadLevelFile(const std::string& address) {
    return LevelDataReader::ReadLevel(address, &levelData, &levelHeight);
}

// OnWin has already advanced the saved progress, so the current level and stage are the next ones
// to play.
void LevelPlayMgr::LoadNextNormalLevel() { LoadLevel(CurrLevelId(), NormalDataHandler::Instance()->CurrNormalLevelIsHard); }

void LevelPlayMgr::LoadNextSpecialLevel() { LoadSpecialLevel(NormalDataHandler::Instance()->CurrSpecialLevelId()); }

void LevelPlayMgr::LoadDailyLevel(const levels::DailyDate& date) {
    // The reference stays valid because DailyPuzzle keeps the boards it has made in a std::map for
    // the rest of the run.
    const levels::DailyLevel& daily = DailyPuzzle::Of(date);
    ClearLevel();
    levelScore.BeginLevel();
    NormalDataHandler::Instance()->CurrIsNormalLevel = false;
    dailyDate = date;
    bDailyFirstWin = false;
    // Copied into the same members the file loaders fill, so InitLevelView and a later
    // RefreshLevel need not know where the level came from.
    levelData = daily.level;
    levelHeight = daily.height;
    boardSearch_->OnLevelLoaded("daily " + levels::FormatDailyDate(date));
    levelScore.BeginStage(daily.par);
    InitLevelView();
}

// Takes down the shown board but keeps levelData, levelHeight and dailyDate, from which
// RefreshLevel builds the same level again.
void LevelPlayMgr::ClearLevel() {
    ClearHint();
    // The animations are stopped before the objects they move are destroyed.
    engine::Runtime::Current().Tweens().KillAll();
    for (auto& ref : listStickBev) {
        StickBev* s = ref.Get();
        if (!s) continue;
        // A nut in flight hangs under no stick, yet it is already in its target's list: destroying
        // every listed nut takes the flying ones too.
        for (auto& nut : s->listNutBev)
            if (NutBev* n = nut.Get()) engine::GameObject::Destroy(n->gameObject());
        engine::GameObject::Destroy(s->gameObject());
    }
    listStickBev.clear();
    board_ = levels::LevelBoard();
    currSelectStickIndex = -1;
    focusStickIndex = 0;
    bWon_ = false;
    winningTarget_ = nullptr;
    boardSearch_->OnBoardChanged();
}

void LevelPlayMgr::InitLevelView() {
    bWaitPlay = true;
    bInitViewing = true;
    bool bMask = levelData.typelevel() == ConfigPB::Mask;
    // The model starts without sticks; each AppendStick below adds one to it and one to the list.
    board_ = levels::LevelBoard(levelHeight, {}, bMask);
    for (int k = 0; k < levelData.data_size(); ++k) {
        StickBev* stick = MakeStick();
        if (!stick || !AppendStick(stick)) return;
    }
    // The sticks stand in their final places before any nut is created on them.
    RefreshStickPos();
    for (int32_t k = 0; k < int32_t(listStickBev.size()); ++k) CreateStickNuts(k);
    // The search gets the complete level straight from its data, since board_ fills only as the
    // nuts come in, and so it can use the time the build takes.
    boardSearch_->OnLevelBuilding(levels::LevelBoard::FromLevel(levelData, levelHeight));
}

void LevelPlayMgr::CreateStickNuts(int32_t stickIndex) {
    StickBev* stick = StickAt(stickIndex);
    if (!stick || stickIndex >= levelData.data_size()) return;
    const auto& list = levelData.data(stickIndex).stick();
    board_.BeginBuild(stickIndex);
    // The sequence takes a copy of the colours, so it does not depend on levelData while it runs.
    BoardSequences::BuildStick(*this, *stick, std::vector<int32_t>(list.begin(), list.end()));
}

void LevelPlayMgr::RefreshLevel() {
    // Also refuses a restart after a win, since OnWin leaves bInitViewing set.
    if (bInitViewing) return;
    ClearLevel();
    InitLevelView();
    // InitLevelView set this; a restarted level is played as soon as it is built, with no further
    // wait.
    bWaitPlay = false;
}

void LevelPlayMgr::SkipLevel() {
    if (!bInitViewing && !bWaitPlay) OnWin(true);
}

void LevelPlayMgr::OnWin(bool bSkip) {
    // Closes the board to taps, keys, undo, added sticks, hints and restarts until another level
    // is built.
    bInitViewing = true;
    bWon_ = true;
    levelScore.StageWon(int32_t(nutMoveRecords.size()), bSkip);
    NormalDataHandler* h = NormalDataHandler::Instance();
    int32_t levelId = h->CurrNormalLevelId();
    bool isNormal = h->CurrIsNormalLevel;
    bool isHard = h->CurrNormalLevelIsHard;
    const bool twoStages = levels::HasHardStage(levelId);
    // False in one case: the first stage of a normal level that also has a hard one.
    bool bFinishLevel = !(isNormal && twoStages && !isHard);
    // Sent before the progress changes below, with values read earlier, so listeners hear of the
    // level just won and not the next.
    GpEvtSystem::PostEvent(GpEventMgr::Instance(), LevelWinEvent::Create(isNormal, levelId, isHard, bFinishLevel, bSkip));
    auto sendComplete = [levelId] {
        if (engine::AnalyticsService* a = engine::AnalyticsService::Current())
            a->AddProgressionEvent(engine::ProgressionStatus::Complete, "Level_" + std::to_string(levelId));
    };
    if (isNormal) {
        // If level 12 has a hard stage, winning its first stage only sets the hard flag and the
        // number stays 12; winning the hard stage makes it 13 and clears the flag. A skip advances
        // in the same way.
        if (!twoStages || isHard) {
            sendComplete();
            h->AddCurrNormalLevelId(1);
            if (twoStages) h->CurrNormalLevelIsHard = false;
        } else {
            h->CurrNormalLevelIsHard = true;
        }
    } else if (dailyDate) {
        // Only the first win of a day counts for the streak and pays; a replay is for the score.
        bDailyFirstWin = !bSkip && DailyPuzzle::RecordWin(*dailyDate);
    } else {
        h->AddCurrSpecialLevelId(1);
    }
    BoardFeedback::PlaySound("108");
}

void LevelPlayMgr::RefreshBGSkin() {
    ApplyBackground(NormalDataHandler::Instance()->CurrSelectBackGroundId());
    FitViewToWindow();
}

// Shows a theme without selecting it; RefreshBGSkin brings the selected one back.
void LevelPlayMgr::PreviewBGSkin(int32_t themeId) { ApplyBackground(themeId); }

void LevelPlayMgr::ApplyBackground(int32_t themeId) {
    // The loader holds the background now in use, so it is disposed of before another takes its
    // place.
    if (matBackGroundResLoader) {
        matBackGroundResLoader->Dispose();
        matBackGroundResLoader.reset();
    }
    matBackGroundResLoader = std::make_unique<ResLoader>();
    const ConfigPB::Theme& theme = DTTheme::Instance()->GetThemeByID(themeId);
    std::shared_ptr<engine::Texture> texture = matBackGroundResLoader->LoadAsset<engine::Texture>(theme.bgrespath());
    if (!texture) engine::Log::Warning("LevelPlayMgr: background \"" + theme.bgrespath() + "\" did not load");
    // Set even when the load failed, so the material does not go on using the texture given back
    // above.
    if (matBackGround) matBackGround->SetMainTexture(texture);
}

void LevelPlayMgr::RefreshNutSkin(int32_t skinId) {
    for (auto& ref : listStickBev) {
        StickBev* s = ref.Get();
        if (!s) continue;
        // A nut in flight is already on its target's list, so it changes its skin as well.
        for (auto& nut : s->listNutBev)
            if (NutBev* n = nut.Get()) n->RefreshSkin(skinId);
    }
}

void LevelPlayMgr::RefreshColourMarks() {
    for (auto& ref : listStickBev) {
        StickBev* s = ref.Get();
        if (!s) continue;
        for (auto& nut : s->listNutBev)
            if (NutBev* n = nut.Get()) n->RefreshColourMark();
    }
}

// ---- layout ----

void LevelPlayMgr::RefreshStickPos() {
    int n = int(listStickBev.size());
    const auto place = [&](int rows) {
        std::vector<glm::vec3> places = StickLayout::Positions(n, levelHeight, rows);
        for (int k = 0; k < n; ++k)
            if (StickBev* s = listStickBev[size_t(k)].Get()) s->transform().SetPosition(places[size_t(k)]);
    };
    int rows = StickLayout::RowCount(n);
    // FitSticks needs the camera, so without one the usual row count stands.
    if (ScreenShape::Wide() && mainCamera.Get()) {
        // Beside the portrait column the board has the window's width: fewer, longer rows where
        // they let the board be drawn larger.
        float best = 0.0f;
        for (int r = StickLayout::RowCount(n); r >= 1; --r) {
            // The sticks have to be moved for each trial, because FitSticks measures them where
            // they stand.
            place(r);
            const float size = FitSticks().size;
            // A smaller camera size draws the board larger. A layout with fewer rows must be at
            // least about 0.1% better, below 9.99 against 10, so near ties keep more rows.
            if (best == 0.0f || size < best * 0.999f) {
                best = size;
                rows = r;
            }
        }
    }
    // The trials end with the sticks in a single row, so the chosen layout is applied again.
    place(rows);
    FitViewToWindow();
}

void LevelPlayMgr::FitViewToWindow() {
    engine::Runtime& rt = engine::Runtime::Current();
    // Noted before the camera test; otherwise Update would lay the board out again each frame when
    // there is no camera.
    fittedScreen = glm::ivec2(rt.ScreenWidth(), rt.ScreenHeight());
    engine::Camera* cam = mainCamera.Get();
    if (!cam) return;
    const ViewFit fit = FitSticks();
    cam->SetOrthographicSize(fit.size);
    cam->transform().SetPosition(fit.aim);
    // The background covers the camera's whole view, whatever the window's shape, without stretching.
    engine::MeshRenderer* bg = rendererBackGround.Get();
    if (!bg) return;
    // The original scale is kept once, zero meaning not yet read, and each fit starts from it, so
    // repeated resizing does not multiply up.
    if (backGroundScale == glm::vec3(0.0f)) backGroundScale = bg->transform().localScale;
    const float viewH = 2.0f * cam->orthographicSize, viewW = viewH * cam->Aspect();
    // One factor for both sides keeps the picture's proportions, and it does not go below 1. A 4
    // by 10 background under a 5 by 12 view needs 1.25 and 1.2, so it becomes 5 by 12.5.
    const float k = std::max({1.0f, viewW / backGroundScale.x, viewH / backGroundScale.y});
    bg->transform().SetLocalScale(glm::vec3(backGroundScale.x * k, backGroundScale.y * k, backGroundScale.z));
}

// Works out the camera size and position for the sticks as they stand, without moving the camera;
// both the row trials and FitViewToWindow use it. The camera must exist.
LevelPlayMgr::ViewFit LevelPlayMgr::FitSticks() {
    engine::Runtime& rt = engine::Runtime::Current();
    engine::Camera* cam = mainCamera.Get();
    // The starting position is remembered once, because FitViewToWindow moves the camera and a fit
    // measured from the moved one would drift.
    if (!cameraAimed) {
        cameraAim = cam->transform().Position();
        cameraAimed = true;
    }
    float size = ScreenShape::BoardCameraSize(StickLayout::CameraSize(int(listStickBev.size())));
    // The board's extent across and up the view, in the camera's own axes: every stick's hit box,
    // widened by a nut's radius.
    const glm::mat3 axes = glm::mat3_cast(cam->transform().Rotation());
    // Starts inside out, so the first corner sets both limits. With no hit box at all, lo stays
    // above hi and the fitting below is skipped.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (auto& ref : listStickBev) {
        StickBev* s = ref.Get();
        engine::BoxCollider* box = s ? s->gameObject()->GetComponentInChildren<engine::BoxCollider>() : nullptr;
        if (!box) continue;
        const glm::vec3 half = box->size * box->transform().LossyScale() * 0.5f + glm::vec3(0.55f, 0.6f, 0.55f);
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the signs, giving all eight corners: i = 5 is +x, -y,
            // +z.
            const glm::vec3 corner = box->WorldCenter() + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            // The transpose of a rotation is its inverse, so this turns a world offset into the
            // camera's right, up and depth axes.
            const glm::vec3 local = glm::transpose(axes) * (corner - cameraAim);
            lo = glm::min(lo, glm::vec2(local));
            hi = glm::max(hi, glm::vec2(local));
        }
    }
    glm::vec3 aim = cameraAim;
    if (lo.x <= hi.x && rt.ScreenHeight() > 0) {
        // Zoom out until the board fits between the screens' rows of buttons, then centre it there.
        const engine::UiRect band = ScreenShape::BoardArea();
        const float h = float(rt.ScreenHeight()), w = float(rt.ScreenWidth());
        // The size is half the view's height, so both extents are scaled by h. With h = 1000 and a
        // band of 500 by 800 pixels, a board 6 wide and 8 high needs 3 * 2 = 6 and 4 * 1.25 = 5,
        // so the width decides.
        size = std::max({size, (hi.x - lo.x) * 0.5f * h / band.Size().x, (hi.y - lo.y) * 0.5f * h / band.Size().y});
        const glm::vec2 mid = (lo + hi) * 0.5f;
        const glm::vec2 target = band.Center() - glm::vec2(w, h) * 0.5f;  // pixels from the view's centre
        // 2 * size / h is the world length of one pixel: 0.012 at size 6 and h 1000. A band centre
        // 50 pixels along an axis from the view's centre moves the camera 0.6 the other way.
        const glm::vec2 shift = mid - target * (2.0f * size / h);
        // The shift is turned back into world axes with no depth part, so the camera slides within
        // its own plane.
        aim += axes * glm::vec3(shift, 0.0f);
    }
    return ViewFit{size, aim};
}
