#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

namespace Corlen {
namespace Data {
class FTAdapter;
}
namespace Models {

// The file transfers with one contact, oldest first. Owns its transfers.
class FTModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FTModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The newest transfer, or null.
    Corlen::Data::FTAdapter* getLastFt() const;
    void getTransfersFrom(int age) { m_Reloads << age; }
    Corlen::Data::FTAdapter* getFt(const QString& id) const;
    void deleteHistory();

    // Control face: adds a transfer (taking it) and announces it.
    void addFt(Corlen::Data::FTAdapter* transfer);
    QList<int> reloads() const { return m_Reloads; }
    int deleteHistoryCount() const { return m_Deleted; }

signals:
    void newFTAdded(Corlen::Data::FTAdapter* transfer);

private:
    QList<QPointer<Corlen::Data::FTAdapter>> m_Transfers;
    QList<int> m_Reloads;
    int m_Deleted = 0;
};

}  // namespace Models
}  // namespace Corlen
