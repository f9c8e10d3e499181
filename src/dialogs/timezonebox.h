#pragma once

#include <QComboBox>

#include <optional>

// The settings dialog's time zone chooser: an editable combo box listing
// "Local time" and then every zone id the system knows. Typing narrows the
// list to the entries that hold the text anywhere, in any letter case.
//
// The box stands for one time_zone value. What the user types becomes that
// value only once it names "Local time" or a zone the system knows, so a
// half-typed or unknown id never reaches the clock; when the box loses focus
// it shows the value again. A value set from a record is shown as it is,
// even an id the system does not know, so saving keeps it.
class TimeZoneBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TimeZoneBox(QWidget *parent = nullptr);

    // The time_zone the box stands for: "" for local time.
    QString zoneId() const { return m_zoneId; }
    // Shows id without emitting anything.
    void setZoneId(const QString &id);

    // The time_zone the text names, in any letter case, spelt as the list
    // has it: "" for "Local time"; nothing for a blank text or one that names
    // no zone the system knows.
    std::optional<QString> zoneForText(const QString &text) const;

signals:
    // The user made id the value.
    void zoneChosen(const QString &id);

private:
    void onEditTextChanged(const QString &text);
    void onEditingFinished();

    QString m_zoneId;
};
