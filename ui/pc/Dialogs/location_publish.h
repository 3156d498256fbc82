#pragma once

#include <QStringList>

#include <memory>

#include "platform/corlen/utils/location.h"
#include "ui/pc/Widgets/window.h"

class QTimer;
class Ui_LocationPublishDialog;

namespace Dialogs {

// "My Location": chooses between the automatically determined location and
// a description and time zone the user sets, previews it with the time at
// that place, and emits the choice. Closing only resets and hides it.
class LocationPublish : public Widgets::Window {
    Q_OBJECT
public:
    explicit LocationPublish(QWidget* parent = nullptr);
    ~LocationPublish() override;

    // Prepares the dialog before each showing.
    void InitWidget();

    bool handleClose() override;
    QString getHelpContext() const override;

    // A UTC offset moved one hour on for daylight saving time: "+02:00"
    // becomes "+03:00", "-01:00" becomes "-00:00".
    static QString daylightSavingShift(const QString& timeZone);
    // The text between "UTC" and ")" of a combo entry.
    static QString parseTimeZoneFromModelData(const QString& entry);
    // The description, else the city with the country (the region in the
    // United States).
    static QString getShortLocation(const Corlen::Utils::Location::Info& info);
    // The computer's current offset from UTC, as "+hh:mm" or "-hh:mm".
    static QString computerUtcOffset();

public slots:
    void locationsReceived(const Corlen::Utils::Location::Info& automatic,
                           const Corlen::Utils::Location::Info& manual);

signals:
    void locationChanged(const Corlen::Utils::Location::Info& location, bool dontAskAgain,
                         bool published);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void locationTextChanged();
    void timezoneIndexChanged();
    void updateTimeRelatedText();
    void setLocation();
    void clearLocation();
    void updateUi();

private:
    void loadTimeZoneDataFromCSV();
    void loadTimeZoneData();
    QString locationText() const;
    Corlen::Utils::Location::Info getManualLocationInfo() const;
    void resetUi();
    bool isManual() const;

    Corlen::Utils::Location::Info m_AutomaticLocation;
    QTimer* m_RefreshTimer;
    QStringList m_TimeZones;
    std::unique_ptr<Ui_LocationPublishDialog> m_Ui;
};

}  // namespace Dialogs
