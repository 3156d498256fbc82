#pragma once

#include <QAbstractListModel>
#include <QList>

#include "ui/pc/Models/field_data.h"

namespace Corlen {
namespace Configuration {
class Config;
}
}  // namespace Corlen

namespace Models {

// The contact card's fields, chosen and ordered once from the configuration;
// only their labels change, with the language.
class ContactCardFieldsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        FieldEditableRole = Qt::EditRole,
        FieldGroupRole = Qt::UserRole + 54,
        FieldTypeRole = Qt::UserRole + 91,
        FieldNameRole = Qt::UserRole + 92,
    };

    ContactCardFieldsModel(const Corlen::Configuration::Config* config, QObject* parent);
    ~ContactCardFieldsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Re-translates every label on a language change.
    bool event(QEvent* event) override;

private:
    QList<FieldData*> m_Fields;
};

}  // namespace Models
