#pragma once

#include "ui/pc/Utils/Settings/settings_item.h"

namespace Corlen {
namespace Controllers {
class TamsuLocation;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

// One anywhere location as the page edits it, or the entry for a new one.
// The item keeps its own copy of the fields; the handler writes them into
// the core location when an edit is finished.
class VantrelAnywhereLocationItem : public SettingsItem {
    Q_OBJECT
    Q_PROPERTY(bool active READ getActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString phoneNumber READ getPhoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)
    // The location's own description, in place of the item's text.
    Q_PROPERTY(QString description READ getDescription WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool dontDivertCalls READ getDontDivertCalls WRITE setDontDivertCalls NOTIFY dontDivertCallsChanged)
    Q_PROPERTY(bool answerConfirmation READ getAnswerConfirmation WRITE setAnswerConfirmation
                   NOTIFY answerConfirmationChanged)
    Q_PROPERTY(bool callControl READ getCallControl WRITE setCallControl NOTIFY callControlChanged)
    Q_PROPERTY(bool allowExpansion READ getAllowExpansion NOTIFY allowExpansionChanged)
public:
    VantrelAnywhereLocationItem(PageContentProvider* provider, SettingsItemTextId::Value textId, QObject* parent);

    bool getActive() const { return m_Active; }
    void setActive(bool active);
    QString getPhoneNumber() const { return m_PhoneNumber; }
    // An empty number is announced also when unchanged: it asks for removal.
    void setPhoneNumber(const QString& phoneNumber);
    QString getDescription() const { return m_Description; }
    void setDescription(const QString& description);
    bool getDontDivertCalls() const { return m_DontDivertCalls; }
    void setDontDivertCalls(bool on);
    bool getAnswerConfirmation() const { return m_AnswerConfirmation; }
    void setAnswerConfirmation(bool on);
    bool getCallControl() const { return m_CallControl; }
    void setCallControl(bool on);
    bool getAllowExpansion() const { return m_AllowExpansion; }
    void setAllowExpansion(bool allow);

    void useDataFromLocation(Corlen::Controllers::TamsuLocation* location);

signals:
    void activeChanged(bool active);
    void phoneNumberChanged(QString phoneNumber);
    void descriptionChanged(QString description);
    void dontDivertCallsChanged(bool on);
    void answerConfirmationChanged(bool on);
    void callControlChanged(bool on);
    void allowExpansionChanged(bool allow);

private:
    bool m_Active = false;
    QString m_PhoneNumber;
    QString m_Description;
    bool m_DontDivertCalls = false;
    bool m_AnswerConfirmation = false;
    bool m_CallControl = false;
    bool m_AllowExpansion = true;
};

}  // namespace Settings
}  // namespace Utils
