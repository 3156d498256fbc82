/*
 * Keeps the automatic location last received beside the user's own entry and builds the record to
 * publish from whichever radio button is checked. The constructor reads the time zone table once;
 * InitWidget() then restores the stored choice, fills the combo box and starts the timer that
 * refreshes the shown times. Changes in the widgets lead to updateUi(), which sets the button and
 * redraws the preview. Setting or clearing the location emits locationChanged() first and then
 * calls resetUi(), which empties the widgets, hides the window and stops the timer.
 */
#include "ui/pc/Dialogs/location_publish.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QRegExp>
#include <QStandardItemModel>
#include <QTimer>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/Utils/widget_text_editing_adapter.h"
#include "ui_location_publish_dialog.h"

OVRA_LOG_SOURCE("ui/pc/Dialogs/location_publish")

namespace Dialogs {

namespace {

// The preview holds a clock time that is redrawn at this interval, so it can lag by up to a
// minute.
constexpr int kRefreshMs = 60000;
const char kTimeZoneTable[] = ":/location_data/timezone.csv";
// Stored as the opposite of the check box. It is only read here; a new choice leaves with
// locationChanged().
const char kDontAskAgain[] = "presence/location_publish/dontAskAgain";
const char kManuallyPublished[] = "presence/location_publish/manually_published";
const char kLastManualLocation[] = "presence/location_publish/last_published_manual_location";
const char kLastTimeZone[] = "presence/location_publish/last_published_timezone";
const char kLastIpAddress[] = "presence/location_publish/last_received_ip_address";

QVariant userSetting(const char* key, const QVariant& fallback) {
    return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key), fallback);
}

void setUserSetting(const char* key, const QVariant& value) {
    Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(key), value);
}

// The time now at a UTC offset, in the short format; empty without one.
QString timeAt(const QString& timeZone) {
    if (timeZone.isEmpty()) return QString();
    return Utils::StringHelper::timeToApplicationFormat(
        Utils::StringHelper::convertUtcOffsetToLocal(timeZone).time());
}

}  // namespace

using Corlen::Utils::Location::Info;

LocationPublish::LocationPublish(QWidget* parent)
    : Widgets::Window(parent, false, true),
      m_RefreshTimer(new QTimer(this)),
      m_Ui(std::make_unique<Ui_LocationPublishDialog>()) {
    m_Ui->setupUi(this);
    setCanMaximize(false);
    setResizable(false);

    loadTimeZoneDataFromCSV();
    m_RefreshTimer->setInterval(kRefreshMs);
    m_Ui->alwaysAskCheckbox->setChecked(!userSetting(kDontAskAgain, false).toBool());

    m_Ui->setLocationButton->setFocus();
    if (layout())
        resize(layout()->sizeHint());
    else
        OVRA_WARN << "Layout is NULL";

    PONDREL_CONNECT_CHECK(3, connect(m_Ui->setLocationButton, SIGNAL(clicked()), this,
                                     SLOT(setLocation())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->clearLocationButton, SIGNAL(clicked()), this,
                                     SLOT(clearLocation())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->regionEdit, SIGNAL(textChanged(const QString&)), this,
                                     SLOT(locationTextChanged())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->timeComboBox,
                                     SIGNAL(currentIndexChanged(const QString&)), this,
                                     SLOT(timezoneIndexChanged())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->autoLocation, SIGNAL(clicked()), this, SLOT(updateUi())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->dstCheckBox, SIGNAL(clicked()), this, SLOT(updateUi())));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Ui->manualLocation, SIGNAL(clicked()), this, SLOT(updateUi())));
    PONDREL_CONNECT_CHECK(3, connect(m_RefreshTimer, SIGNAL(timeout()), this,
                                     SLOT(updateTimeRelatedText())));

    Utils::TextEditingAdapter::createAdapters(this, getCreateTextFieldActionsHandler());
}

LocationPublish::~LocationPublish() = default;

