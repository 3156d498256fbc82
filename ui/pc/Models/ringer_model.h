#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace Models {

// The ring signals a contact can be given: "Select other...", "Use default
// ring signal", then every signal of the program's ring-signal table.
// Role 0 is a row's description, role 256 its value (a sound's resource
// path for the table's rows).
class RingerModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit RingerModel(QObject* parent);
    // Reads another table; the tests' door to broken ones.
    RingerModel(const QString& table, QObject* parent);
    ~RingerModel() override;

    bool event(QEvent* event) override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static const char* const kRingSignalTable;

private:
    void readTable(const QString& table);

    QStringList m_Values;
    QStringList m_Descriptions;
};

}  // namespace Models
