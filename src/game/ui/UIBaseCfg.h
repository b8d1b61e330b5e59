// One entry of the screen list: a screen's class name, its display layer and its template.
#pragma once

#include <string>

struct UIBaseCfg {
    // The value is also the layer's lowest drawing order.
    enum class SortLayer { Default = 0, Middle = 100, Top = 200 };

    std::string uiName;
    SortLayer sortLayer = SortLayer::Default;
    std::string prefabPath;
};
