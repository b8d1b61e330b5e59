// The daily puzzle's date, board cache, streak and share text.
#include "game/puzzle/DailyPuzzle.h"

#include <map>

#include "engine/platform/Log.h"
#include "game/playerdata/DailyStreak.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/ui/LocalizedText.h"

namespace {

// The override behind Today() and SetToday(); while it is empty, the real date is used.
std::optional<levels::DailyDate>& FixedToday() {
    static std::optional<levels::DailyDate> date;
    return date;
}

Msg::DailyRecord* Record() {
    PlayerLocalDataMgr* store = PlayerLocalDataMgr::Instance();
    return store ? store->playerData.mutable_daily() : nullptr;
}

// One symbol per nut colour, each its own, all drawn as emoji of one size: the square of the
// colour where the emoji squares have one (red, blue, green, yellow, purple, orange, brown, white,
// black for the dark grey), and for cyan, pink and lime, which have none, the shape of that
// colour's mark (ring, heart, wedge).
constexpr const char* kSquares[12] = {
    "\U0001F7E5", "\U0001F7E6", "\U0001F7E9", "\U0001F7E8", "\U0001F7EA", "\U0001F7E7",
    "\u2B55",     "\U0001F497", "\U0001F7EB", "\u2B1C",     "\u2B1B",     "\U0001F53B",
};
// An empty stick: a square as large as the others, with nothing in it.
constexpr const char* kEmptySquare = "\U0001F533";

}  // namespace

levels::DailyDate DailyPuzzle::Today() { return FixedToday() ? *FixedToday() : levels::DailyDateNow(); }

void DailyPuzzle::SetToday(std::optional<levels::DailyDate> date) { FixedToday() = date; }

// Boards are keyed by day number. A std::map keeps its elements in place as others are added, so
// the returned reference outlasts later calls for other days.
const levels::DailyLevel& DailyPuzzle::Of(const levels::DailyDate& date) {
    static std::map<int32_t, levels::DailyLevel> made;
    const int32_t day = levels::DailyDayNumber(date);
    auto it = made.find(day);
    if (it == made.end()) {
        it = made.emplace(day, levels::MakeDailyLevel(date)).first;
        engine::Log::Info("daily " + levels::FormatDailyDate(date) + ": " + levels::DailyLevelLine(it->second) +
                          " par " + std::to_string(it->second.par));
    }
    return it->second;
}

int32_t DailyPuzzle::Streak() {
    const Msg::DailyRecord* r = Record();
    return r ? DailyStreak::Current(*r, levels::DailyDayNumber(Today())) : 0;
}

bool DailyPuzzle::WonToday() {
    const Msg::DailyRecord* r = Record();
    return r && DailyStreak::WonOn(*r, levels::DailyDayNumber(Today()));
}

bool DailyPuzzle::RecordWin(const levels::DailyDate& date) {
    Msg::DailyRecord* r = Record();
    if (!r || !DailyStreak::RecordWin(*r, levels::DailyDayNumber(date))) return false;
    if (NormalDataHandler* h = NormalDataHandler::Instance()) {
        h->SetBDirty(true);
        h->SetBNowSave(true);
    }
    return true;
}

std::string DailyPuzzle::ResultLine(const levels::DailyDate& date, int32_t moves, int32_t par) {
    return LocalizedText::Format("DailyResult", levels::FormatDailyDate(date), moves, par);
}

std::string DailyPuzzle::Squares(const levels::LevelBoard& board) {
    std::string out;
    for (int i = 0; i < board.StickCount(); ++i) {
        // A stick is judged by its top nut, and 0 stands for none. Colours run from 1, so colour 3
        // takes kSquares[2], the green square; anything outside 1 to 12 falls back to the empty
        // one.
        const int32_t c = board.Stick(i).nuts.empty() ? 0 : board.Stick(i).nuts.back().color;
        out += c >= 1 && c <= 12 ? kSquares[c - 1] : kEmptySquare;
    }
    return out;
}

// Makes the level directly instead of through Of, so the board is not cached and Of's log line is
// not written.
int DailyPuzzle::Print(std::FILE* out) {
    const levels::DailyLevel daily = levels::MakeDailyLevel(Today());
    std::fprintf(out, "%s\npar %d\n", levels::DailyLevelLine(daily).c_str(), daily.par);
    return 0;
}
