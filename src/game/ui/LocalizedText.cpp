// Localised labels.
#include "ui/LocalizedText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

std::string LocalizedText::Of(const std::string& key, DTLocalization::LocalizationModuleType m) {
    DTLocalization* loc = DTLocalization::Instance;
    return loc ? loc->GetText(m, key) : std::string();
}

void LocalizedText::UseFontsFor(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    std::vector<std::string> cjk = {"NotoSansCJKjp-Bold", "NotoSansCJKkr-Bold", "NotoSansCJKsc-Bold", "NotoSansCJKtc-Bold"};
    const size_t first = language == L::Korean ? 1 : language == L::ChineseSimplified ? 2
                       : language == L::ChineseTraditional || language == L::Chinese ? 3 : 0;
    std::rotate(cjk.begin(), cjk.begin() + long(first), cjk.begin() + long(first) + 1);
    std::vector<std::string> chain = {"NotoSansThai-Bold"};
    chain.insert(chain.end(), cjk.begin(), cjk.end());
    engine::Font::SetFallbacks(std::move(chain));
}

int LocalizedText::WrappedLines(const engine::Text& t, float width) {
    int lines = 0;
    size_t start = 0;
    while (start <= t.text.size()) {
        size_t end = t.text.find('\n', start);
        if (end == std::string::npos) end = t.text.size();
        const std::string para = t.text.substr(start, end - start);
        start = end + 1;
        ++lines;
        if (!t.wrap) continue;
        const bool spaced = para.find(' ') != std::string::npos;
        std::vector<std::string> pieces;
        for (size_t i = 0; i < para.size();) {
            size_t n = 1;
            if (spaced) {
                const size_t space = para.find(' ', i);
                n = space == std::string::npos ? para.size() - i : space - i;
            } else {
                while (i + n < para.size() && (static_cast<unsigned char>(para[i + n]) & 0xC0) == 0x80) ++n;
            }
            if (n > 0) pieces.push_back(para.substr(i, n));
            i += n + (spaced ? 1 : 0);
        }
        std::string line;
        for (const std::string& p : pieces) {
            // A word wider than the label is broken between its letters, over as many lines.
            if (const float w = t.MeasureLine(p); w > width) {
                lines += int(std::ceil(w / width)) - (line.empty() ? 1 : 0);
                line.clear();
                continue;
            }
            const std::string next = line.empty() ? p : line + (spaced ? " " : "") + p;
            if (!line.empty() && t.MeasureLine(next) > width) {
                ++lines;
                line = p;
            } else {
                line = next;
            }
        }
    }
    return lines;
}

void LocalizedText::FitToRect(engine::Text& t, float own, int maxLines) {
    const glm::vec2 size = t.Rect()->LocalRect().Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    auto fits = [&] {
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
        for (size_t i = 0; i < t.text.size();) {
            size_t end = t.text.find_first_of(" \n", i);
            if (end == std::string::npos) end = t.text.size();
            if (end > i && t.text.find(' ') != std::string::npos && t.MeasureLine(t.text.substr(i, end - i)) > size.x) return false;
            i = end + 1;
        }
        const int lines = WrappedLines(t, size.x);
        if (maxLines > 0 && lines > maxLines) return false;
        return float(lines) * t.fontSize * t.lineSpacing <= size.y + 0.15f * t.fontSize;
    };
    t.fontSize = own;
    while (!fits() && t.fontSize > own * kMinScale + 0.01f) t.fontSize = std::max(own * kMinScale, t.fontSize * 0.95f);
}

bool LocalizedText::Apply() {
    if (!DTLocalization::Instance) return false;
    engine::Text* t = gameObject()->GetComponent<engine::Text>();
    if (!t) {
        engine::Log::Warning("LocalizedText: " + gameObject()->Name() + " has no Text for \"" + key + "\"");
        return true;
    }
    if (ownFontSize <= 0.0f) ownFontSize = t->fontSize;
    // The screens were drawn for the English texts: no language gets more lines than English takes.
    t->text = DTLocalization::Instance->GetEnglishText(module, key);
    t->fontSize = ownFontSize;
    const int englishLines = t->text.empty() ? 0 : WrappedLines(*t, t->Rect()->LocalRect().Size().x);
    t->text = Of(key, module);
    FitToRect(*t, ownFontSize, englishLines);
    return true;
}

void LocalizedText::Awake() { applied = Apply(); }

void LocalizedText::SetKey(const std::string& newKey) {
    key = newKey;
    applied = Apply();
}

void LocalizedText::Update() {
    if (!applied) applied = Apply();
}

void LocalizedText::Load(engine::PropReader& p) {
    if (!p.String("key", key) || key.empty()) p.Fail("key", "a localised label needs the key of its text");
    std::string m;
    if (p.String("module", m)) {
        if (m == "Global") module = DTLocalization::LocalizationModuleType::Global;
        else if (m == "UIHall") module = DTLocalization::LocalizationModuleType::Uihall;
        else p.Fail("module", "unknown module \"" + m + "\" (Global or UIHall)");
    }
}
