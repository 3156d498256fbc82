#pragma once

#include <QObject>
#include <QVariant>

namespace Utils {
namespace Menu {

// One entry of a QML menu. Least form: it carries its data; completed with
// the menu model.
class MenuItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QVariant getData() const { return m_Data; }
    void setData(const QVariant& data) { m_Data = data; }

private:
    QVariant m_Data;
};

}  // namespace Menu
}  // namespace Utils
