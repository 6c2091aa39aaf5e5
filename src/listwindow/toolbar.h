#pragma once
// The tool bar of the list window, designed with every button that any kind needs, and the state
// in which the load leaves it for a kind: which buttons show, their tips, the entries of the
// print drop-down, where the filter frame stands and how wide the filter combo is.

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace listwindow {

enum class ButtonStyle { Button, Separator, DropDown, Placeholder };

struct ToolButtonSpec {
    const char* key;
    ButtonStyle style;
    const char* tip;
    const char* icon;  // freedesktop or own icon name, "" for none
};

// The buttons in their designed order.
std::span<const ToolButtonSpec> ToolbarButtons();

struct PrintEntrySpec {
    const char* key;  // empty for the separator line
    const char* text;
};
std::span<const PrintEntrySpec> PrintMenuEntries();

inline constexpr int kDesignedComboWidth = 2985;  // twips
inline constexpr int kDesignedFrameLeft = 2880;   // twips
inline constexpr int kPlaceholderWidth = 1690;    // twips, the 2980 HIMETRIC of the placeholder

struct ToolButtonState {
    QString key;
    bool visible = false;
    bool enabled = true;
    QString tip;
};

struct ToolbarState {
    std::vector<ToolButtonState> buttons;  // in designed order
    QStringList printEntries;              // keys of the shown entries of the print drop-down
    bool frameVisible = true;
    int frameLeft = kDesignedFrameLeft;    // twips along the tool bar
    int comboWidth = kDesignedComboWidth;  // twips
    bool planPanelVisible = false;         // the analysis tab strip and its frame

    const ToolButtonState* button(const QString& key) const;
    QStringList visibleKeys() const;
};

// The tool bar as the load leaves it for a kind, with the filter combo as wide as comboWidth
// before the load (the designed width on a new window).
ToolbarState ToolbarFor(int kind, int comboWidth = kDesignedComboWidth);

}  // namespace listwindow
