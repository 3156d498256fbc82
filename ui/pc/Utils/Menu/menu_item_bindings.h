#pragma once

class QObject;

namespace Corlen {
namespace Utils {
class PropertyNotifier;
}
}  // namespace Corlen

namespace Utils {
namespace Menu {

class MenuItem;

// How a watched bool votes on an entry: as its enabled state, as its
// visibility, or as its visibility inverted.
enum class NotifierVote { Enabled, Visible, Hidden };

// Casts the notifier's bool as one vote of the entry now and after every
// change; the notifier is the voter, so both reach the same vote.
void castVote(MenuItem* menuItem, const Corlen::Utils::PropertyNotifier* notifier,
              NotifierVote vote);

// The entry's text follows a text property of the source: now and after
// every change, for as long as the entry lives.
void followText(MenuItem* menuItem, const QObject* source, const char* property);

}  // namespace Menu
}  // namespace Utils
