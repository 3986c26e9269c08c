// The vendor label: frame colour, bitmap and info lines by selector.
#include "logo/logo.h"
#include "gui/panels.h"
#include "platform/ui.h"

namespace {

// Coordinates are on the main panel. A pointSize of 0 marks a line that is not drawn; a null text
// alone does not suppress it.
struct TextLine {
    const char* text; // nullptr: the program's name or version (below)
    int left, top, pointSize;
};

// One row of kLabels, whose index is the selector. Rows are filled in field order, so a field
// added or moved here must be changed in each row too.
struct Label {
    bool drawn;
    int frameColor;
    const char* bitmap; // nullptr: no picture
    int pictureLeft, pictureTop;
    int textColor, backgroundColor;
    TextLine company, phone, web;
    TextLine name, version;
};

// Colours are 0xRRGGBB: kBlue has red 0, green 128 and blue 255.
constexpr int kWhite = 0xFFFFFF;
constexpr int kGrey = 0x808080;
constexpr int kBlue = 0x0080FF;
constexpr TextLine kNone = {nullptr, 0, 0, 0};

// clang-format off
const Label kLabels[] = {
    // 0: plain, grey
    {true, kWhite, nullptr, 0, 0, kWhite, kGrey, kNone, kNone, kNone,
     {nullptr, 20, 20, 18}, {nullptr, 170, 26, 11}},
    // 1: plain, blue
    {true, kBlue, nullptr, 0, 0, kBlue, kWhite, kNone, kNone, kNone,
     {nullptr, 20, 20, 18}, {nullptr, 170, 26, 11}},
    // 2: Halvesta, the maker's own label
    {true, kBlue, "hv.bmp", 300, 10, kBlue, kWhite,
     {"Halvesta GmbH", 15, 10, 11}, {"Tel. +49 (0) 7000 123 450", 15, 25, 11},
     {"www.halvesta.example", 15, 40, 11}, {nullptr, 300, 35, 18}, {nullptr, 450, 40, 11}},
    // 3: quintaflex
    {true, kWhite, "quintaflex.bmp", 470, 8, kWhite, kGrey, kNone, kNone, kNone,
     {nullptr, 20, 20, 18}, {nullptr, 170, 26, 11}},
    // 4: Fenward
    {true, kBlue, "fenward.bmp", 470, 7, kBlue, kWhite,
     {"Fenward GmbH", 15, 7, 11}, {"Tel. +49 (0) 7000 456 780", 15, 22, 11},
     {"www.fenward.example", 15, 37, 11}, {nullptr, 220, 30, 18}, {nullptr, 370, 36, 11}},
    // 5: no label
    {false, 0, nullptr, 0, 0, 0, 0, kNone, kNone, kNone, kNone, kNone},
    // 6: Oskarin
    {true, kWhite, "oskarin.bmp", 470, 7, kWhite, kGrey,
     {"Oskarin GmbH", 15, 7, 11}, {"Tel. +49 (0) 7000 789 010", 15, 22, 11},
     {"www.oskarin.example", 15, 37, 11}, {nullptr, 220, 30, 18}, {nullptr, 370, 36, 11}},
};
// clang-format on
constexpr int kLabelCount = int(sizeof kLabels / sizeof kLabels[0]);

// The text comes in separately from `line` because the name and version rows carry only a position
// and size.
void showLine(const Label& label, const TextLine& line, const char* text)
{
    if (line.pointSize == 0)
        return;
    ShowInfoText(label.textColor, label.backgroundColor, text, line.left, line.top, line.pointSize);
}

} // namespace

void ShowLogo(int selector)
{
    // The range is tested before the table is indexed, so a negative or too large selector never
    // reaches kLabels.
    if (selector < 0 || selector >= kLabelCount || !kLabels[selector].drawn)
        return;
    const Label& label = kLabels[selector];
    SetCtrlAttribute(pHandle, PANEL_LOGOFRAME, ATTR_FRAME_COLOR, label.frameColor);
    // Without a bitmap the picture control is hidden. With one it is placed first, because
    // DisplayImageFile sizes the control to the image but leaves its position alone.
    if (!label.bitmap) {
        SetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_VISIBLE, 0);
    } else {
        SetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_LEFT, label.pictureLeft);
        SetCtrlAttribute(pHandle, PANEL_PICLOGO, ATTR_TOP, label.pictureTop);
        DisplayImageFile(pHandle, PANEL_PICLOGO, label.bitmap);
    }
    showLine(label, label.company, label.company.text);
    showLine(label, label.phone, label.phone.text);
    showLine(label, label.web, label.web.text);
    // The table holds nullptr for these two texts, so the program's own strings are passed
    // instead.
    showLine(label, label.name, szSoftName);
    showLine(label, label.version, szSoftVersion);
}

// Each call adds a new control and removes none, so repeated calls lay lines over each other.
void ShowInfoText(int textColor, int backgroundColor, const char* text, int left, int top,
                  int pointSize)
{
    // NewCtrl takes top before left, the reverse of this function's own order.
    const int line = NewCtrl(pHandle, CTRL_TEXT_MSG, "", top, left);
    SetCtrlAttribute(pHandle, line, ATTR_TEXT_FONT, "NIApp");
    SetCtrlAttribute(pHandle, line, ATTR_TEXT_COLOR, textColor);
    SetCtrlAttribute(pHandle, line, ATTR_TEXT_BGCOLOR, backgroundColor);
    SetCtrlAttribute(pHandle, line, ATTR_TEXT_POINT_SIZE, pointSize);
    // The text goes in last: SetCtrlVal fits the label to its text, and by now the font and size
    // are final.
    SetCtrlVal(pHandle, line, text);
}
