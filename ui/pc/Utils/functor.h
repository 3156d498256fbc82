#pragma once

#include <QObject>

#include <functional>

namespace Utils {

// A function run by a slot, so any function can follow a signal. Lives as
// long as its parent.
class Functor : public QObject {
    Q_OBJECT
public:
    Functor(std::function<void()> function, QObject* parent);

    // Runs the function now and again on every emission of the sender's
    // signal (a SIGNAL() text). Returns the functor, which the parent owns; a
    // caller that passes no parent owns it itself.
    static Functor* connectAndExec(std::function<void()> function, QObject* parent,
                                   const QObject* sender, const char* signal);

public slots:
    void exec();

private:
    std::function<void()> m_Function;
};

}  // namespace Utils
