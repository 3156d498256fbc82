#pragma once

#include <QObject>

class QAbstractItemModel;

namespace Corlen {
namespace ApiProvider {

// The connector (add-in) interface of the client.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void InitializeController() { m_Initialized = true; }
    bool isInitialized() const { return m_Initialized; }
    // No connector models exist yet.
    QAbstractItemModel* getModel(int kind) const;
    void clearLogs() { ++m_ClearLogsCount; }
    // Control face.
    int clearLogsCount() const { return m_ClearLogsCount; }

public slots:
    void preferencesChanged() {}

signals:
    void showClientWindowCommand();

private:
    bool m_Initialized = false;
    int m_ClearLogsCount = 0;
};

}  // namespace ApiProvider
}  // namespace Corlen
