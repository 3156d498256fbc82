#pragma once

#include <QSortFilterProxyModel>

namespace Models {

// The call buttons under the main window's dial pad: the call, video-call
// and call-from-phone actions of the window's action provider, in a fixed
// order, with the one that gets the wide middle button marked.
class DialpadButtonsModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Roles { IsDefaultActionRole = 334 };

    explicit DialpadButtonsModel(QObject* parent);
    ~DialpadButtonsModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isDefaultAction(const QModelIndex& index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private slots:
    void watchSource();
    void sortAgain();

private:
    // The id of the action a source row carries; -1 without one.
    int sourceActionId(const QModelIndex& sourceIndex) const;
    // How many rows the proxy shows: the order depends on it.
    int shownRows() const;
};

}  // namespace Models
