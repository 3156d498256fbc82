#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "platform/corlen/settings.h"

namespace Corlen {
namespace Utils {

// A live mirror of one boolean setting: setValue() stores it, valueChanged()
// reports every change of the stored value, whoever made it.
class SettingsValueBool : public QObject {
    Q_OBJECT
public:
    SettingsValueBool(Corlen::Settings::SettingsType type, const QString& key,
                      const QVariant& value, QObject* parent = nullptr);

    bool getValue() const { return m_Value; }

public slots:
    void setValue(bool value);

signals:
    void valueChanged(bool value);

private slots:
    void onSettingsChanged(Corlen::Settings::SettingsType type, QString key, QVariant value);

private:
    Corlen::Settings::SettingsType m_Type;
    QString m_Key;
    bool m_Default;
    bool m_Value;
};

}  // namespace Utils
}  // namespace Corlen
