#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace QML {

// The style singleton of the QML windows. Least form; completed with the
// style table.
class Style : public QObject {
    Q_OBJECT
public:
    explicit Style(QObject* parent = nullptr);
    ~Style() override;

    static Style* instance();

    // One colour by name: the style's property of that name parsed as a
    // colour; invalid when there is none.
    Q_INVOKABLE QColor getColor(const QString& name) const;
};

}  // namespace QML
