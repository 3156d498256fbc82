#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QTranslator>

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

}  // namespace PondrelTest
