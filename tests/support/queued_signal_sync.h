#pragma once

namespace TestSupport {

// In ThreadSanitizer builds, makes every signal that Qt delivers count as
// synchronisation: the emitting thread releases one sync object when a
// signal begins and ends (and acquires it when one begins), and the
// receiving thread acquires it when a slot begins or an event (a queued call
// among them) is delivered. The sanitizer cannot see
// the lock of Qt's event queue, so without this a value handed through a
// queued signal is reported as a race. It over-synchronises: two accesses
// that any signal happens to order are never reported. Elsewhere it does
// nothing. Safe to call more than once.
void InstallQueuedSignalSync();

// How many threads it counts inside an emission now (always 0 elsewhere):
// for its own checks.
int ThreadsInsideEmissions();

}  // namespace TestSupport
