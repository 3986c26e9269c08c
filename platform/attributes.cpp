// Control and panel attributes: dimming, visibility, position, colours,
// fonts, switch texts, text-box lines, run-time text messages and pictures.
#include "platform/graph_widget.h"
#include "platform/numeric_indicator.h"
#include "platform/qt_registry.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cstring>

using namespace karvo::platform;

namespace karvo::platform {
// The two chart functions report success as true, which the attribute functions below turn into 0
// or -1. updateSwitchText is defined in platform/control_values.cpp.
bool setStripChartAttribute(GraphState* s, int attribute, int value);
bool getStripChartAttribute(GraphState* s, int attribute, int* value);
void updateSwitchText(QAbstractButton* button);
} // namespace karvo::platform

namespace {

// Turns 0xRRGGBB into an opaque colour; the mask drops anything above the low 24 bits. 0x0080FF
// becomes red 0, green 128, blue 255.
QColor rgb(int color)
{
    return QColor::fromRgb(QRgb(unsigned(color) & 0xFFFFFFu));
}

// Sets one palette colour on the control and on what it is drawn with (the
// text field inside a numeric), only when it changes: the live display sets
// the same colour on every frame.
void setPaletteColor(QWidget* w, QPalette::ColorRole role, int color)
{
    const char* key = role == QPalette::Text ? "karvoTextColor" : "karvoBgColor";
    // The property is both the memory of the last colour set and what GetCtrlAttribute reads back.
    // It is invalid until the first call, so the first colour is applied even if it is 0.
    const QVariant current = w->property(key);
    if (current.isValid() && current.toInt() == color)
        return;
    w->setProperty(key, color);
    // A NumericIndicator takes its text colour directly. Its background colour goes on to the
    // palette code below.
    if (auto* indicator = qobject_cast<NumericIndicator*>(w); indicator && role == QPalette::Text) {
        indicator->setTextColor(rgb(color));
        return;
    }
    // A numeric's text is drawn by the field inside it. The style caches its
    // drawing of the numeric's frame by the numeric's palette, so a new
    // palette on every change of text colour (a measured value turning red
    // and green) would fill that cache; the text colour goes to the field.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && role == QPalette::Text)
        if (auto* edit = spin->findChild<QLineEdit*>()) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Text, rgb(color));
            palette.setColor(QPalette::WindowText, rgb(color));
            palette.setColor(QPalette::ButtonText, rgb(color));
            edit->setPalette(palette);
            return;
        }
    QPalette palette = w->palette();
    palette.setColor(role, rgb(color));
    if (role == QPalette::Text) {
        // Text fields draw with Text, labels with WindowText and buttons with ButtonText; setting
        // all three makes one call work for every kind of control.
        palette.setColor(QPalette::WindowText, rgb(color));
        palette.setColor(QPalette::ButtonText, rgb(color));
    } else {
        // Base is the background of text fields, Window that of other widgets. A plain child
        // widget such as a label does not paint its Window colour unless autoFillBackground is on.
        palette.setColor(QPalette::Base, rgb(color));
        w->setAutoFillBackground(true);
    }
    w->setPalette(palette);
    // The field inside a numeric covers most of it and has its own palette, so it gets the new
    // colours as well.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        if (auto* edit = spin->findChild<QLineEdit*>())
            edit->setPalette(palette);
}

void setFrameColor(QWidget* w, int color)
{
    // Kept as a number for GetCtrlAttribute, since the style sheet is not parsed back.
    w->setProperty("karvoFrameColor", color);
    // The object name in the selector limits the rule to this widget; without it the colour would
    // spread to child widgets. The call replaces any style sheet the widget had.
    w->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %2; }")
                         .arg(w->objectName(), rgb(color).name()));
}

// A colour that was never set reads as 0, and the call still succeeds.
int readColor(QWidget* w, const char* key, int* value)
{
    const QVariant v = w->property(key);
    *value = v.isValid() ? v.toInt() : 0;
    return 0;
}

} // namespace

