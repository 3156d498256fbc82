#pragma once

#include <QObject>
#include <QVariant>

namespace Corlen {
namespace Contacts {

// One contact. Holds nothing yet; the contact list completes it.
class IContact : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The reading aid (furigana) the contacts' names are sorted by.
    static void initializeFuriganaSelected(const QVariant& selection);
    static void updateFuriganaSelected();

    // Control face.
    static QVariant furiganaSelection();
    static int furiganaInitializeCount();
    static int furiganaUpdateCount();
};

}  // namespace Contacts
}  // namespace Corlen
