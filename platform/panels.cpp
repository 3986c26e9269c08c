// Panels: loading panels from the panel file,
// showing and discarding them, and the control registry the other
// operations look controls up in.
#include "platform/numeric_indicator.h"
#include "platform/qt_registry.h"
#include "platform/test_hooks.h"
#include "platform/ui_loader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMap>
#include <QPixmap>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace karvo::platform {
namespace {

// A panel starts as a description in a file and ends as a widget known by an integer handle.
// LoadPanel picks one panel out of the file, gives it its new parent, and matches the registered
// control names to its widgets. The other operations turn a handle, or a handle with a control id,
// back into a widget and report failure when there is none. RegisterControls must run before
// LoadPanel, because the list is read only while a panel loads.
std::vector<ControlInfo> g_controls;
QMap<int, PanelRecord> g_loadedPanels; // every panel loaded and not yet discarded, by handle
// Counting starts at 1 because LoadPanel takes parent 0 to mean no parent. A handle is not given
// out again after DiscardPanel, so an old one finds nothing rather than another panel.
int g_nextPanelHandle = 1;

// Only finds the panel: `root` still owns it until LoadPanel gives it another parent. A child
// without the property is skipped, since its number would otherwise read as 0.
QWidget* takePanelOut(QWidget* root, int resourceNumber)
{
    const auto children = root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const QVariant number = child->property("resourceNumber");
        if (number.isValid() && number.toInt() == resourceNumber)
            return child;
    }
    return nullptr;
}

} // namespace

QString pathFromProgram(const char* path)
{
    return path ? QString::fromUtf8(path) : QString();
}

QString fileBesideProgram(const char* file)
{
    const QString name = pathFromProgram(file);
    if (QFileInfo(name).isAbsolute())
        return name;
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    // Found from the program's own place, so that any install prefix works.
    const QString installed = programDir.filePath(QStringLiteral("../share/karvo-divar/") + name);
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    // Found in neither place: the caller still gets a full path, and LoadPanel's open then fails
    // with -2.
    return beside;
}

void copyOut(const QString& text, char* out, std::size_t size)
{
    if (!out || size == 0)
        return;
    const QByteArray bytes = text.toUtf8();
    // One byte is kept for the terminator. With "aé" (3 bytes) and size 3, n starts at 2, byte 2
    // continues the é, so n steps back to 1 and the result is "a".
    std::size_t n = std::min(std::size_t(bytes.size()), size - 1);
    // Never end inside a character: step back over its continuation bytes.
    if (n < std::size_t(bytes.size()))
        while (n > 0 && (static_cast<unsigned char>(bytes[qsizetype(n)]) & 0xC0) == 0x80)
            --n;
    std::memcpy(out, bytes.constData(), n);
    out[n] = '\0';
}

bool copyPathOut(const QString& path, char* out, std::size_t size)
{
    if (!out || size == 0)
        return false;
    const QByteArray bytes = path.toUtf8();
    // Equal is already too long because of the terminator: 10 bytes of path need a size of 11.
    if (std::size_t(bytes.size()) >= size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, bytes.constData(), std::size_t(bytes.size()));
    out[bytes.size()] = '\0';
    return true;
}

// The pointer leads into g_loadedPanels, so it must not be used after the panel's entry is
// removed. An entry whose widget is null counts as not loaded.
PanelRecord* panelRecord(int panel)
{
    auto it = g_loadedPanels.find(panel);
    if (it == g_loadedPanels.end() || it->widget.isNull())
        return nullptr;
    return &it.value();
}

QWidget* panelWidget(int panel)
{
    PanelRecord* record = panelRecord(panel);
    return record ? record->widget.data() : nullptr;
}

QWidget* controlWidget(int panel, int control)
{
    PanelRecord* record = panelRecord(panel);
    if (!record)
        return nullptr;
    auto it = record->controls.constFind(control);
    return it == record->controls.constEnd() ? nullptr : it->data();
}

int addRuntimeControl(int panel, QWidget* widget)
{
    PanelRecord* record = panelRecord(panel);
    if (!record)
        return -1;
    const int id = record->nextRuntimeControl++;
    record->controls.insert(id, widget);
    return id;
}

QRect controlRectOnPanel(int panel, QWidget* w)
{
    QWidget* panelW = panelWidget(panel);
    if (!panelW || !w)
        return {};
    // A direct child's position is already in panel coordinates. For a deeper one mapTo adds up
    // the positions between, which requires the panel to be an ancestor of `w`.
    const QPoint topLeft = w->parentWidget() == panelW ? w->pos() : w->mapTo(panelW, QPoint(0, 0));
    return QRect(topLeft, w->size());
}

} // namespace karvo::platform

using namespace karvo::platform;

