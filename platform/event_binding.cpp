// Operator events: the callbacks named in the panel file are bound here, and
// the widgets' signals and input events become the program's events (commit,
// value changed, left click, right click, close). Values set from code raise
// nothing: the setters block the widgets' signals.
#include "platform/qt_registry.h"
#include "platform/ui_loader.h"
#include "platform/value_changes.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>

#include <vector>

using namespace karvo::platform;

namespace karvo::platform {
void updateSwitchText(QAbstractButton* button);
}

namespace {

// A button between its press and its release (the press raised the left
// click already).
constexpr const char* kButtonDown = "karvoButtonDown";

std::vector<CallbackBinding> g_callbacks;
void (*g_valueChangeHandler)(int panel, int control) = nullptr;

// Control events kept while held (HoldCtrlEvents).
struct HeldEvent {
    int panel, control, event, data1, data2;
};
int g_holds = 0;
std::vector<HeldEvent> g_held;
struct HoldInterrupt {
    int panel, control;
    void (*interrupt)();
};
std::vector<HoldInterrupt> g_holdInterrupts;

// The interrupt a commit of this control raises while events are held.
void (*holdInterruptOf(int panel, int control))()
{
    for (const HoldInterrupt& h : g_holdInterrupts)
        if (h.panel == panel && h.control == control)
            return h.interrupt;
    return nullptr;
}

const CallbackBinding* findCallback(const QString& name)
{
    for (const CallbackBinding& b : g_callbacks)
        if (name == QLatin1String(b.name))
            return &b;
    return nullptr;
}

struct CtrlTarget {
    int panel;
    int control;
};

// Right clicks (mouse or the context-menu key), presses on text boxes and on
// the slider, and the close request of a panel window.
class InputEventMapper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of a watched control passes here (its paints among
        // them, many a second while a loop runs); only these few are mapped,
        // and the others leave before the control's names are looked up.
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: break;
        default: return false;
        }
        const QVariant panelV = watched->property("karvoPanel");
        if (!panelV.isValid())
            return false;
        const int panel = panelV.toInt();
        const QVariant controlV = watched->property("karvoControl");
        if (!controlV.isValid()) {
            if (event->type() == QEvent::Close) {
                event->ignore();
                raisePanelEvent(panel, EVENT_CLOSE);
                return true;
            }
            return false;
        }
        const int control = controlV.toInt();
        switch (event->type()) {
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            raiseCtrlEvent(panel, control, EVENT_RIGHT_CLICK, menu->pos().y(), menu->pos().x());
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton)
                return false; // becomes a context-menu event
            if (watched->property("karvoPressEvents").toBool()) {
                watched->setProperty("karvoPressed", true);
                raiseCtrlEvent(panel, control, EVENT_LEFT_CLICK, int(mouse->position().y()),
                               int(mouse->position().x()));
            }
            return false;
        }
        case QEvent::MouseButtonRelease: watched->setProperty("karvoPressed", false); return false;
        case QEvent::KeyRelease:
            // A held key repeats as release and press pairs: the key is let
            // go only by a release that is no repeat, so a held arrow key is
            // one press however many steps it makes.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                watched->setProperty("karvoPressed", false);
            return false;
        case QEvent::KeyPress:
            if (watched->property("karvoPressEvents").toBool() &&
                !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                watched->setProperty("karvoPressed", true);
                raiseCtrlEvent(panel, control, EVENT_LEFT_CLICK);
            }
            return false;
        default: return false;
        }
    }
};

InputEventMapper* mapper()
{
    static InputEventMapper* m = new InputEventMapper(QCoreApplication::instance());
    return m;
}

void watch(QObject* object, int panel, int control, bool pressEvents)
{
    object->setProperty("karvoPanel", panel);
    object->setProperty("karvoControl", control);
    if (pressEvents)
        object->setProperty("karvoPressEvents", true);
    object->installEventFilter(mapper());
}

void takeRingItemValues(QComboBox* ring)
{
    const QVariant values = ring->property("itemValues");
    if (!values.isValid())
        return;
    const QStringList list = values.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < ring->count() && i < list.size(); ++i)
        ring->setItemData(i, list[i].trimmed().toInt());
}

void bindControl(int panel, int control, QWidget* w)
{
    auto raise = [panel, control](int event) { raiseCtrlEvent(panel, control, event); };
    auto commit = [raise] {
        raise(EVENT_VAL_CHANGED);
        raise(EVENT_COMMIT);
    };

    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // pressed comes from the mouse, the keyboard and assistive tools alike.
        QObject::connect(button, &QAbstractButton::pressed, button, [button, raise] {
            button->setProperty(kButtonDown, true);
            raise(EVENT_LEFT_CLICK);
        });
        if (button->isCheckable()) {
            // toggled comes with every change but the program's own (its
            // setters block signals): a click, a key, and an assistive tool's
            // toggle action, which comes without a press. Each raises what a
            // keyboard change raises, so the control and the program agree.
            QObject::connect(button, &QAbstractButton::released, button,
                             [button] { button->setProperty(kButtonDown, false); });
            QObject::connect(button, &QAbstractButton::toggled, button,
                             [button, raise, commit](bool) {
                                 if (!button->property(kButtonDown).toBool())
                                     raise(EVENT_LEFT_CLICK);
                                 button->setProperty(kButtonDown, false);
                                 commit();
                             });
        } else {
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [raise] { raise(EVENT_COMMIT); });
        }
        watch(button, panel, control, false);
    } else if (auto* ring = qobject_cast<QComboBox*>(w)) {
        QObject::connect(ring, &QComboBox::activated, ring, [commit](int) { commit(); });
        watch(ring, panel, control, false);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        QObject::connect(spin, &QSpinBox::valueChanged, spin, [commit](int) { commit(); });
        watch(spin, panel, control, false);
        for (QObject* child : spin->children())
            if (child->isWidgetType())
                watch(child, panel, control, false);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        QObject::connect(dspin, &QDoubleSpinBox::valueChanged, dspin,
                         [commit](double) { commit(); });
        watch(dspin, panel, control, false);
        for (QObject* child : dspin->children())
            if (child->isWidgetType())
                watch(child, panel, control, false);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        watch(slider, panel, control, true);
        QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider, raise](int) {
            // A value set by an assistive tool comes without a press: give the
            // program its left click first, as for the mouse and the keyboard.
            if (!slider->property("karvoPressed").toBool())
                raise(EVENT_LEFT_CLICK);
            raise(EVENT_VAL_CHANGED);
            if (!slider->isSliderDown())
                raise(EVENT_COMMIT);
        });
        QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                         [raise] { raise(EVENT_COMMIT); });
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
        watch(box, panel, control, false);
        watch(box->viewport(), panel, control, true);
    } else {
        watch(w, panel, control, false);
    }
}

} // namespace

