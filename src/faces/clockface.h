#pragma once

#include <QString>

#include <memory>

class QSvgRenderer;
struct ClockSettings;

// A loaded face; single owner, never null once loaded.
struct ClockFace
{
    ClockFace();
    ~ClockFace();
    ClockFace(const ClockFace &) = delete;
    ClockFace &operator=(const ClockFace &) = delete;

    QString reference; // as given, or "" when it named no known built-in face
    QString builtinName; // the text after "builtin:" for a known built-in face
    double aspect = 1.0; // height / width
    std::unique_ptr<QSvgRenderer> renderer;
};

// What a clock's settings give the face loader.
struct FaceInputs
{
    QString reference;
    QString faceColor;
    QString wireColor;
    bool dominantToFace = false;

    friend bool operator==(const FaceInputs &, const FaceInputs &) = default;
};
FaceInputs faceInputs(const ClockSettings &settings);

// Never fails: every problem ends in the default face and a warning.
std::unique_ptr<ClockFace> loadFace(const QString &reference, const QString &faceColor,
                                    const QString &wireColor, bool dominantToFace);
std::unique_ptr<ClockFace> loadFace(const FaceInputs &inputs);

QString faceDisplayName(const ClockFace &face);
