#pragma once

#include <QPointer>

#include "ui/pc/Utils/Settings/settings_item.h"

namespace Corlen {
namespace Controllers {
class SimultaneousRingDetail;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

// One simultaneous-ring number, written straight into its core detail; without
// a detail it is the entry for a new number, keeping the typed text itself.
class SimultaneousRingDetailItem : public SettingsItem {
    Q_OBJECT
    Q_PROPERTY(bool showAnswerConfirmation READ getShowAnswerConfirmation CONSTANT)
    Q_PROPERTY(bool answerConfirmation READ getAnswerConfirmation WRITE setAnswerConfirmation
                   NOTIFY answerConfirmationChanged)
    Q_PROPERTY(QString phoneNumber READ getPhoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)
public:
    SimultaneousRingDetailItem(Corlen::Controllers::SimultaneousRingDetail* detail,
                               bool answerConfirmationEnabled, PageContentProvider* provider,
                               SettingsItemTextId::Value textId, QObject* parent);

    bool getShowAnswerConfirmation() const;
    bool getAnswerConfirmation() const;
    void setAnswerConfirmation(bool on);
    QString getPhoneNumber() const;
    // The entry announces every text written, changed or not.
    void setPhoneNumber(const QString& phoneNumber);

signals:
    void answerConfirmationChanged(bool on);
    void phoneNumberChanged(QString phoneNumber);

private:
    QPointer<Corlen::Controllers::SimultaneousRingDetail> m_Detail;
    bool m_AnswerConfirmationEnabled;
    QString m_PhoneNumber;
};

}  // namespace Settings
}  // namespace Utils
