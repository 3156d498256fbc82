#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace ApiProvider {

// One add-in (connector) as the connector model gives it.
class ConnectorData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName CONSTANT)
    Q_PROPERTY(QString vendor READ getVendor CONSTANT)
    Q_PROPERTY(QString description READ getDescription CONSTANT)
    Q_PROPERTY(QString version READ getVersion CONSTANT)
    Q_PROPERTY(int state READ getState WRITE setState NOTIFY stateChanged)
public:
    enum State { Pending = 0, Accepted = 1, Rejected = 2 };
    Q_ENUM(State)

    ConnectorData(const QString& name, const QString& vendor, const QString& description,
                  const QString& version, QObject* parent = nullptr)
        : QObject(parent), m_Name(name), m_Vendor(vendor), m_Description(description), m_Version(version) {}

    QString getName() const { return m_Name; }
    QString getVendor() const { return m_Vendor; }
    QString getDescription() const { return m_Description; }
    QString getVersion() const { return m_Version; }
    int getState() const { return m_State; }
    // Whether the add-in is connected to the client just now: no add-in
    // connects yet; a change is announced through changed().
    virtual bool connected() const { return false; }
    void setState(int state) {
        if (state == m_State) return;
        m_State = state;
        emit stateChanged();
    }

signals:
    void stateChanged();
    void changed(const Corlen::ApiProvider::ConnectorData& connector);

private:
    QString m_Name, m_Vendor, m_Description, m_Version;
    int m_State = Pending;
};

}  // namespace ApiProvider
}  // namespace Corlen
