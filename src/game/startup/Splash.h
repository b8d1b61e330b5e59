// The splash: "Loading {0}/100" and its bar while start-up runs, then the final count and the
// removal of the launch scene.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/framework/Game.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class Splash : public engine::Component {
public:
    enum class ProgressState { Launch = 0, LoadTable = 10, LoadGameScene = 20 };

    // The one of the current runtime's game; null while there is none.
    static Splash* Instance() { return Game::Slot<Splash>(); }

    engine::Ref<engine::Text> tLoading;
    engine::Ref<engine::Image> imgFill;
    int lastProgress = 0;
    bool bWaitUnloadScene = false;
    bool bWaitOpenAd = true;
    float startWaitUnloadSceneTime = 0.0f;

    engine::Ref<engine::Text> tError;

    void RefreshProgress(ProgressState progressState, int progress);
    // Start-up cannot go on: the text takes the place of the count, and the count stops.
    void ShowError(const std::string& text);
    // Start-up stops for good with `why`: shown on the splash (a window stays open on it) and
    // reported to the runtime (a headless run ends with an error).
    static void StopStartup(const std::string& what, const std::string& why);
    bool ShowsError() const { return failed; }
    void Finish();
    void SkipOpenAd() { bWaitOpenAd = false; }
    // The value the text shows now.
    int ShownProgress() const { return shown; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

private:
    void Show(int value);
    int shown = 0;
    bool failed = false;
};
