#pragma once

#include <QPointer>

#include "ui/pc/Utils/Settings/settings_item.h"

namespace Corlen {
namespace Services {
class CallSettingsObject;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

// One kind of call forwarding: reads and writes its core object directly,
// with nothing cached.
class CallForwardingItem : public SettingsItem {
    Q_OBJECT
    Q_PROPERTY(bool active READ getActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString forwardToPhoneNumber READ getForwardToPhoneNumber WRITE setForwardToPhoneNumber
                   NOTIFY forwardToPhoneNumberChanged)
    Q_PROPERTY(bool useNumberOfRings READ getUseNumberOfRings CONSTANT)
    Q_PROPERTY(QString numberOfRings READ getNumberOfRings WRITE setNumberOfRings NOTIFY numberOfRingsChanged)
public:
    CallForwardingItem(Corlen::Services::CallSettingsObject* object, PageContentProvider* provider,
                       SettingsItemTextId::Value textId, QObject* parent);

    Corlen::Services::CallSettingsObject* getCallForwardObject() const { return m_Object; }
    bool getActive() const;
    QString getForwardToPhoneNumber() const;
    bool getUseNumberOfRings() const { return m_UseNumberOfRings; }
    QString getNumberOfRings() const;

public slots:
    void setActive(bool active);
    void setForwardToPhoneNumber(const QString& number);
    // Text that is no number writes 0.
    void setNumberOfRings(const QString& rings);

signals:
    void activeChanged(bool active);
    void forwardToPhoneNumberChanged(QString number);
    void numberOfRingsChanged(QString rings);

private:
    QPointer<Corlen::Services::CallSettingsObject> m_Object;
    bool m_UseNumberOfRings;
};

}  // namespace Settings
}  // namespace Utils
