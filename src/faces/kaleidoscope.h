#pragma once

#include <QByteArray>
#include <QString>

// The kaleidoscope face of a seed in the given colours, byte for byte the
// same on every run. Stored clocks depend on the exact output.
QByteArray kaleidoscopeSvg(quint64 seed, const QString &faceColor, const QString &wireColor,
                           bool dominantToFace);

// Gives the fill colour that covers most of the dial to faceColor; returns
// the text unchanged when faceColor is invalid or nothing dominates.
QByteArray applyDominantColor(const QByteArray &svg, const QString &faceColor);

// The generator's random source, exposed for tests.
class KaleidoscopeRandom
{
public:
    explicit KaleidoscopeRandom(quint64 seed);
    quint64 next64();
    double uniform(double lo, double hi);
    quint64 pick(quint64 n);
    quint64 state() const { return m_state; }

private:
    quint64 m_state;
};