void RegisterControls(const ControlInfo* list, std::size_t count)
{
    // Replaces the whole list; panels already loaded keep the controls they were matched with.
    g_controls.assign(list, list + count);
}

int LoadPanel(int parent, const char* file, int resourceNumber)
{
    if (!QCoreApplication::instance() || !file)
        return -1;
    QWidget* parentW = nullptr;
    if (parent != 0) {
        parentW = panelWidget(parent);
        if (!parentW)
            return -1;
    }
    QFile uir(fileBesideProgram(file));
    if (!uir.open(QIODevice::ReadOnly))
        return -2;
    PanelLoader loader;
    std::unique_ptr<QWidget> root(loader.load(&uir));
    if (!root)
        return -3;
    QWidget* panelW = takePanelOut(root.get(), resourceNumber);
    if (!panelW)
        return -4;
    // Must come before the controls are looked up: it deletes spin boxes and puts indicators of
    // the same name in their place, so earlier pointers would dangle.
    replaceReadOnlyNumerics(panelW);
    const QRect geometry = panelW->geometry();
    // Takes the panel out of `root`, which deletes everything else from the file on return. The
    // geometry is read first because setParent moves the widget to (0, 0).
    panelW->setParent(parentW);
    if (parentW) {
        panelW->move(geometry.topLeft());
    } else {
        panelW->setWindowFlags(Qt::Window);
        panelW->resize(geometry.size());
    }
    // An explicit hide keeps a child panel hidden even when its parent is shown, until
    // DisplayPanel.
    panelW->hide();

    const int handle = g_nextPanelHandle++;
    PanelRecord record;
    record.widget = panelW;
    record.resourceNumber = resourceNumber;
    record.parentHandle = parent;
    for (const ControlInfo& info : g_controls) {
        if (info.panelResource != resourceNumber)
            continue;
        if (QWidget* w = panelW->findChild<QWidget*>(QString::fromLatin1(info.name)))
            record.controls.insert(info.id, w);
    }
    // Stored before the events are bound, since bindPanelEvents gets only the handle and must be
    // able to find the record by it.
    g_loadedPanels.insert(handle, record);
    bindPanelEvents(handle);
    return handle;
}

int DisplayPanel(int panel)
{
    QWidget* w = panelWidget(panel);
    if (!w)
        return -1;
    if (w->isWindow())
        fitWindowToScreen(w);
    w->show();
    if (!w->isWindow())
        w->raise();
    return 0;
}

int HidePanel(int panel)
{
    QWidget* w = panelWidget(panel);
    if (!w)
        return -1;
    w->hide();
    return 0;
}

int DiscardPanel(int panel)
{
    PanelRecord* record = panelRecord(panel);
    if (!record)
        return -1;
    QWidget* w = record->widget.data();
    forgetGraphsOf(w);
    // `record` is invalid from here on, which is why the widget was fetched first. With the entry
    // gone before the delete, no lookup by handle can reach a half-destroyed panel.
    g_loadedPanels.remove(panel);
    delete w;
    return 0;
}

int SetActivePanel(int panel)
{
    QWidget* w = panelWidget(panel);
    if (!w)
        return -1;
    w->activateWindow();
    return 0;
}

int SetActiveCtrl(int panel, int control)
{
    QWidget* w = controlWidget(panel, control);
    if (!w)
        return -1;
    w->setFocus(Qt::OtherFocusReason);
    return 0;
}

int GetProjectDir(char* dir, std::size_t size)
{
    if (!dir || size == 0)
        return -1;
    // A folder that does not fit is left empty rather than cut: the file
    // dialogs then start in the working folder instead of a wrong one.
    return copyPathOut(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()), dir, size)
               ? 0
               : -1;
}

// The result is a QWidget pointer passed as void, so it must be cast back to exactly QWidget*.
void* PanelWidget(int panel)
{
    drawPendingGraphs();
    return panelWidget(panel);
}

int SavePanelImage(int panel, const char* file)
{
    QWidget* w = panelWidget(panel);
    if (!w || !file)
        return -1;
    drawPendingGraphs();
    QCoreApplication::processEvents();
    return w->grab().save(pathFromProgram(file), "PNG") ? 0 : -1;
}

// The name belongs to the class's static data and is not to be freed. A replaced read-only spin
// box reports the indicator's class.
const char* ControlClassName(int panel, int control)
{
    QWidget* w = controlWidget(panel, control);
    return w ? w->metaObject()->className() : "";
}

int IsCtrlShown(int panel, int control)
{
    QWidget* w = controlWidget(panel, control);
    // isVisible is false while an ancestor is hidden, so controls of a hidden panel give 0.
    return w && w->isVisible() ? 1 : 0;
}
