// The catalogue's texts in translation: the translator a host installs, and
// the translation source that the lupdate target writes from the row files.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvutils/Settings.h"
#include "tests/meshtide/actions/catalogue_fixture.h"

namespace {

using Info = TMetaAction::TInfo;
using Meshtide::Test::CatalogueIds;

class CatalogueTranslation : public Meshtide::Test::CatalogueTest {};

// The size comparison turns a short write into a failure. The file is closed and its buffer
// flushed on return, so a process started afterwards can read what was written.
bool WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The sources of one context of a .ts file.
QSet<QString> Sources(const QString& tsPath, const QString& context) {
    QFile file(tsPath);
    // A file that can't be opened gives an empty set, which the caller has to rule out before it
    // relies on a text being absent.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QSet<QString> sources;
    // Holds the last context name read. A .ts file puts the name before the messages of its
    // context, so each source can be judged by it.
    QString current;
    while (!xml.atEnd()) {
        // False comes back at every end tag, not just at the end of the file. Going on until
        // atEnd() is what carries the walk through all nested levels.
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == QLatin1String("name"))
            current = xml.readElementText();
        else if (xml.name() == QLatin1String("source") && current == context)
            sources.insert(xml.readElementText());
    }
    return sources;
}

TEST_F(CatalogueTranslation, InstalledTranslatorTranslatesMarkedTextsOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = dir.filePath("fr.ts");
    const QString qm = dir.filePath("fr.qm");
    // "Times" gets a translation on purpose: row 281 must go on showing "Times", which proves that
    // its text never goes through the translator. The XML entity &amp;Undo reads as "&Undo".
    ASSERT_TRUE(WriteFile(ts, R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>TMetaAction</name>
    <message><source>&amp;Undo</source><translation>&amp;Annuler</translation></message>
    <message><source>Times</source><translation>X</translation></message>
</context>
</TS>
)"));
    QProcess lrelease;
    lrelease.start(MESHTIDE_LRELEASE, {"-silent", ts, "-qm", qm});
    // False also covers a program that could not be started, so the exit code is read only after a
    // real run.
    ASSERT_TRUE(lrelease.waitForFinished(120000));
    ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().constData();

    QTranslator translator;
    ASSERT_TRUE(translator.load(qm));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(TMetaAction::GetInfo(11).displayName(Info::kDisplay_Normal), "&Annuler");
    EXPECT_EQ(TMetaAction::GetInfo(281).displayName(Info::kDisplay_Normal), "Times");
    // The .ts file has no message for this text, so the source text comes back unchanged.
    EXPECT_EQ(TMetaAction::GetInfo(12).displayName(Info::kDisplay_Normal), "Cu&t");
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(CatalogueTranslation, LupdateSourceHoldsTheTextsAndNoLiterals) {
    const QSet<QString> sources = Sources(MESHTIDE_ACTIONS_TS, "TMetaAction");
    // An empty set would let the absence checks at the end pass without proving anything.
    ASSERT_FALSE(sources.isEmpty()) << MESHTIDE_ACTIONS_TS;
    // The placeholder stands for itself, so the built texts equal the sources.
    TSettings().SetValue(TSettings::ksOemName, "{OEM}");

    // Starts with two font names and grows by the names, groups and key texts of the rows visited.
    QSet<QString> literals = {"Times", "Helvetica"};
    for (int id : CatalogueIds()) {
        const Info info = TMetaAction::GetInfo(id);
        for (Info::EDisplayType type :
             {Info::kDisplay_Normal, Info::kDisplay_Disabled, Info::kDisplay_Checked}) {
            for (const QString& text : {info.displayName(type), info.toolTipText(type)}) {
                // A text that equals a literal from an earlier row is skipped, since the last loop
                // demands that literals are absent from the sources.
                if (text.isEmpty() || literals.contains(text)) continue;
                EXPECT_TRUE(sources.contains(text)) << id << " " << qPrintable(text);
            }
        }
        // The row's own literals are added after its texts were checked, so they can't excuse
        // those texts.
        if (!info.name().isEmpty()) literals.insert(info.name());
        if (!info.group().isEmpty()) literals.insert(info.group());
        for (const QKeySequence& key : info.hotKeys())
            literals.insert(key.toString(QKeySequence::PortableText));
    }
    // Both answers of the processor-dependent tip are there.
    EXPECT_TRUE(sources.contains("Video Inactive"));
    EXPECT_TRUE(sources.contains("Video Not Available"));
    for (const QString& literal : literals)
        EXPECT_FALSE(sources.contains(literal)) << qPrintable(literal);
}

}  // namespace
