// What a screen reader says of the game: short lines in the player's language, spoken through
// engine::Platform::Announce (a browser's live region; on the desktop nothing speaks them and the
// newest is kept as Platform::LastAnnouncement()). The board's own lines (moves, finished sticks,
// hints, the win) come from puzzle/BoardAnnouncer; the screens' from UIMgr and the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Announcer {
public:
    // A nut as the player may know it: its colour id (1 to 12), or hidden (a mask level's grey nut).
    struct Nut {
        int32_t color = 0;
        bool hidden = false;
    };

    // Speaks `text`. Lines said in the same frame become one announcement, joined as sentences,
    // so that what one action causes (a screen opening with its button focused) is said once.
    static void Say(const std::string& text);

    // The colour's name paired with its colour mark's ("blue square"); "" for an unknown id.
    static std::string ColourName(int32_t color);
    // A nut as a list says it: its colour, or "hidden".
    static std::string NutName(const Nut& nut);

    // The focused stick, for the keys on the board: "Stick 3 of 7: red dot, red dot, blue square on
    // top, room for 1". `index` counts from 0; `nuts` bottom first; `height` is the level height.
    // An empty stick says "empty", a stick without room "full".
    static std::string StickText(int index, int stickCount, const std::vector<Nut>& nuts, int height);
    static void FocusedStick(int index, int stickCount, const std::vector<Nut>& nuts, int height);

    // The focused button, for the keys on a screen: "PLAY, button", from the label text the button
    // shows (in the player's language already).
    static std::string ButtonText(const std::string& label);
    static void FocusedButton(const std::string& label);

    // A screen opened (UIMgr calls this): its title, when it has one, is said. Screens whose title
    // depends on the game's state (the playing screen's level) give theirs through SetTitleOf.
    static void ScreenOpened(const std::string& uiName);
    static std::string ScreenTitle(const std::string& uiName);
    static void SetTitleOf(const std::string& uiName, std::function<std::string()> title);

    // For the page: the canvas's label, the spoken keys, the sentence joint, and the language's
    // BCP 47 tag ("en", "zh-TW"), by which a reader picks its voice.
    static std::string CanvasLabel();
    static std::string KeysHelp();
    static std::string Joint();
    static std::string LanguageTag();

    static constexpr int kColourCount = 12;
};
