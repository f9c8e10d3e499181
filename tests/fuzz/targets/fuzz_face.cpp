// The face loader: any bytes in a face file the user chooses load (or fall
// back to the default face) and render into the clock's layers without a
// crash, at a small size so that each run is cheap.
#include "fuzzing.h"

#include "faces/clockface.h"
#include "faces/facelayers.h"

#include <QGuiApplication>
#include <QSvgRenderer>

#include <cmath>

#include <sanitizer/lsan_interface.h>

namespace {

constexpr int kSide = 40;

void loadAndRender(const uint8_t *data, size_t size)
{
    static const QString path = fuzzing::privateDir() + QStringLiteral("/face.svg");
    fuzzing::writeInput(path, data, size);

    const std::unique_ptr<ClockFace> face =
        loadFace(path, QStringLiteral("#ffffff"), QStringLiteral("#000000"), false);
    fuzzing::check(face && face->renderer && face->renderer->isValid(), "no face after loading");
    fuzzing::check(std::isfinite(face->aspect) && face->aspect > 0,
                   "the face's aspect is not a positive number");
    faceDisplayName(*face);

    const FaceLayerColors colors {QStringLiteral("#000000"), QStringLiteral("#ffffff"), 100, 60};
    const FaceLayers layers =
        buildFaceLayers(*face, kSide, kSide, QPointF(kSide / 2.0, kSide / 2.0), &colors);
    fuzzing::check(layers.image.isNull() || layers.image.size() == QSize(kSide, kSide),
                   "the face rendered at another size");
    fuzzing::check(std::isfinite(layers.radius) && std::isfinite(layers.density),
                   "the face's measurements are not numbers");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzing::quietQtMessages();
    fuzzing::privateEnvironment();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and painting need the application; it lives for the whole run.
    // The font library keeps (and never frees) what its first use sets up:
    // let that happen here, out of the leak checker's sight, rather than in
    // the first input that holds text.
    __lsan_disable();
    static int argc = 1;
    static char name[] = "fuzz_face";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *application = new QGuiApplication(argc, argv);
    Q_UNUSED(application);
    static const char text[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'>"
                               "<text x='2' y='20' font-size='9'>12</text></svg>";
    loadAndRender(reinterpret_cast<const uint8_t *>(text), sizeof text - 1);
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    loadAndRender(data, size);
    return 0;
}
