// Pictures of the graphs for the operator: a graph drawn at its size on the
// panel into a PNG file, which is written whole before it replaces an old one.
#include "platform/files.h"
#include "platform/frame_plot.h"
#include "platform/graph_widget.h"
#include "platform/qt_registry.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>

using namespace karvo::platform;

int WriteGraphPng(int panel, int control, const char* path)
{
    GraphState* state = graphState(panel, control);
    if (!state || !state->plot || !path || !*path)
        return 0;
    // A hidden graph is not drawn by the drawing schedule; its newest strip
    // points may still wait.
    bringUpToDate(*state);
    QCustomPlot* plot = state->plot.data();
    const QPixmap picture = plot->toPixmap(plot->width(), plot->height());
    QByteArray png;
    QBuffer buffer(&png);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        noteFileError(QStringLiteral("the picture could not be made"));
        return 0;
    }
    return WriteWholeFile(path, png.constData(), std::size_t(png.size()));
}
