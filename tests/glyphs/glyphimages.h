#pragma once

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>

// A transparent image of `size` with `icon` painted into `rect`.
inline QImage paintedIcon(const QIcon &icon, QSize size, QRect rect,
                          QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off,
                          qreal opacity = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(opacity);
    icon.paint(&painter, rect, Qt::AlignCenter, mode, state);
    return image;
}

// The smallest rectangle holding every pixel that is not fully transparent.
inline QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

inline int maxAlpha(const QImage &image)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    }
    return most;
}

// The colour of the fully opaque pixels, or an invalid colour when there are none
// or they disagree.
inline QColor solidColor(const QImage &image)
{
    QColor found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) != 255)
                continue;
            const QColor color = QColor::fromRgb(pixel);
            if (found.isValid() && found != color)
                return {};
            found = color;
        }
    }
    return found;
}

// Sets the application palette's window colour for one test and restores the palette.
class WindowColorScope
{
public:
    explicit WindowColorScope(const QColor &window)
        : m_saved(QApplication::palette())
    {
        QPalette palette = m_saved;
        palette.setColor(QPalette::Window, window);
        QApplication::setPalette(palette);
    }
    ~WindowColorScope() { QApplication::setPalette(m_saved); }
    WindowColorScope(const WindowColorScope &) = delete;
    WindowColorScope &operator=(const WindowColorScope &) = delete;

private:
    QPalette m_saved;
};
