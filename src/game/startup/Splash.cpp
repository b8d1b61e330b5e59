// Splash progress and the launch scene's removal.
#include "game/startup/Splash.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizedText.h"



// Shows start-up progress as a count and a bar, then removes the launch scene. Procedures push
// values through RefreshProgress until Finish arms Update, which runs the count up to 100 if
// bWaitOpenAd is set and then unloads the scene. ShowError ends the count for good through the
// failed flag.
void Splash::Awake() {
    Instance = this;
    if (auto* fill = imgFill.Get()) fill->SetFillAmount(0.0f);
}

void Splash::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Splash::Load(engine::PropReader& p) {
    p.ComponentRef("tLoading", tLoading);
    p.ComponentRef("imgFill", imgFill);
    p.ComponentRef("tError", tError);
    p.Bool("bWaitOpenAd", bWaitOpenAd);
}

// Only draws: lastProgress stays as it was, so Update can keep counting from it. A value of 29
// fills 0.29 of the bar.
void Splash::Show(int value) {
    shown = value;
    if (auto* t = tLoading.Get()) t->SetText(LocalizedText::Format("Loading", value));
    if (auto* fill = imgFill.Get()) fill->SetFillAmount(float(value) * 0.01f);
}

void Splash::ShowError(const std::string& text) {
    failed = true;
    bWaitUnloadScene = false;
    if (auto* t = tError.Get()) t->SetText(text);
    if (auto* t = tLoading.Get()) t->SetText("");
}

void Splash::StopStartup(const std::string& what, const std::string& why) {
    if (Instance) Instance->ShowError(what + " " + why);
    engine::Runtime::Current().ReportFatal(why);
}

// The stage's base plus the step, so LoadTable with 1 gives 11. The count never goes back: an
// equal or lower value is dropped.
void Splash::RefreshProgress(ProgressState progressState, int progress) {
    if (failed) return;
    const int value = int(progressState) + progress;
    if (lastProgress >= value) return;
    lastProgress = value;
    Show(value);
}

void Splash::Finish() {
    bWaitUnloadScene = true;
    startWaitUnloadSceneTime = float(engine::Runtime::Current().time().RealTime());
}

void Splash::Update() {
    if (!bWaitUnloadScene) return;
    engine::Runtime& rt = engine::Runtime::Current();
    if (bWaitOpenAd) {
        // Adds 20 a second to the last progress: from 29, the count rounds to 100 after about 3.5
        // seconds.
        const float x = (float(rt.time().RealTime()) - startWaitUnloadSceneTime) * 20.0f + float(lastProgress);
        const int n = int(std::nearbyint(x));  // the default rounding mode sends halves to the even neighbour
        Show(n < 100 ? n : 100);
        if (n < 100) return;
    }
    // The launch scene is the application's first scene; it goes only once another is loaded.
    engine::Scene* launch = gameObject()->GetScene();
    // The launch scene counts itself here, hence the test for more than one below.
    int loaded = 0;
    for (size_t i = 0; i < rt.SceneCount(); ++i) {
        engine::Scene* s = rt.SceneAt(i);
        if (s != rt.KeepAliveScene() && s->IsLoaded() && s->RootCount() > 0) ++loaded;
    }
    if (loaded <= 1 || !launch) return;
    auto unload = rt.UnloadSceneAsync(launch);
    // A failed unload leaves the flag set, so the next Update tries again.
    if (!unload->failed) bWaitUnloadScene = false;
}
