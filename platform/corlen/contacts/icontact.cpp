#include "platform/corlen/contacts/icontact.h"

namespace Corlen {
namespace Contacts {
namespace {

QVariant gSelection;
int gInitializeCount = 0;
int gUpdateCount = 0;

}  // namespace

IContact::IContact(QObject* parent) : Corlen::Actions::Source(parent) {
    setSourceType(ContactSource);
}

void IContact::initializeFuriganaSelected(const QVariant& selection) {
    gSelection = selection;
    ++gInitializeCount;
}

void IContact::updateFuriganaSelected() { ++gUpdateCount; }

QVariant IContact::furiganaSelection() { return gSelection; }

int IContact::furiganaInitializeCount() { return gInitializeCount; }

int IContact::furiganaUpdateCount() { return gUpdateCount; }

}  // namespace Contacts
}  // namespace Corlen