// The overloads are chosen by the type of `value`: this one takes switches, positions, sizes and
// colours. It returns 0 on success and -1 for an unknown control or an attribute it does not
// handle.
int SetCtrlAttribute(int panel, int control, int attribute, int value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w)
        return -1;
    switch (attribute) {
    case ATTR_DIMMED: w->setEnabled(value == 0); return 0;
    case ATTR_VISIBLE:
        w->setVisible(value != 0);
        if (value) {
            // Showing a control also puts it in front of its siblings, so the order of calls
            // decides which of two overlapping controls is on top. A graph is then redrawn in
            // full.
            w->raise();
            if (GraphState* s = graphState(panel, control))
                scheduleDraw(s, Redraw::Everything);
        }
        return 0;
    case ATTR_LEFT:
    case ATTR_TOP: {
        // Positions are on the panel, whatever group the control sits in.
        const QRect onPanel = controlRectOnPanel(panel, w);
        // move() works in the parent's coordinates, so the distance on the panel is added to the
        // present position. A control at x 120 on the panel, in a group at x 100, has pos().x()
        // 20; setting left to 150 shifts it by 30 to 50 inside the group. The other axis gets a
        // shift of 0.
        QPoint target = onPanel.topLeft();
        if (attribute == ATTR_LEFT)
            target.setX(value);
        else
            target.setY(value);
        const QPoint shift = target - onPanel.topLeft();
        w->move(w->pos() + shift);
        return 0;
    }
    // Width and height are set one at a time, each keeping the other's present value.
    case ATTR_WIDTH: w->resize(value, w->height()); return 0;
    case ATTR_HEIGHT: w->resize(w->width(), value); return 0;
    case ATTR_TEXT_COLOR: setPaletteColor(w, QPalette::Text, value); return 0;
    case ATTR_TEXT_BGCOLOR: setPaletteColor(w, QPalette::Window, value); return 0;
    case ATTR_FRAME_COLOR: setFrameColor(w, value); return 0;
    case ATTR_TEXT_POINT_SIZE: {
        // The panels were laid out with sizes that count screen pixels (a
        // label of size 11 on lines 15 pixels apart); points would be a third
        // larger on a 96-dpi screen and run the lines into each other.
        QFont font = w->font();
        font.setPixelSize(value);
        w->setFont(font);
        // A label is refitted to its text so that a larger font is not cut off; other controls
        // keep their size.
        if (auto* label = qobject_cast<QLabel*>(w))
            label->adjustSize();
        return 0;
    }
    case ATTR_POINTS_PER_SCREEN:
    case ATTR_NUM_TRACES: {
        // These two attributes exist only for graphs. A control without graph state gives -1, as
        // does a value the chart refuses.
        GraphState* s = graphState(panel, control);
        return s && setStripChartAttribute(s, attribute, value) ? 0 : -1;
    }
    default: return -1;
    }
}

// The overload for texts. A null value is refused before the attribute is looked at.
int SetCtrlAttribute(int panel, int control, int attribute, const char* value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !value)
        return -1;
    const QString text = QString::fromUtf8(value);
    switch (attribute) {
    case ATTR_ON_TEXT:
    case ATTR_OFF_TEXT:
        // Both texts are stored on the control, and a button is refreshed at once, so a change to
        // the text of its present state shows without waiting for the next SetCtrlVal.
        w->setProperty(attribute == ATTR_ON_TEXT ? "onText" : "offText", text);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            updateSwitchText(button);
        return 0;
    case ATTR_TEXT_FONT: {
        // The program names the toolkit's own application font; any name
        // this system does not know falls back to the default family.
        QFont font = w->font();
        // The family comes from a default-constructed QFont, the application's font, whatever name
        // was passed. Size and weight stay as they were because only the family of a copy is
        // changed.
        font.setFamily(QFont().family());
        w->setFont(font);
        return 0;
    }
    // The label text is not drawn; it is kept as the accessible name, where the text overload of
    // GetCtrlAttribute finds it.
    case ATTR_LABEL_TEXT: w->setAccessibleName(text); return 0;
    default: return -1;
    }
}

