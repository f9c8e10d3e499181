/*
 * Gives drawing tests a QPaintDevice that records instead of rasterising. QPainter drives the
 * private Engine, which appends each line and each ellipse to the device's public lists, along
 * with the painter's pen, brush and opacity at that moment. Every other primitive is only counted.
 * metric describes a fixed 96 dpi device of the given size.
 */
#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

// A paint device that draws nothing and remembers the lines and ellipses
// painted on it, with the pen, brush and opacity each was painted with.
struct RecordedLine
{
    QLineF line;
    QColor color;
    double width = 0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    double opacity = 1;
};

struct RecordedEllipse
{
    QRectF rect;
    Qt::PenStyle penStyle = Qt::SolidLine;
    Qt::BrushStyle brushStyle = Qt::NoBrush;
    QColor brushColor;
    double opacity = 1;
};

class PaintRecorder : public QPaintDevice
{
public:
    // The size is reported only through metric; no pixel storage exists.
    explicit PaintRecorder(int width = 400, int height = 400)
        : m_engine(this)
        , m_width(width)
        , m_height(height)
    {
    }
    ~PaintRecorder() override = default;

    // Returns the mutable engine from a const method, as the QPaintDevice override's signature
    // requires.
    QPaintEngine *paintEngine() const override { return &m_engine; }

    QList<RecordedLine> lines;
    QList<RecordedEllipse> ellipses;
    int otherCalls = 0; // paths, polygons, pixmaps, text and the like
    int textItems = 0; // of those, runs of text

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(PaintRecorder *device)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        // State changes are ignored; the pen, brush and opacity are read from painter() when each
        // primitive is drawn.
        void updateState(const QPaintEngineState &) override { }

        void drawLines(const QLineF *lines, int count) override
        {
            // One pen is read for the whole batch, so all lines of one call share colour, width
            // and cap.
            const QPen pen = painter()->pen();
            for (int i = 0; i < count; ++i)
                m_device->lines.append(
                    {lines[i], pen.color(), pen.widthF(), pen.capStyle(), painter()->opacity()});
        }
        void drawLines(const QLine *lines, int count) override
        {
            for (int i = 0; i < count; ++i) {
                // Integer lines are converted and sent through the QLineF overload, so both
                // overloads record alike.
                const QLineF line(lines[i]);
                drawLines(&line, 1);
            }
        }
        void drawEllipse(const QRectF &rect) override
        {
            const QBrush brush = painter()->brush();
            m_device->ellipses.append({rect, painter()->pen().style(), brush.style(), brush.color(),
                                       painter()->opacity()});
        }
        void drawEllipse(const QRect &rect) override { drawEllipse(QRectF(rect)); }
        // Each call counts once, whatever it carries: drawRects with three rects adds 1.
        void drawPath(const QPainterPath &) override { ++m_device->otherCalls; }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++m_device->otherCalls; }
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override { ++m_device->otherCalls; }
        void drawPoints(const QPointF *, int) override { ++m_device->otherCalls; }
        void drawPoints(const QPoint *, int) override { ++m_device->otherCalls; }
        void drawRects(const QRectF *, int) override { ++m_device->otherCalls; }
        void drawRects(const QRect *, int) override { ++m_device->otherCalls; }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override
        {
            ++m_device->otherCalls;
        }
        void drawImage(const QRectF &, const QImage &, const QRectF &,
                       Qt::ImageConversionFlags) override
        {
            ++m_device->otherCalls;
        }
        void drawTextItem(const QPointF &, const QTextItem &) override
        {
            ++m_device->otherCalls;
            ++m_device->textItems;
        }
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override
        {
            ++m_device->otherCalls;
        }

    private:
        PaintRecorder *m_device;
    };

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            // Millimetres at 96 dpi: 254/960 is 25.4 mm per inch over 96 pixels, so 400 px gives
            // 105 after integer division.
            return m_width * 254 / 960;
        case PdmHeightMM:
            return m_height * 254 / 960;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // A ratio of 1 scaled by QPaintDevice's fixed factor, in step with
            // PdmDevicePixelRatio.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Mutable so that the const paintEngine can return a non-const pointer. It is declared before
    // the sizes and built with this device.
    mutable Engine m_engine;
    int m_width;
    int m_height;
};