// The window is hidden by resetUi(), and InitWidget() makes it ready for the next showing.
bool LocationPublish::handleClose() {
    resetUi();
    return false;
}

QString LocationPublish::getHelpContext() const { return QStringLiteral("locationPublish"); }

// Reads rows such as "Paris, Berlin",X,+01:00,Y into "(UTC+01:00) Paris, Berlin". The closing
// quote is looked for before the split, so the places may hold commas. Rows without it or with too
// few columns are skipped, and without the table the combo box has just its leading entries.
void LocationPublish::loadTimeZoneDataFromCSV() {
    QFile table(QString::fromLatin1(kTimeZoneTable));
    if (!table.open(QIODevice::ReadOnly)) return;
    while (!table.atEnd()) {
        // QByteArray::constData() ends the text at the first NUL byte.
        const QString line = QString::fromUtf8(table.readLine().constData()).mid(1);
        const int quote = line.indexOf(QLatin1Char('"'));
        if (quote < 0) continue;
        const QString places = line.left(quote);
        const QStringList rest = line.mid(quote + 2).split(QLatin1Char(','));
        if (rest.size() < 2) continue;
        const QString entry = QStringLiteral("(UTC%1) %2").arg(rest.at(1), places);
        // Prepending reverses the negative offsets: rows -01:00, -02:00, +00:00, +01:00 end up as
        // -02:00, -01:00, +00:00, +01:00.
        if (rest.at(1).startsWith(QLatin1Char('-')))
            m_TimeZones.prepend(entry);
        else
            m_TimeZones.append(entry);
    }
}

// Relabels the local wall clock as UTC and measures its distance from the real UTC time. At 14:30
// local and 12:30 UTC that is 7200 seconds, 120 minutes, "+02:00"; -12600 seconds give "-03:30".
// The sign is taken apart from the digits, so an offset under an hour keeps it.
QString LocationPublish::computerUtcOffset() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime wallClockAsUtc(now.date(), now.time(), Qt::UTC);
    const qint64 seconds = now.toUTC().secsTo(wallClockAsUtc);
    const qint64 minutes = qAbs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Rebuilds the whole list: "No Time" at index 0, a heading, the suggestions, then the table. The
// automatic entry appears only if locationsReceived() has brought a time zone before, and the last
// used one only if setLocation() stored one.
void LocationPublish::loadTimeZoneData() {
    QStringList leading = {tr("No Time"), tr("Suggested times"),
                           QStringLiteral("(UTC%1)").arg(computerUtcOffset()) +
                               tr(" (Computer time)")};
    if (!m_AutomaticLocation.timeZone.isEmpty())
        leading << QStringLiteral("(UTC%1)").arg(m_AutomaticLocation.timeZone) +
                       tr(" (Automatic time)");
    const QString lastZone = userSetting(kLastTimeZone, QString()).toString();
    int lastUsed = -1;
    if (!lastZone.isEmpty()) {
        leading << QStringLiteral("(UTC%1)").arg(lastZone) + tr(" (Last used)");
        lastUsed = leading.size() - 1;
    }

    auto* model = new QStandardItemModel(m_Ui->timeComboBox);
    for (const QString& text : leading + m_TimeZones) model->appendRow(new QStandardItem(text));
    // The combo box deletes the model it had made or been given as its own.
    m_Ui->timeComboBox->setModel(model);

    // With all five leading entries, the first separator moves the heading to 2 and the last used
    // entry from 4 to 5; the second goes in at 6, and the table starts at 7.
    m_Ui->timeComboBox->insertSeparator(1);
    m_Ui->timeComboBox->insertSeparator(leading.size() + 1);
    // Indices from here on count the first separator.
    if (QStandardItem* heading = model->item(2)) {
        // Disabled, so the heading cannot be picked as a time zone.
        heading->setEnabled(false);
        QFont font = heading->font();
        font.setItalic(true);
        heading->setFont(font);
    }
    if (userSetting(kManuallyPublished, false).toBool())
        m_Ui->timeComboBox->setCurrentIndex(lastUsed < 0 ? 0 : lastUsed + 1);
}

