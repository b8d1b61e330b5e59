// Localised labels.
#include "game/ui/LocalizedText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

std::string LocalizedText::Of(const std::string& key, DTLocalization::LocalizationModuleType m) {
    DTLocalization* loc = DTLocalization::Instance();
    return loc ? loc->GetText(m, key) : std::string();
}

void LocalizedText::UseFontsFor(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    std::vector<std::string> cjk = {"NotoSansCJKjp-Bold", "NotoSansCJKkr-Bold", "NotoSansCJKsc-Bold", "NotoSansCJKtc-Bold"};
    const size_t first = language == L::Korean ? 1 : language == L::ChineseSimplified ? 2
                       : language == L::ChineseTraditional || language == L::Chinese ? 3 : 0;
    // Brings the chosen font to the front and keeps the others in order: for Korean, first is 1
    // and the chain becomes kr, jp, sc, tc. With first at 0 nothing moves.
    std::rotate(cjk.begin(), cjk.begin() + long(first), cjk.begin() + long(first) + 1);
    std::vector<std::string> chain = {"NotoSansThai-Bold"};
    chain.insert(chain.end(), cjk.begin(), cjk.end());
    engine::Font::SetFallbacks(std::move(chain));
}

bool LocalizedText::BreaksAnywhere(const std::string& word) {
    for (size_t i = 0; i < word.size();) {
        const auto c = static_cast<unsigned char>(word[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n && i + k < word.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(word[i + k]) & 0x3F);
        i += n;
        // Thai, Lao; kana and Han with their punctuation and full-width forms (Hangul is written with spaces).
        if ((cp >= 0x0E00 && cp < 0x0F00) || (cp >= 0x3000 && cp < 0xA000) || (cp >= 0xF900 && cp < 0xFB00) ||
            (cp >= 0xFF00 && cp < 0xFFF0) || cp >= 0x20000)
            return true;
    }
    return false;
}

float LocalizedText::ButtonRoom(const engine::Text& t) {
    const engine::GameObject* parent = t.gameObject()->Parent();
    if (!parent) return std::numeric_limits<float>::infinity();
    const engine::GameObject* icon = parent->Find("Icon");
    if (icon == t.gameObject()) icon = nullptr;
    // A button, or a plate drawn as one: a picture with an icon beside the label (a tab's look, the
    // shop's "in use" sign).
    const bool plate = parent->GetComponent<engine::Button>() || (icon && parent->GetComponent<engine::Image>());
    const engine::RectTransform* buttonRect = plate ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!buttonRect) return std::numeric_limits<float>::infinity();
    const engine::UiRect b = buttonRect->CanvasRect(), label = t.Rect()->CanvasRect();
    float lo = b.min.x + kButtonMargin * b.Size().x, hi = b.max.x - kButtonMargin * b.Size().x;
    // The button's icon beside the label stands in for that edge, clear of the label's outline.
    if (icon)
        if (const auto* r = icon->GetComponent<engine::RectTransform>()) {
            const engine::UiRect i = r->CanvasRect();
            const float outline = t.effect == engine::Text::Effect::Outline
                                      ? std::abs(t.effectDistance.x) * label.Size().x / std::max(1e-6f, t.Rect()->LocalRect().Size().x)
                                      : 0.0f;
            const float gap = kIconGap * b.Size().x + outline;
            if (i.Center().x < label.Center().x) lo = std::max(lo, i.max.x + gap);
            else hi = std::min(hi, i.min.x - gap);
        }
    switch (int(t.alignment) % 3) {
        case 0: return hi - std::max(lo, label.min.x);
        case 2: return std::min(hi, label.max.x) - lo;
        default: return 2.0f * std::min(label.Center().x - lo, hi - label.Center().x);
    }
}

