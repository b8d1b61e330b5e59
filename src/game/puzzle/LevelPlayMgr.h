// The board manager: the sticks of the level being played over the one model of its rules, the
// taps, undo and extra stick, loading and winning levels, and the layout of the board.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TemplateAsset.h"
#include "engine/tween/Ease.h"
#include "game/framework/EventArgsBase.h"
#include "game/framework/Game.h"
#include "game/puzzle/BoardSequenceHost.h"
#include "game/puzzle/LevelFileIndex.h"
#include "game/puzzle/LevelScore.h"
#include "game/puzzle/NutMoveRecord.h"
#include "game/puzzle/NutMoveRecords.h"
#include "levels/LevelBoard.h"
#include "levels/LevelDataTable.pb.h"
#include "levels/LevelDaily.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class MeshRenderer;
}
class BoardSearch;
class ResLoader;
class StickBev;
class NutBev;

// The motion settings (speeds, times, eases) are the sequence host's, which the board is.
class LevelPlayMgr : public BoardSequenceHost {
public:
    class LevelPopNutEvent : public EventArgsBase {
    public:
        void Clear() override {}
    };
    class LevelMoveNutEvent : public EventArgsBase {
    public:
        void Clear() override {}
    };
    class LevelNotContinueEvent : public EventArgsBase {
    public:
        void Clear() override {}
    };
    // The dead-end search proved that the board can no longer be won (true), or that notice no
    // longer holds because the board changed (false).
    class LevelDeadEndEvent : public EventArgsBase {
    public:
        bool bDeadEnd = false;
        static LevelDeadEndEvent* Create(bool bDeadEnd);
        void Clear() override {}
    };
    // What a hint asked for came to: shown on the board (and spent), the board proven lost, or
    // neither (no fewest-move win proven within the search's budget); nothing is spent but a hint shown.
    class LevelHintEvent : public EventArgsBase {
    public:
        bool bShown = false;
        bool bDeadEnd = false;
        static LevelHintEvent* Create(bool bShown, bool bDeadEnd);
        void Clear() override {}
    };
    class LevelWinEvent : public EventArgsBase {
    public:
        bool bIsNormalLevel = false;
        int32_t normalLevelId = 0;
        bool bNormalIsHard = false;
        bool bFinishLevel = false;
        bool bSkip = false;
        static LevelWinEvent* Create(bool bIsNormalLevel, int32_t normalLevelId, bool bNormalIsHard, bool bFinishLevel,
                                     bool bSkip);
        void Clear() override {}
    };

    // The one of the current runtime's game; null while there is none.
    static LevelPlayMgr* Instance() { return Game::Slot<LevelPlayMgr>(); }

    bool bWaitPlay = true;
    static constexpr int32_t maxStickCount = levels::kMaxBoardSticks;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::MeshRenderer> rendererBackGround;
    std::shared_ptr<const engine::TemplateAsset> stickPrefab;
    std::shared_ptr<const engine::TemplateAsset> nutPrefab;
    std::vector<std::shared_ptr<engine::Material>> listColorMat;  // colour k is entry k - 1
    // Colour marks: the symbol material of colour k is entry k - 1, the quads of skin k entry k - 1.
    std::vector<std::shared_ptr<engine::Material>> listColourMarkMat;
    std::vector<std::shared_ptr<engine::Mesh>> listColourMarkMesh;
    std::shared_ptr<engine::Material> matBackGround;  // private: theme changes never touch the shared one
    std::unique_ptr<ResLoader> matBackGroundResLoader;
    ConfigPB::LevelData levelData;
    int32_t levelHeight = 0;
    std::vector<engine::Ref<StickBev>> listStickBev;
    NutMoveRecords nutMoveRecords{*this};  // the model's undo stack, with the sticks it names
    int32_t currSelectStickIndex = -1;
    bool bInitViewing = false;
    bool bPause = false;
    // The level in play over its stages: the moves kept on the board when each was won, and par.
    LevelScore levelScore;
    // The day's puzzle: its date while it is the board in play, and whether its win was the first
    // of that day (which pays) rather than a replay.
    std::optional<levels::DailyDate> dailyDate;
    bool bDailyFirstWin = false;

    LevelPlayMgr();
    ~LevelPlayMgr() override;

    // Rules.
    bool PopStickFirst(StickBev* stickBev);
    void CancelPopStickFirst(StickBev* stickBev);
    void MoveNut(StickBev* startStickBev, StickBev* endStickBev, int32_t moveCount);
    bool CheckCanContinueGame();
    void CheckWin();
    void RefreshCanPullTip(StickBev* popStickBev);
    void ClearCanPullTip();

    // Drops a lifted nut back into its slot, as a tap on empty space would; screens call it before
    // any action of theirs that changes or holds the board.
    void DropLiftedNut();
    // What a tap on stick `index` does: lift its top run, move the lifted run onto it, or drop it back.
    void TapStickAt(int32_t index);