// The manual button is checked before the list is built, since selecting the last used zone runs
// timezoneIndexChanged(). updateUi() draws the first preview, as the timer's first tick is a full
// interval away.
void LocationPublish::InitWidget() {
    m_Ui->alwaysAskCheckbox->setChecked(!userSetting(kDontAskAgain, false).toBool());
    if (userSetting(kManuallyPublished, false).toBool()) {
        m_Ui->manualLocation->setChecked(true);
        m_Ui->regionEdit->setText(userSetting(kLastManualLocation, QString()).toString());
    }
    loadTimeZoneData();
    updateUi();
    m_RefreshTimer->start();
}

void LocationPublish::locationsReceived(const Info& automatic, const Info& manual) {
    // Stored first, because changing the text below runs slots that draw the preview from it.
    m_AutomaticLocation = automatic;
    if (!manual.description.isEmpty()) {
        m_Ui->manualLocation->setChecked(true);
        m_Ui->regionEdit->setText(manual.description);
    } else {
        m_Ui->autoLocation->setChecked(true);
    }
    // The radio buttons are connected by clicked(), which setChecked() does not emit, so the
    // update is called here.
    updateUi();
}

bool LocationPublish::isManual() const { return m_Ui->manualLocation->isChecked(); }

// Whitespace alone comes out empty and so counts as no description.
QString LocationPublish::locationText() const { return m_Ui->regionEdit->text().simplified(); }

void LocationPublish::locationTextChanged() {
    // Typing a description selects the manual choice. Empty text must not, or the clear() in
    // resetUi() would undo its return to the automatic one.
    if (!isManual() && !locationText().isEmpty()) m_Ui->manualLocation->setChecked(true);
    updateUi();
}

void LocationPublish::timezoneIndexChanged() {
    const int index = m_Ui->timeComboBox->currentIndex();
    // Without a time there is nothing to shift. Index 0 leaves the radio buttons alone, which
    // resetUi() relies on as well.
    m_Ui->dstCheckBox->setEnabled(index > 0);
    if (!isManual() && index > 0) m_Ui->manualLocation->setChecked(true);
    updateUi();
}

// A manual record needs a description or a time zone; the automatic choice can be set at any time.
void LocationPublish::updateUi() {
    if (isManual())
        m_Ui->setLocationButton->setEnabled(!locationText().isEmpty() ||
                                            m_Ui->timeComboBox->currentIndex() != 0);
    else
        m_Ui->setLocationButton->setEnabled(true);
    updateTimeRelatedText();
}

// In "(UTC+05:30) Delhi" the offset starts at 4 and the bracket is at 10, which gives "+05:30". An
// entry without "UTC", such as "No Time", gives an empty string; without a bracket the rest of the
// text is taken.
QString LocationPublish::parseTimeZoneFromModelData(const QString& entry) {
    const int utc = entry.indexOf(QLatin1String("UTC"));
    if (utc < 0) return QString();
    const int from = utc + 3;
    const int end = entry.indexOf(QLatin1Char(')'), from);
    return entry.mid(from, end < 0 ? -1 : end - from);
}

// For "-05:00" the captures are "-05", "-" and ":00"; -5 + 1 is -4, and the result is put together
// as "-04:00". Text of another shape is logged and returned unchanged.
QString LocationPublish::daylightSavingShift(const QString& timeZone) {
    QRegExp hours(QStringLiteral("(([+|-]{1})[\\d]{2})(:[\\d]{2})"));
    if (!hours.exactMatch(timeZone)) {
        OVRA_ERROR << "hours.exactMatch( timeZone ) failed";
        return timeZone;
    }
    bool ok = false;
    // The character set also lets "|" through as a sign; toInt() then fails, and the text is
    // returned as it came.
    const int shifted = hours.cap(1).toInt(&ok) + 1;
    if (!ok) {
        OVRA_ERROR << "ok failed";
        return timeZone;
    }
    return hours.cap(2) + QStringLiteral("%1").arg(qAbs(shifted), 2, 10, QLatin1Char('0')) +
           hours.cap(3);
}

