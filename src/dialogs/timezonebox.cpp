/*
 * An editable combo box of the zone choices, whose completer offers every entry that holds the
 * typed text in any letter case. Each edit goes through onEditTextChanged, which asks zoneForText
 * for an id and stores and emits it only when the text names a zone and the id differs from
 * m_zoneId. setZoneId writes m_zoneId and the shown text with signals blocked. When editing
 * finishes, the text is put back to the stored value.
 */
#include "dialogs/timezonebox.h"

#include "settings/timezones.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// As wide as the longer ids ("America/Argentina/Buenos_Aires"); the list
// shows the longest in full.
constexpr int kShownCharacters = 26;
constexpr int kVisibleItems = 16;

} // namespace

TimeZoneBox::TimeZoneBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Enter on typed text adds no item, so the list holds only the choices.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(kVisibleItems);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kShownCharacters);
    addItems(timeZoneChoices());

    auto *completer = new QCompleter(model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(kVisibleItems);
    setCompleter(completer);

    setZoneId(QString());
    connect(this, &QComboBox::editTextChanged, this, &TimeZoneBox::onEditTextChanged);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &TimeZoneBox::onEditingFinished);
}

void TimeZoneBox::setZoneId(const QString &id)
{
    const QSignalBlocker blocker(this);
    m_zoneId = id;
    const QString text = zoneChoiceFor(id);
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An id missing from the list, such as one the system does not know, gives index -1 and is
    // still shown as edit text.
    setCurrentIndex(index);
    if (index < 0)
        setEditText(text);
}

std::optional<QString> TimeZoneBox::zoneForText(const QString &text) const
{
    // A box cleared to type another name has not chosen local time.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QString id = zoneIdFromChoice(text);
    if (id.isEmpty())
        return QString();
    // Case aside, as the list spells it: "asia/tokyo" is Asia/Tokyo.
    const int index = findText(id, Qt::MatchFixedString);
    if (index >= 0)
        return zoneIdFromChoice(itemText(index));
    if (isKnownTimeZone(id))
        return id;
    return std::nullopt;
}

void TimeZoneBox::onEditTextChanged(const QString &text)
{
    const std::optional<QString> id = zoneForText(text);
    // Blank or unknown text leaves the value alone, and the same id is never emitted twice in a
    // row.
    if (!id || *id == m_zoneId)
        return;
    m_zoneId = *id;
    emit zoneChosen(m_zoneId);
}

void TimeZoneBox::onEditingFinished()
{
    if (currentText() != zoneChoiceFor(m_zoneId))
        setZoneId(m_zoneId);
}