    // Keys. The stick the keys act on, in the level file's order; every new board starts on 0.
    int32_t focusStickIndex = 0;
    // Whether the board answers keys this frame: as for taps, and never once the board is won.
    bool TakesKeys() const;
    // The focus moved by a step along the sticks (wrapping), to the nearest stick in x of the row
    // above (-1) or below (+1), or onto a stick by index; a stick that is not there changes nothing.
    void MoveFocus(int32_t step);
    void MoveFocusRow(int32_t rows);
    void FocusStick(int32_t index);
    // True from the start of the move that wins the board until the board is cleared: the nut lists
    // already read as won while the last nuts are still flying.
    bool BoardWon() const;

    // The board's logical state: every rule decides on it, and the sticks and nuts show it.
    const levels::LevelBoard& Board() const { return board_; }
    // The model's state of a stick of the board; null for a stick that is not on it.
    const levels::BoardStick* StateOf(const StickBev* stickBev) const;
    // Whether every stick shows the nuts that the model holds on it (count, colours, hidden state);
    // each stick that does not is logged as an error.
    bool ViewMatchesBoard() const;

    // Props.
    bool CheckCanCancelMove() const;
    bool CacelMove();
    void AddStick();
    // The hint: the board's search looks for the first move of a fewest-move win; once found, the
    // source stick glows and an arrow points at the target until the next move, and one hint is
    // spent. Refused while the board is built or won, and while a hint is asked for or shown.
    bool RequestHint();
    // The move on show (from, to), if a hint stands on the board.
    std::optional<levels::Move> HintShown() const { return hintShown_; }

    // Levels.
    void Init();
    void LoadLevel(int32_t levelId, bool bHard);
    void LoadSpecialLevel(int32_t levelId);
    void LoadNextNormalLevel();
    void LoadNextSpecialLevel();
    // The daily board of `date` in place of the current level; its win changes no level number.
    void LoadDailyLevel(const levels::DailyDate& date);
    void ClearLevel();
    void InitLevelView();
    void RefreshLevel();
    void SkipLevel();
    void OnWin(bool bSkip);
    void RefreshBGSkin();
    void PreviewBGSkin(int32_t themeId);
    void RefreshNutSkin(int32_t skinId);
    // Every nut shows or hides its colour mark as the setting now says.
    void RefreshColourMarks();

    // Layout.
    void RefreshStickPos();
    // The camera and the background fitted to the window as it is now (after a resize, too).
    void FitViewToWindow();

    // The board's one search for a fewest-move win, a slice a frame after each move lands: it tells
    // a dead end and answers the hint.
    BoardSearch& Search() { return *boardSearch_; }

    // The hook points of a move's sequence and of a stick's build.
    void OnSourceReleased(StickBev* startStickBev) override;
    void OnTargetReleased(StickBev* endStickBev) override;
    void OnMoveEnded(StickBev* endStickBev) override;
    void OnStickBuilt(StickBev* stickBev, bool bottomHoldsNut) override;

    void CreateStickNuts(int32_t stickIndex);
    NutBev* PlaceNut(StickBev* stickBev, int32_t color, int32_t slot) override;
    NutBev* CreateNut(int32_t color, engine::GameObject* parent);
    int32_t IndexOfStick(const StickBev* stickBev) const;
    StickBev* StickAt(int32_t index) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

private:
    void HandleTap();
    void HandleKeys();
    // The ring shows on the focused stick while the player uses keys and the board answers them.
    void ShowFocusRing();
    void UpdateHint();
    void ShowHint(const levels::Move& move);
    void ClearHint();
    bool hintAsked_ = false;
    std::optional<levels::Move> hintShown_;
    glm::ivec2 fittedScreen{0, 0};
    glm::vec3 backGroundScale{0.0f};  // the template's, for a 9:16 window
    glm::vec3 cameraAim{0.0f};        // the template's camera position, which each fit starts from
    bool cameraAimed = false;
    // The zoom and aim that fit the sticks where they stand now into the window's board area.
    struct ViewFit {
        float size;
        glm::vec3 aim;
    };
    ViewFit FitSticks();
    StickBev* MakeStick();
    // The stick joins the board's model and then the list; false (the stick destroyed) when the
    // model has no room for it.
    bool AppendStick(StickBev* stickBev);
    bool ReadLevelFile(const std::string& address);
    void LoadLevelOfSet(int32_t levelId, LevelFileIndex::Set set);
    void ApplyBackground(int32_t themeId);

    std::vector<engine::AssetHandle> colorMatHandles_;
    std::optional<LevelFileIndex> levelFileIndex_;
    bool bWon_ = false;                       // won or skipped; until the board is cleared
    engine::Ref<StickBev> winningTarget_;     // the stick the winning move is landing on
    levels::LevelBoard board_;
    std::unique_ptr<BoardSearch> boardSearch_;
    std::optional<levels::LevelParTable> parTable_;
    static bool EarlyLevel();
};
