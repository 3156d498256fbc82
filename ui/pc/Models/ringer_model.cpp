#include "ui/pc/Models/ringer_model.h"

#include <QFile>
#include <QTextStream>

#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "platform/corlen/utils/string_conversion.h"

namespace Models {

const char* const RingerModel::kRingSignalTable = ":/sounds/ring_signals.xml";

RingerModel::RingerModel(QObject* parent)
    : RingerModel(QLatin1String(kRingSignalTable), parent) {}

RingerModel::RingerModel(const QString& table, QObject* parent) : QAbstractListModel(parent) {
    m_Values << tr("Select other...") << tr("Use default ring signal");
    m_Descriptions << QString() << QString();
    readTable(table);
}

RingerModel::~RingerModel() = default;

bool RingerModel::event(QEvent* event) { return QObject::event(event); }

int RingerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_Descriptions.size();
}

QVariant RingerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_Descriptions.size())
        return QVariant();
    if (role == Qt::DisplayRole) return m_Descriptions.at(index.row());
    if (role == Qt::UserRole) return m_Values.at(index.row());
    return QVariant();
}

// A table that is missing or does not parse adds nothing.
void RingerModel::readTable(const QString& table) {
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    const QString text = QTextStream(&file).readAll();
    file.close();
    Ovra::Xml::Parser parser;
    const Ovra::Xml::Element root = parser.parse(QSTB(text), Ovra::Strings::Encodings::Utf8);
    if (root.isNull()) return;
    const Ovra::Bytes ringer = Ovra::Bytes::Use("ringer");
    const Ovra::Bytes noNamespace = Ovra::Bytes::Use("");
    for (const Ovra::Xml::Element& child : root.Children()) {
        if (child.Name() != ringer) continue;
        m_Values << BTQS(child.getAttribute(Ovra::Bytes::Use("file"), noNamespace).Value());
        m_Descriptions << BTQS(
            child.getAttribute(Ovra::Bytes::Use("description"), noNamespace).Value());
    }
}

}  // namespace Models