// The overload for the limits of numeric controls; any other attribute or kind of control gives
// -1.
int SetCtrlAttribute(int panel, int control, int attribute, double value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || (attribute != ATTR_MIN_VALUE && attribute != ATTR_MAX_VALUE))
        return -1;
    // A new limit can push the current value into range, which would emit valueChanged as if the
    // operator had changed it.
    const QSignalBlocker block(w);
    if (auto* indicator = qobject_cast<NumericIndicator*>(w)) {
        if (attribute == ATTR_MIN_VALUE)
            indicator->setMinimum(value);
        else
            indicator->setMaximum(value);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        if (attribute == ATTR_MIN_VALUE)
            dspin->setMinimum(value);
        else
            dspin->setMaximum(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // An integer spin box gets the limit cut towards zero: 9.9 becomes 9 and -9.9 becomes -9.
        if (attribute == ATTR_MIN_VALUE)
            spin->setMinimum(int(value));
        else
            spin->setMaximum(int(value));
    } else {
        return -1;
    }
    return 0;
}

// Reads a limit from the same three kinds of control that the double overload of SetCtrlAttribute
// sets. On failure `value` is left untouched.
int GetCtrlAttribute(int panel, int control, int attribute, double* value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !value)
        return -1;
    const bool min = attribute == ATTR_MIN_VALUE;
    if (!min && attribute != ATTR_MAX_VALUE)
        return -1;
    if (auto* indicator = qobject_cast<NumericIndicator*>(w))
        *value = min ? indicator->minimum() : indicator->maximum();
    else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w))
        *value = min ? dspin->minimum() : dspin->maximum();
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
        *value = min ? spin->minimum() : spin->maximum();
    else
        return -1;
    return 0;
}

// Counterpart of the int overload of SetCtrlAttribute, in the same units and coordinates, so a
// position read here can be set again unchanged.
int GetCtrlAttribute(int panel, int control, int attribute, int* value)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !value)
        return -1;
    switch (attribute) {
    case ATTR_DIMMED: *value = w->isEnabled() ? 0 : 1; return 0;
    // isHidden() tells whether the control itself was hidden. isVisible() would also be false
    // while the panel around it is not shown.
    case ATTR_VISIBLE: *value = w->isHidden() ? 0 : 1; return 0;
    case ATTR_LEFT: *value = controlRectOnPanel(panel, w).left(); return 0;
    case ATTR_TOP: *value = controlRectOnPanel(panel, w).top(); return 0;
    case ATTR_WIDTH: *value = w->width(); return 0;
    case ATTR_HEIGHT: *value = w->height(); return 0;
    // Colours come from the stored properties, not from the palette or style sheet, so only
    // colours set through SetCtrlAttribute are known here.
    case ATTR_TEXT_COLOR: return readColor(w, "karvoTextColor", value);
    case ATTR_TEXT_BGCOLOR: return readColor(w, "karvoBgColor", value);
    case ATTR_FRAME_COLOR: return readColor(w, "karvoFrameColor", value);
    // Qt gives -1 here for a font whose size was set in points, so the value is meaningful once
    // ATTR_TEXT_POINT_SIZE has been set.
    case ATTR_TEXT_POINT_SIZE: *value = w->font().pixelSize(); return 0;
    case ATTR_POINTS_PER_SCREEN:
    case ATTR_NUM_TRACES: {
        GraphState* s = graphState(panel, control);
        return s && getStripChartAttribute(s, attribute, value) ? 0 : -1;
    }
    default: return -1;
    }
}

// A text that was never set reads as an empty string with return value 0; only an unknown control,
// an unusable buffer or another attribute gives -1.
int GetCtrlAttribute(int panel, int control, int attribute, char* value, std::size_t size)
{
    QWidget* w = controlWidget(panel, control);
    if (!w || !value || size == 0)
        return -1;
    QString text;
    if (attribute == ATTR_ON_TEXT)
        text = w->property("onText").toString();
    else if (attribute == ATTR_OFF_TEXT)
        text = w->property("offText").toString();
    else if (attribute == ATTR_LABEL_TEXT)
        text = w->accessibleName();
    else
        return -1;
    copyOut(text, value, size);
    return 0;
}

