#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <QString>
#include <QTranslator>

#include <functional>

#include "tests/support/event_loop_runner.h"

namespace PondrelTest {

// A translator from a table of (context, source text) to translation, for
// tests of what a window does on a language change.
class TableTranslator : public QTranslator {
public:
    void add(const char* context, const char* source, const QString& translation) {
        m_Table.insert({QString::fromUtf8(context), QString::fromUtf8(source)}, translation);
    }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        return m_Table.value({QString::fromUtf8(context), QString::fromUtf8(source)});
    }
    bool isEmpty() const override { return m_Table.isEmpty(); }

private:
    QHash<QPair<QString, QString>, QString> m_Table;
};

// The user picks another language: a translator (of a text no one shows)
// comes, the case spins until announced() holds, and it goes again. False
// when the change never arrives.
inline bool switchLanguageUntil(const std::function<bool()>& announced) {
    TableTranslator translator;
    translator.add("PondrelTest", "unused", QStringLiteral("unused"));
    QCoreApplication::installTranslator(&translator);
    const bool arrived = TestSupport::spinUntil(announced);
    QCoreApplication::removeTranslator(&translator);
    return arrived;
}

}  // namespace PondrelTest
