#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>

namespace Corlen {
namespace Controllers {

// One number the simultaneous-ring service rings; its active flag is the
// number's answer-confirmation-required setting.
class SimultaneousRingDetail : public QObject {
    Q_OBJECT
public:
    SimultaneousRingDetail(const QString& phoneNumber, bool active, QObject* parent = nullptr);

    QString getPhoneNumber() const { return m_PhoneNumber; }
    void setPhoneNumber(QString phoneNumber);
    bool getActive() const { return m_Active; }
    void setActive(bool active);

signals:
    void phoneNumberChanged(const QString& phoneNumber);
    void activeChanged(bool active);

private:
    QString m_PhoneNumber;
    bool m_Active;
};

// The service's numbers in order; also the item model of the call-settings
// menu, each detail in role 259.
class SimultaneousRingDetailList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 3 };

    using QAbstractListModel::QAbstractListModel;

    const QList<SimultaneousRingDetail*>& getList() const { return m_Details; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the numbers; the old details are deleted later, so holders
    // of them finish their work first.
    void setDetails(const QList<QPair<QString, bool>>& details);
    void addDetail(const QString& phoneNumber, bool active);

private:
    QList<SimultaneousRingDetail*> m_Details;
};

}  // namespace Controllers
}  // namespace Corlen
