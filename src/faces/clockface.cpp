#include "faces/clockface.h"

#include "faces/builtinfaces.h"
#include "settings/clocksettings.h"
#include "settings/facereference.h"
#include "settings/regularfile.h"

#include <QFileInfo>
#include <QSvgRenderer>
#include <QtGlobal>

#include <algorithm>

#include <stdexcept>

namespace {

// However a file is drawn, a dial stays within this many times as tall as it
// is wide (or as wide as tall): a face of 1 by 100,000 units would otherwise
// ask for a window millions of pixels high.
constexpr double kMaxAspect = 8.0;

double artworkAspect(const QSvgRenderer &renderer)
{
    const QRectF box = renderer.viewBoxF();
    double aspect = 1.0;
    if (box.width() > 0 && box.height() > 0) {
        aspect = box.height() / box.width();
    } else {
        const QSize size = renderer.defaultSize();
        if (size.width() > 0 && size.height() > 0)
            aspect = double(size.height()) / size.width();
    }
    return std::clamp(aspect, 1.0 / kMaxAspect, kMaxAspect);
}

// Loads an SVG file (gzip-compressed or not) into renderer. Only a regular
// file within the size limit is read, so a FIFO or device named as a face
// never blocks the clock.
bool loadFaceFile(QSvgRenderer &renderer, const QString &path)
{
    const auto bytes = readRegularFile(path);
    return bytes && renderer.load(*bytes);
}

// Loads the face a reference names. A non-empty reference that cannot be
// loaded raises the program's one exception, caught by loadFace. An unknown
// built-in name is not an error: it gives the default face with an empty
// reference.
std::unique_ptr<ClockFace> loadFaceOrThrow(const QString &reference, const QString &faceColor,
                                           const QString &wireColor, bool dominantToFace)
{
    auto face = std::make_unique<ClockFace>();
    face->reference = reference;

    const QLatin1String prefix(kBuiltinPrefix);
    if (reference.startsWith(prefix)) {
        const QString name = reference.mid(prefix.size());
        if (isBuiltinFaceName(name)) {
            face->builtinName = name;
        } else {
            qWarning("WARNING: unknown built-in face %s; using the default",
                     name.toLocal8Bit().constData());
            face->reference.clear();
        }
    }

    face->renderer = std::make_unique<QSvgRenderer>();
    bool loaded = false;
    if (!face->builtinName.isEmpty())
        loaded = face->renderer->load(
            builtinFaceSvg(face->builtinName, faceColor, wireColor, dominantToFace));
    else if (!face->reference.isEmpty())
        loaded = loadFaceFile(*face->renderer, face->reference);
    else
        loaded = face->renderer->load(defaultFaceSvg());

    if (!loaded) {
        face->renderer->load(defaultFaceSvg());
        if (!face->reference.isEmpty())
            throw std::runtime_error("could not load face");
    }

    face->aspect = artworkAspect(*face->renderer);
    return face;
}

} // namespace

ClockFace::ClockFace() = default;
ClockFace::~ClockFace() = default;

FaceInputs faceInputs(const ClockSettings &settings)
{
    FaceInputs inputs;
    inputs.reference = settings.face_default ? QString() : settings.face_svg;
    inputs.faceColor = settings.face_recolor ? QString::fromLatin1(kWhite) : settings.face_color;
    inputs.wireColor = settings.face_recolor ? QString::fromLatin1(kBlack) : settings.wire_color;
    inputs.dominantToFace = settings.face_color_rolled && !settings.face_recolor;
    return inputs;
}

std::unique_ptr<ClockFace> loadFace(const QString &reference, const QString &faceColor,
                                    const QString &wireColor, bool dominantToFace)
{
    if (!reference.isEmpty()) {
        try {
            return loadFaceOrThrow(reference, faceColor, wireColor, dominantToFace);
        } catch (const std::runtime_error &) {
            qWarning("WARNING: could not load face %s", reference.toLocal8Bit().constData());
        }
    }
    return loadFaceOrThrow(QString(), faceColor, wireColor, dominantToFace);
}

std::unique_ptr<ClockFace> loadFace(const FaceInputs &inputs)
{
    return loadFace(inputs.reference, inputs.faceColor, inputs.wireColor, inputs.dominantToFace);
}

QString faceDisplayName(const ClockFace &face)
{
    if (face.reference.isEmpty())
        return QString::fromLatin1(kBuiltinDisplayName);
    if (face.builtinName.isEmpty())
        return QFileInfo(face.reference).fileName();
    if (face.builtinName == u"icon")
        return QStringLiteral("gradient dial");
    if (face.builtinName == u"silver")
        return QStringLiteral("silver dial");
    if (face.builtinName == u"spiral")
        return QStringLiteral("spiral dial");
    if (face.builtinName == u"honeycomb")
        return QStringLiteral("honeycomb");
    if (face.builtinName.startsWith(QLatin1String(kKaleidoscopeName) + u':'))
        return QLatin1String(kKaleidoscopeName);
    return face.builtinName;
}