void HoldCtrlEvents(int hold)
{
    if (hold) {
        ++g_holds;
        return;
    }
    if (g_holds == 0 || --g_holds > 0)
        return;
    // Each runs as it would have; one that holds again keeps the rest for
    // its own release.
    while (g_holds == 0 && !g_held.empty()) {
        const HeldEvent e = g_held.front();
        g_held.erase(g_held.begin());
        // Dimmed meanwhile: the program no longer offers what was pressed.
        QWidget* w = controlWidget(e.panel, e.control);
        if (w && w->isEnabled())
            raiseCtrlEvent(e.panel, e.control, e.event, e.data1, e.data2);
    }
}

void DropHeldCtrlEvents()
{
    g_held.clear();
}

void InterruptHoldWith(int panel, int control, void (*interrupt)())
{
    for (HoldInterrupt& h : g_holdInterrupts)
        if (h.panel == panel && h.control == control) {
            h.interrupt = interrupt;
            return;
        }
    g_holdInterrupts.push_back({panel, control, interrupt});
}

void RegisterCallbacks(const CallbackBinding* table, std::size_t count)
{
    g_callbacks.assign(table, table + count);
}

void SetValueChangeHandler(void (*changed)(int panel, int control))
{
    g_valueChangeHandler = changed;
}

namespace {

// A button's second key beside its mnemonic (the panel file's property
// "extraShortcut", e.g. Esc for Stop): it presses the button as the mnemonic
// does, while the button is usable.
void addExtraShortcut(QAbstractButton* button)
{
    const QString keys = button->property("extraShortcut").toString();
    if (keys.isEmpty())
        return;
    auto* shortcut = new QShortcut(QKeySequence(keys), button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->animateClick();
    });
}

} // namespace

namespace karvo::platform {

void bindPanelEvents(int panel)
{
    PanelRecord* record = panelRecord(panel);
    if (!record)
        return;
    QWidget* panelW = record->widget.data();
    for (auto it = record->controls.constBegin(); it != record->controls.constEnd(); ++it) {
        QWidget* w = it.value().data();
        if (auto* ring = qobject_cast<QComboBox*>(w))
            takeRingItemValues(ring);
        // Before any callback hears of an operator's change: a held value
        // gives way to it, the value-change handler hears of it, and a
        // switch shows the text of its new state.
        releaseHeldValueOnChange(w);
        onOperatorChange(w, [panel, control = it.key()] {
            if (g_valueChangeHandler)
                g_valueChangeHandler(panel, control);
        });
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            QObject::connect(button, &QAbstractButton::toggled, button,
                             [button] { updateSwitchText(button); });
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            addExtraShortcut(button);
        if (!w->property("callback").isValid())
            continue;
        bindControl(panel, it.key(), w);
    }
    const QVariant panelCallback = panelW->property("callback");
    if (panelCallback.isValid()) {
        if (const CallbackBinding* b = findCallback(panelCallback.toString()))
            record->callback = b->panel;
    }
    panelW->setProperty("karvoPanel", panel);
    panelW->installEventFilter(mapper());
}

void ringListOpening(QComboBox* ring)
{
    const QVariant panel = ring->property("karvoPanel");
    const QVariant control = ring->property("karvoControl");
    if (panel.isValid() && control.isValid())
        raiseCtrlEvent(panel.toInt(), control.toInt(), EVENT_LEFT_CLICK);
}

void raiseCtrlEvent(int panel, int control, int event, int data1, int data2)
{
    if (g_holds > 0 && event != EVENT_LEFT_CLICK) {
        void (*interrupt)() = event == EVENT_COMMIT ? holdInterruptOf(panel, control) : nullptr;
        if (interrupt)
            g_held.clear();
        g_held.push_back({panel, control, event, data1, data2});
        if (interrupt)
            interrupt();
        return;
    }
    QWidget* w = controlWidget(panel, control);
    if (!w)
        return;
    const CallbackBinding* b = findCallback(w->property("callback").toString());
    if (b && b->control)
        b->control(panel, control, event, nullptr, data1, data2);
}

void raisePanelEvent(int panel, int event)
{
    PanelRecord* record = panelRecord(panel);
    if (record && record->callback)
        record->callback(panel, event, nullptr, 0, 0);
}

} // namespace karvo::platform
