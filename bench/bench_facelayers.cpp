// How much the face layers cost on top of rendering the face itself.
//
// For each built-in face at a small and a full-screen size:
//   render     - QSvgRenderer into a cleared premultiplied image, nothing else;
//   pipeline   - what a clock window does when its face changes:
//                buildFaceLayers with recolouring, then the copy for the hit
//                mask (at pixel ratio 1 the same image, so no work);
//   sequential - the same results from the separate functions one after the
//                other (renderFaceImage, opaqueBounds, contentRadius,
//                recolorByTone, edgeDensity), as the window did before.
// The pipeline should cost at most one and a half renders. Measure CPU time
// on a shared machine: -perf -perfcounter task-clock.
//
// Large images come from the heap. By default glibc hands freed memory above
// a threshold back to the kernel, so every iteration of the pipeline, which
// holds two full-size images at once, would pay for fresh pages (a few tens
// of milliseconds at 1080 px on a virtual machine) while the single image of
// the bare render is recycled. initTestCase keeps freed memory in the process
// so that both measure the drawing and the image work; set
// HORALO_BENCH_MALLOC_DEFAULTS=1 to measure with the allocator as it comes.

#include "faces/clockface.h"
#include "faces/facelayers.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

class BenchFaceLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void render_data() { faces(); }
    void render();
    void pipeline_data() { faces(); }
    void pipeline();
    void sequential_data() { faces(); }
    void sequential();

private:
    static void faces();
};

void BenchFaceLayers::initTestCase()
{
#if defined(__GLIBC__)
    if (!qEnvironmentVariableIsSet("HORALO_BENCH_MALLOC_DEFAULTS")) {
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
#endif
}

void BenchFaceLayers::faces()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("size");
    const QList<QPair<const char *, QString>> faces = {
        {"default", QString()},
        {"icon", QStringLiteral("builtin:icon")},
        {"silver", QStringLiteral("builtin:silver")},
        {"honeycomb", QStringLiteral("builtin:honeycomb")},
        {"spiral", QStringLiteral("builtin:spiral")},
        {"kaleidoscope", QStringLiteral("builtin:kaleidoscope:1")},
    };
    for (const int size : {200, 1080})
        for (const auto &[name, reference] : faces)
            QTest::addRow("%s %d", name, size) << reference << size;
}

void BenchFaceLayers::render()
{
    QFETCH(QString, reference);
    QFETCH(int, size);
    const auto face =
        loadFace(reference, QStringLiteral("#ffffff"), QStringLiteral("#000000"), false);
    QBENCHMARK
    {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        face->renderer->render(&painter, QRectF(0, 0, size, size));
    }
}

void BenchFaceLayers::pipeline()
{
    QFETCH(QString, reference);
    QFETCH(int, size);
    const auto face =
        loadFace(reference, QStringLiteral("#ffffff"), QStringLiteral("#000000"), false);
    const FaceLayerColors colors {QStringLiteral("#0b0d14"), QStringLiteral("#3aa0d8"), 90, 100};
    double checksum = 0;
    QBENCHMARK
    {
        const FaceLayers layers =
            buildFaceLayers(*face, size, size, QPointF(0.5 * size, 0.5 * size), &colors);
        const QImage mask =
            layers.image.scaled(QSize(size, size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        checksum += layers.bounds.width() + layers.radius + layers.density + mask.width();
    }
    QVERIFY(checksum > 0);
}

void BenchFaceLayers::sequential()
{
    QFETCH(QString, reference);
    QFETCH(int, size);
    const auto face =
        loadFace(reference, QStringLiteral("#ffffff"), QStringLiteral("#000000"), false);
    double checksum = 0;
    QBENCHMARK
    {
        const QImage image = renderFaceImage(*face, size, size);
        const QRect box = opaqueBounds(image);
        const double radius = contentRadius(image, QPointF(0.5 * size, 0.5 * size));
        const QImage shown =
            recolorByTone(image, QStringLiteral("#0b0d14"), QStringLiteral("#3aa0d8"), 90, 100);
        const QImage mask =
            image.scaled(QSize(size, size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        checksum += box.width() + radius + edgeDensity(shown) + mask.width();
    }
    QVERIFY(checksum > 0);
}

QTEST_MAIN(BenchFaceLayers)
#include "bench_facelayers.moc"
