#pragma once

#include <QObject>

namespace Corlen {
namespace Models {

// The session's communications history; so far only the count of new
// communications that the Dock badge shows.
class Timeline : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int newCommsCount() const { return m_NewComms; }

    // Control face: the library reports a new count.
    void setNewCommsCount(int count) {
        m_NewComms = count;
        emit newCommsCountChanged();
    }

signals:
    void newCommsCountChanged();

private:
    int m_NewComms = 0;
};

}  // namespace Models
}  // namespace Corlen
