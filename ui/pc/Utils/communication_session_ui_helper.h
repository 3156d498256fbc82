#pragma once

#include <QObject>

namespace Utils {

// Session texts and renderers for the communication windows' QML. Least
// form; completed with the communication windows.
class CommunicationSessionUiHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

}  // namespace Utils
