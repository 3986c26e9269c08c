// A main window taller or wider than the screen (a 1366 x 768 service
// laptop): the window is made to fit the screen's free area, its controls
// scroll inside it, and the status line, the operator's only feedback, moves
// to the window's bottom edge where it always stays in view. On a screen the
// window fits, nothing changes.
#include "platform/screen_fit.h"
#include "platform/qt_registry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {

// Room the window manager's frame takes around a window (title bar, border),
// counted before the window is first shown.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
constexpr int kStatusMargin = 4;

// Keeps the scroll area and the status line in place while the window is
// resized.
class FittedWindow : public QObject {
public:
    FittedWindow(QWidget* window, QScrollArea* area, QWidget* status)
        : QObject(window), window_(window), area_(area), status_(status)
    {
        window->installEventFilter(this);
    }

    void layOut()
    {
        const int statusHeight = status_ ? status_->height() : 0;
        const int bottom = status_ ? statusHeight + 2 * kStatusMargin : 0;
        area_->setGeometry(0, 0, window_->width(), window_->height() - bottom);
        if (status_)
            status_->setGeometry(kStatusMargin, window_->height() - statusHeight - kStatusMargin,
                                 window_->width() - 2 * kStatusMargin, statusHeight);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Resize)
            layOut();
        return false;
    }

private:
    QWidget* window_;
    QScrollArea* area_;
    QWidget* status_;
};

QWidget* statusLineOf(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->property("statusLine").toBool())
            return w;
    return nullptr;
}

// Fits `window` into a free area of `room` (the frame included).
void fitWindowToRoom(QWidget* window, QSize room)
{
    if (window->property("karvoFitted").toBool())
        return;
    const QSize full = window->size();
    int width = std::min(full.width(), room.width() - kFrameWidth);
    int height = std::min(full.height(), room.height() - kFrameHeight);
    if (width == full.width() && height == full.height())
        return;
    // Where there is room, the window widens by the scroll bar it now has,
    // so that a window cut in height only does not scroll sideways too.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    if (height < full.height())
        width = std::min(full.width() + bar, room.width() - kFrameWidth);
    window->setProperty("karvoFitted", true);

    // Everything the window holds moves onto a page of the window's full
    // size inside a scroll area; the places of the controls on it stay.
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("karvoScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setAccessibleName(QStringLiteral("Window contents"));
    auto* page = new QWidget;
    page->setFixedSize(full);
    QWidget* status = statusLineOf(window);
    const QList<QWidget*> children =
        window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child == area)
            continue;
        const QPoint at = child->pos();
        const bool shown = !child->isHidden();
        child->setParent(page);
        child->move(at);
        child->setVisible(shown);
    }
    if (status) {
        const QSize size = status->size();
        status->setParent(window);
        status->resize(size);
        status->show();
    }
    area->setWidget(page);
    area->show();

    window->setMinimumSize(0, 0);
    window->resize(width, height);
    auto* fitted = new FittedWindow(window, area, status);
    fitted->layOut();
}

} // namespace

namespace karvo::platform {

void fitWindowToScreen(QWidget* window)
{
    // The offscreen platform's screen is an invented 800 x 600 that no one
    // looks at: there (tests, the command line) the window keeps its size.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    if (window->property("karvoFitted").toBool())
        return;
    fitWindowToRoom(window, room.size());
    if (window->property("karvoFitted").toBool())
        window->move(room.topLeft());
}

} // namespace karvo::platform

int FitPanelToScreen(int panel, int width, int height)
{
    QWidget* w = karvo::platform::panelWidget(panel);
    if (!w || !w->isWindow())
        return -1;
    fitWindowToRoom(w, QSize(width, height));
    return 0;
}
