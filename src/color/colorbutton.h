#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>

class ColorPickerDialog;

// A push button that shows one colour as a swatch and edits it with the
// program's own colour chooser, reporting every change while the user is
// still choosing.
class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(const QColor &color = QColor(), bool alphaChecker = false,
                         const QString &title = QString(), QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Shows `color` when it is valid; emits nothing.
    void setColor(const QColor &color);
    bool alphaChecker() const { return m_alphaChecker; }
    void setAlphaChecker(bool on);
    QString title() const { return m_title; }
    // The chooser this button opened, while it is open.
    ColorPickerDialog *chooser() const;

    QSize sizeHint() const override;

signals:
    // The colour changed through the chooser.
    void colorSet();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onClicked();
    void onChooserColorChanged(const QColor &color);
    void onChooserFinished(int result);

    QColor m_color;
    bool m_alphaChecker = false;
    QString m_title;
    QPointer<ColorPickerDialog> m_chooser;
    // The colour shown when the chooser opened; Cancel brings it back.
    QColor m_colorBeforeChooser;
};