// Only the position of a panel can be set; its visibility and size can be read below but are
// refused here with -1.
int SetPanelAttribute(int panel, int attribute, int value)
{
    QWidget* w = panelWidget(panel);
    if (!w)
        return -1;
    // Each axis is moved alone, with the other taken from the present position.
    if (attribute == ATTR_LEFT)
        w->move(value, w->y());
    else if (attribute == ATTR_TOP)
        w->move(w->x(), value);
    else
        return -1;
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int* value)
{
    QWidget* w = panelWidget(panel);
    if (!w || !value)
        return -1;
    if (attribute == ATTR_LEFT)
        *value = w->x();
    else if (attribute == ATTR_TOP)
        *value = w->y();
    else if (attribute == ATTR_VISIBLE)
        *value = w->isHidden() ? 0 : 1;
    else if (attribute == ATTR_WIDTH)
        *value = w->width();
    else if (attribute == ATTR_HEIGHT)
        *value = w->height();
    else
        return -1;
    return 0;
}

// The rectangle is in panel coordinates, like ATTR_LEFT and ATTR_TOP. Each output pointer may be
// null when the caller does not need that value.
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width)
{
    QWidget* w = controlWidget(panel, control);
    if (!w)
        return -1;
    const QRect r = controlRectOnPanel(panel, w);
    if (top)
        *top = r.top();
    if (left)
        *left = r.left();
    if (height)
        *height = r.height();
    if (width)
        *width = r.width();
    return 0;
}

// Lines count from 0 and must exist already: in a box of three lines, 2 is the last valid number
// and 3 gives -1.
int ReplaceTextBoxLine(int panel, int control, int line, const char* text)
{
    auto* box = qobject_cast<QPlainTextEdit*>(controlWidget(panel, control));
    if (!box || !text || line < 0)
        return -1;
    // A block is a line ended by a line break, so a long line wrapped on screen still counts once.
    QTextDocument* doc = box->document();
    if (line >= doc->blockCount())
        return -1;
    QTextCursor cursor(doc->findBlockByNumber(line));
    cursor.select(QTextCursor::BlockUnderCursor);
    // The selection runs from the start to the end of the line's text and leaves out the line
    // break, so the lines below keep their numbers. A line break inside `text` would add lines and
    // shift them.
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromUtf8(text));
    return 0;
}

// Uses the same numbering as ReplaceTextBoxLine; the text comes without its line break.
int GetTextBoxLine(int panel, int control, int line, char* text, std::size_t size)
{
    auto* box = qobject_cast<QPlainTextEdit*>(controlWidget(panel, control));
    if (!box || !text || size == 0 || line < 0 || line >= box->document()->blockCount())
        return -1;
    copyOut(box->document()->findBlockByNumber(line).text(), text, size);
    return 0;
}

// Creates a text message, the one kind accepted, and returns the control number to use in later
// calls, or -1.
int NewCtrl(int panel, int kind, const char* label, int top, int left)
{
    QWidget* panelW = panelWidget(panel);
    if (!panelW || kind != CTRL_TEXT_MSG)
        return -1;
    // The panel is the label's parent, so Qt deletes the label together with the panel, and move()
    // below takes panel coordinates directly.
    auto* message = new QLabel(panelW);
    message->setText(QString::fromUtf8(label ? label : ""));
    message->move(left, top);
    message->adjustSize();
    // A child added to a panel that is already on screen stays hidden until it is shown
    // explicitly.
    message->show();
    message->raise();
    return addRuntimeControl(panel, message);
}

// Works on label controls only. The control takes the size of the image and keeps its top left
// corner.
int DisplayImageFile(int panel, int control, const char* file)
{
    auto* picture = qobject_cast<QLabel*>(controlWidget(panel, control));
    if (!picture || !file)
        return -1;
    QPixmap pixmap;
    if (!pixmap.load(fileBesideProgram(file))) {
        // A failed load clears the control, so an earlier picture does not stay up as if it were
        // the requested one.
        picture->clear();
        return -1;
    }
    picture->setPixmap(pixmap);
    picture->resize(pixmap.size());
    return 0;
}
