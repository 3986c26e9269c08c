// Panels: the application object, loading panels from the panel file,
// showing and discarding them, and the control registry the other
// operations look controls up in.
#include "platform/qt_registry.h"
#include "platform/ui_loader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QMap>
#include <QPixmap>

#include <cstring>
#include <memory>
#include <vector>

namespace karvo::platform {
namespace {

std::vector<ControlInfo> g_controls;
QMap<int, PanelRecord> g_panels;
int g_nextPanelHandle = 1;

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

QString fileBesideProgram(const char* file)
{
    const QString name = QString::fromLocal8Bit(file);
    if (QFileInfo(name).isAbsolute())
        return name;
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void copyOut(const QString& text, char* out, std::size_t size)
{
    if (!out || size == 0)
        return;
    const QByteArray bytes = text.toUtf8();
    std::strncpy(out, bytes.constData(), size - 1);
    out[size - 1] = '\0';
}

PanelRecord* panelRecord(int panel)
{
    auto it = g_panels.find(panel);
    if (it == g_panels.end() || it->widget.isNull())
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
    const QPoint topLeft = w->parentWidget() == panelW ? w->pos() : w->mapTo(panelW, QPoint(0, 0));
    return QRect(topLeft, w->size());
}

} // namespace karvo::platform

using namespace karvo::platform;

void RegisterControls(const ControlInfo* list, std::size_t count)
{
    g_controls.assign(list, list + count);
}

int InitRunTime(int argc, char** argv)
{
    if (QCoreApplication::instance())
        return 0;
    static int s_argc;
    s_argc = argc;
    // Lives until the process ends: destroying it among the other program-wide
    // objects at exit would tear down widgets in an undefined order.
    new QApplication(s_argc, argv);
    return QCoreApplication::instance() ? 0 : -1;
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
    const QRect geometry = panelW->geometry();
    panelW->setParent(parentW);
    if (parentW) {
        panelW->move(geometry.topLeft());
    } else {
        panelW->setWindowFlags(Qt::Window);
        panelW->resize(geometry.size());
    }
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
    g_panels.insert(handle, record);
    bindPanelEvents(handle);
    return handle;
}

int DisplayPanel(int panel)
{
    QWidget* w = panelWidget(panel);
    if (!w)
        return -1;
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
    g_panels.remove(panel);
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
    copyOut(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()), dir, size);
    return 0;
}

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
    return w->grab().save(QString::fromLocal8Bit(file), "PNG") ? 0 : -1;
}

const char* ControlClassName(int panel, int control)
{
    QWidget* w = controlWidget(panel, control);
    return w ? w->metaObject()->className() : "";
}

int IsCtrlShown(int panel, int control)
{
    QWidget* w = controlWidget(panel, control);
    return w && w->isVisible() ? 1 : 0;
}
