// A nut: skins, hiding in mask levels and the fade when it is uncovered, landing effect.
#include "game/puzzle/NutBev.h"

#include <algorithm>

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/LevelPlayMgr.h"

// Shows one nut of the board. Init stores the colour and hidden state, and RefreshSkin then turns
// on one model, hands it the material and paints that grey if the nut is hidden. ClearMask starts
// a timed fade back to the colours saved at the first hiding. The fade writes to `mat` and not to
// a renderer, so a skin change halfway through carries on with the new model.
void NutBev::Load(engine::PropReader& p) {
    p.ObjectRef("modelRoot", modelRoot);
    p.ComponentRef("ps", ps);
    p.ComponentRef("colourMark", colourMark);
}

// Both fields are set before RefreshSkin, which reads them for the grey look and the colour mark.
void NutBev::Init(int32_t c, bool bMask) {
    color = c;
    bMasking = bMask;
    RefreshSkin(NormalDataHandler::Instance()->CurrSelectNutId());
}

engine::GameObject* NutBev::ShownSkin() const {
    engine::GameObject* root = modelRoot.Get();
    if (!root) return nullptr;
    for (size_t k = 0; k < root->ChildCount(); ++k)
        if (root->Child(k)->ActiveSelf()) return root->Child(k);
    return nullptr;
}

engine::MeshRenderer* NutBev::ShownRenderer() const {
    engine::GameObject* skin = ShownSkin();
    return skin ? skin->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
}

void NutBev::RefreshSkin(int32_t skinId) {
    // Stored ahead of the mark refresh, which picks its mesh by this id.
    skinId_ = skinId;
    RefreshColourMark();
    engine::GameObject* root = modelRoot.Get();
    if (!root) return;
    for (size_t k = 0; k < root->ChildCount(); ++k) root->Child(k)->SetActive(false);
    // Ids count from 1, so skin 6 is child 5. An id below 1 gives null here, as id 0 minus 1 would
    // wrap to a huge index.
    auto modelOf = [root](int32_t id) { return id >= 1 ? root->Child(size_t(id - 1)) : nullptr; };
    engine::GameObject* skin = modelOf(skinId);
    if (!skin) {
        // A skin the models do not know (a newer table, a damaged record) would leave the nut invisible.
        engine::Log::Warning("NutBev: no model for skin " + std::to_string(skinId) + "; showing the default skin " +
                             std::to_string(kDefaultSkinId));
        skin = modelOf(kDefaultSkinId);
        if (!skin) return;
    }
    skin->SetActive(true);
    engine::MeshRenderer* renderer = skin->GetComponentInChildren<engine::MeshRenderer>(true);
    if (!renderer) return;
    renderer->SetSharedMaterial(mat);
    if (!bMasking || !mat) return;
    // Only the first hiding sees the nut's own colours; after that `mat` is already the grey copy,
    // and saving again would make the later fade end on grey.
    if (!bOwnColorsSaved_) {
        // The material is shared by the nuts of this colour, so painting it grey without a copy
        // would grey them all.
        mat = mat->Copy();
        renderer->SetSharedMaterial(mat);
        mainColor = mat->color;
        emissionColor = mat->Emission();
        bOwnColorsSaved_ = true;
    }
    mat->SetColor(kMaskGrey);
    mat->SetColor(engine::Material::kEmission, glm::vec4(0.0f));
}

void NutBev::ClearMask() {
    if (!bMasking) return;
    // Cleared first because the mark stays hidden while this is set. It also makes a second call
    // return early, so one uncovering starts one fade.
    bMasking = false;
    RefreshColourMark();
    engine::StartTask(gameObject(), IeClearMask());
}

engine::Task NutBev::IeClearMask() {
    auto& time = engine::Runtime::Current().time();
    double start = time.GameTime();
    const double fade = kMaskFadeSeconds;
    co_await engine::NextFrame();
    for (;;) {
        double elapsed = time.GameTime() - start;
        if (!mat) co_return;
        if (elapsed > fade) {
            mat->SetColor(mainColor);
            mat->SetColor(engine::Material::kEmission, emissionColor);
            co_return;
        }
        // After 0.15 s of 0.3 s t is 0.5: a channel saved as 0.25 shows 0.75 + (0.25 - 0.75) * 0.5
        // = 0.5, and the emission is at half.
        float t = std::clamp(float(elapsed / fade), 0.0f, 1.0f);
        mat->SetColor(kMaskGrey + (mainColor - kMaskGrey) * t);
        mat->SetColor(engine::Material::kEmission, emissionColor * t);
        co_await engine::NextFrame();
    }
}

void NutBev::RefreshColourMark() {
    engine::MeshRenderer* mark = colourMark.Get();
    if (!mark) return;
    const LevelPlayMgr* board = LevelPlayMgr::Instance();
    const PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
    // A hidden nut gets no mark, since the symbol would give its colour away.
    const bool wanted = board && cache && cache->IsShowColourMarks() && !bMasking;
    // Colour and skin ids count from 1, so both are checked against 1 and the list size before 1
    // is subtracted below.
    const bool known = board && color >= 1 && size_t(color) <= board->listColourMarkMat.size() && skinId_ >= 1 &&
                       size_t(skinId_) <= board->listColourMarkMesh.size();
    if (wanted && known) {
        // Shared per colour and per skin, so that marks draw in batches like the nuts themselves.
        mark->SetSharedMaterial(board->listColourMarkMat[size_t(color - 1)]);
        mark->SetMesh(board->listColourMarkMesh[size_t(skinId_ - 1)]);
    }
    mark->gameObject()->SetActive(wanted && known);
}

void NutBev::PlayDownEffect() {
    if (engine::ParticleSystem* effect = ps.Get()) {
        effect->gameObject()->SetActive(true);
        effect->Play();
    }
}
