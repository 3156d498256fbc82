#pragma once

#include <QObject>

namespace QML {

// The style singleton of the QML windows. Least form; completed with the
// style table.
class Style : public QObject {
    Q_OBJECT
public:
    explicit Style(QObject* parent = nullptr);
    ~Style() override;

    static Style* instance();
};

}  // namespace QML
