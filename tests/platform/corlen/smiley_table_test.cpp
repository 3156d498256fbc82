// The smiley table file: its texts in order, and a file that is no table
// adds nothing.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ovra/core/refcount.h"
#include "platform/corlen/models/smileys.h"

namespace {

using Corlen::Models::SmileysPtr;

TEST(SmileyTableTest, ATableAddsItsTextsInOrderAndAnythingElseAddsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString many = QStringLiteral("<smileys>");
    for (int i = 0; i <= SmileysPtr::kMaxCodes; ++i) many += QStringLiteral("<smiley text=\"x%1\"/>").arg(i);
    many += QStringLiteral("</smileys>");
    struct Case {
        const char* what;
        QString content;  // null: no file
        bool loads;
        QStringList codes;
    };
    const Case cases[] = {
        {"a table", QStringLiteral("<smileys><smiley drawing=\"smile\" text=\":)\"/><other/>"
                                   "<smiley text=\"&lt;3\"/></smileys>"),
         true, {QStringLiteral("kept"), QStringLiteral(":)"), QStringLiteral("<3")}},
        {"no file", QString(), false, {QStringLiteral("kept")}},
        {"another root", QStringLiteral("<sounds><smiley text=\":)\"/></sounds>"), false, {QStringLiteral("kept")}},
        {"an empty text", QStringLiteral("<smileys><smiley text=\":)\"/><smiley text=\"\"/></smileys>"), false,
         {QStringLiteral("kept")}},
        {"cut short", QStringLiteral("<smileys><smiley text=\":)\"/><smi"), false, {QStringLiteral("kept")}},
        {"more than the identifiers", many, false, {QStringLiteral("kept")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".xml"));
        if (!c.content.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content.toUtf8());
        }
        Ovra::Core::Refcounting::SmartPtr<SmileysPtr> smileys(new SmileysPtr);
        smileys->addCode(QStringLiteral("kept"));
        EXPECT_EQ(smileys->loadTable(path), c.loads);
        EXPECT_EQ(smileys->codes(), c.codes);
    }
}

}  // namespace