void LocalizedText::FitToRect(engine::Text& t, float own, int maxLines) {
    const glm::vec2 size = t.Rect()->LocalRect().Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // Canvas units of the label's own rect, which its text is measured in.
    const float room = ButtonRoom(t) * (size.x / std::max(1e-6f, t.Rect()->CanvasRect().Size().x));
    auto fits = [&] {
        // One layout a try: its lines give both the widest line and how many there are.
        const std::vector<std::string> wrapped = t.WrappedLines();
        for (const std::string& line : wrapped)
            if (t.MeasureLine(line) > room) return false;
        if (!t.wrap) {
            size_t start = 0;
            while (start <= t.text.size()) {
                size_t end = t.text.find('\n', start);
                if (end == std::string::npos) end = t.text.size();
                if (t.MeasureLine(t.text.substr(start, end - start)) > size.x) return false;
                start = end + 1;
            }
            return true;
        }
        // A word wider than the rect would be cut inside: the font shrinks first. Words end at a
        // space or after a hyphen, where lines break; a run of a script written without spaces
        // (Thai, Chinese, Japanese) breaks between any letters and is no word.
        for (size_t i = 0; i < t.text.size();) {
            size_t end = t.text.find_first_of(" \n-", i), next;
            if (end == std::string::npos) end = next = t.text.size();
            else if (t.text[end] == '-') next = ++end;  // the hyphen stays with its word
            else next = end + 1;
            const std::string word = t.text.substr(i, end - i);
            if (!word.empty() && !BreaksAnywhere(word) && t.MeasureLine(word) > size.x) return false;
            i = next;
        }
        const int lines = int(wrapped.size());
        if (maxLines > 0 && lines > maxLines) return false;
        return float(lines) * t.fontSize * t.lineSpacing <= size.y + 0.15f * t.fontSize;
    };
    auto shrink = [&] {
        t.SetFontSize(own);
        while (!fits() && t.fontSize > own * kMinScale + 0.01f) t.SetFontSize(std::max(own * kMinScale, t.fontSize * 0.95f));
    };
    shrink();
    // A text that one line cannot hold even at the smallest size takes the lines its rect has room for.
    if (!fits() && maxLines > 0) {
        maxLines = 0;
        shrink();
    }
}

bool LocalizedText::Apply() {
    if (!DTLocalization::Instance()) return false;
    engine::Text* t = gameObject()->GetComponent<engine::Text>();
    if (!t) {
        engine::Log::Warning("LocalizedText: " + gameObject()->Name() + " has no Text for \"" + key + "\"");
        return true;
    }
    if (ownFontSize <= 0.0f) ownFontSize = t->fontSize;
    // The screens were drawn for the English texts: no language gets more lines than English takes,
    // unless the label names how many it has room for.
    t->SetText(DTLocalization::Instance()->GetEnglishText(module, key));
    t->SetFontSize(ownFontSize);
    const int englishLines = t->text.empty() ? 0 : int(t->WrappedLines().size());
    t->SetText(formatted.empty() ? Of(key, module) : formatted);
    FitToRect(*t, ownFontSize, maxLines > 0 ? maxLines : englishLines);
    return true;
}

void LocalizedText::Awake() { applied = Apply(); }

void LocalizedText::SetKey(const std::string& newKey) {
    key = newKey;
    formatted.clear();
    applied = Apply();
}

void LocalizedText::Update() {
    if (!applied) applied = Apply();
}

void LocalizedText::Load(engine::PropReader& p) {
    if (!p.String("key", key) || key.empty()) p.Fail("key", "a localised label needs the key of its text");
    // Zero is the default for a label that does not name a limit, so it cannot be given
    // explicitly.
    if (p.Int("maxLines", maxLines) && maxLines < 1) p.Fail("maxLines", "a label takes at least one line");
    std::string m;
    if (p.String("module", m)) {
        if (m == "Global") module = DTLocalization::LocalizationModuleType::Global;
        else if (m == "UIHall") module = DTLocalization::LocalizationModuleType::Uihall;
        else p.Fail("module", "unknown module \"" + m + "\" (Global or UIHall)");
    }
}