Info LocationPublish::getManualLocationInfo() const {
    Info info;
    info.description = locationText();
    const QString entry = m_Ui->timeComboBox->currentText();
    // At "No Time" the time zone stays empty, so the preview shows no time.
    if (m_Ui->timeComboBox->currentIndex() == 0 || entry.isEmpty()) return info;
    info.timeZone = parseTimeZoneFromModelData(entry);
    if (m_Ui->dstCheckBox->isEnabled() && m_Ui->dstCheckBox->isChecked())
        info.timeZone = daylightSavingShift(info.timeZone);
    return info;
}

QString LocationPublish::getShortLocation(const Info& info) {
    if (!info.description.isEmpty()) return info.description;
    QString text = info.city;
    if (info.country.compare(QLatin1String("UNITED STATES"), Qt::CaseInsensitive) == 0) {
        if (!info.region.isEmpty()) text += QStringLiteral(", ") + info.region;
    } else if (!info.country.isEmpty()) {
        text += QStringLiteral(", ") + info.country;
    }
    return text;
}

void LocationPublish::updateTimeRelatedText() {
    const Info record = isManual() ? getManualLocationInfo() : m_AutomaticLocation;
    // Both values go in by one arg() call, so a "%2" typed into the description is not taken for a
    // placeholder.
    m_Ui->locationToPublish->setText(tr("Location to be published: %1  %2")
                                         .arg(getShortLocation(record), timeAt(record.timeZone)));
    m_Ui->autoLocation->setText(tr("Use automatic location: %1  %2")
                                    .arg(getShortLocation(m_AutomaticLocation),
                                         timeAt(m_AutomaticLocation.timeZone)));
}

// The record is built before resetUi() clears the widgets it comes from. An automatic choice
// leaves the stored manual description and time zone as they were.
void LocationPublish::setLocation() {
    const bool manual = isManual();
    const Info record = manual ? getManualLocationInfo() : m_AutomaticLocation;
    if (manual) {
        setUserSetting(kLastManualLocation, locationText());
        const bool noTime = m_Ui->timeComboBox->currentIndex() == 0;
        // Stores the entry's offset without the daylight saving hour: with "+02:00" and the box
        // checked, "+03:00" is published and "+02:00" kept, so the hour is not added twice later.
        // An empty value removes the last used entry from the list.
        setUserSetting(kLastTimeZone,
                       noTime ? QString()
                              : parseTimeZoneFromModelData(m_Ui->timeComboBox->currentText()));
    }
    setUserSetting(kLastIpAddress, m_AutomaticLocation.ipAddress);
    setUserSetting(kManuallyPublished, manual);
    emit locationChanged(record, !m_Ui->alwaysAskCheckbox->isChecked(), true);
    resetUi();
}

// An empty record with published false withdraws the location. The stored manual choice is
// untouched, so InitWidget() can offer it again.
void LocationPublish::clearLocation() {
    emit locationChanged(Info(), !m_Ui->alwaysAskCheckbox->isChecked(), false);
    resetUi();
}

void LocationPublish::resetUi() {
    m_Ui->dstCheckBox->setChecked(false);
    m_Ui->autoLocation->setChecked(true);
    m_Ui->regionEdit->clear();
    m_Ui->timeComboBox->setCurrentIndex(0);
    hide();
    m_RefreshTimer->stop();
}

void LocationPublish::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_Ui->retranslateUi(this);
        // The entries hold translated words, so the list is built anew, which also resets its
        // selection.
        loadTimeZoneData();
        updateUi();
    }
    Widgets::Window::changeEvent(event);
}

}  // namespace Dialogs
