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
    // Reloads the transfers from that age of the history; this core keeps
    // a chat's transfers while it runs, so there is nothing older to load.
    virtual void getTransfersFrom(int age) { Q_UNUSED(age) }
    Corlen::Data::FTAdapter* getFt(const QString& id) const;
    void deleteHistory();

    // Adds a transfer (taking it) and announces it.
    void addFt(Corlen::Data::FTAdapter* transfer);

signals:
    void newFTAdded(Corlen::Data::FTAdapter* transfer);

private:
    QList<QPointer<Corlen::Data::FTAdapter>> m_Transfers;
};

}  // namespace Models
}  // namespace Corlen
