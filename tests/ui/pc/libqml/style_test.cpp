#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "tests/support/gui_application.h"
#include "tests/support/qt_message_capture.h"
#include "ui/pc/libqml/style.h"

namespace {

using QML::Style;
using TestSupport::QtMessageCapture;

QByteArray readData(const char* name) {
    QFile file(QStringLiteral(PONDREL_FRAMEWORK_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class StyleTest : public ::testing::Test {
protected:
    StyleTest() { TestSupport::EnsureGuiApplication(); }

    QString text(const char* name) const { return m_Style.property(name).toString(); }
    QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(m_Dir.filePath(name)); }
    QByteArray exported(bool exportFont) {
        const QUrl url = fileUrl(QStringLiteral("export.csv"));
        m_Style.exportCsv(url, exportFont);
        QFile file(url.toLocalFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void import(const QByteArray& content) {
        const QString path = m_Dir.filePath(QStringLiteral("import.csv"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        m_Style.importCsv(QUrl::fromLocalFile(path));
    }

    QTemporaryDir m_Dir;
    Style m_Style;
};

TEST_F(StyleTest, NamesTheDeclaredColoursThenTheGroupColoursInCreationOrder) {
    const QStringList golden =
        QString::fromLatin1(readData("style_color_names.txt")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(golden.size(), 138);
    EXPECT_EQ(m_Style.colorNames(), golden);
    EXPECT_EQ(m_Style.property("colorNames").toStringList(), golden);
    EXPECT_EQ(Style::instance(), &m_Style);
    EXPECT_EQ(m_Style.getColor(QStringLiteral("activeBackground")), QColor(0xD9, 0xA6, 0x40));
    EXPECT_EQ(text("activeBackground"), QStringLiteral("#D9A640"));
    EXPECT_EQ(m_Style.fontFamily(), QStringLiteral("Arial"));
    EXPECT_FALSE(m_Style.getColor(QStringLiteral("noSuchColour")).isValid());
}

TEST_F(StyleTest, AcceptsColourTextsAsTheyStandAndRefusesOthersWithADebugMessage) {
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {
        {"#D9A", true},
        {"#102030", true},
        {"red", true},
        {"#D9A640FF", false},
        {"#10203040", false},
        {"notacolour", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        m_Style.setColor(QStringLiteral("activeBackground"), QStringLiteral("#D9A640"));
        QSignalSpy changed(&m_Style, &Style::colorsChanged);
        QtMessageCapture messages;
        m_Style.setColor(QStringLiteral("activeBackground"), QString::fromLatin1(c.value));
        if (c.accepted) {
            EXPECT_EQ(text("activeBackground"), QString::fromLatin1(c.value));
            EXPECT_EQ(changed.count(), 1);
            EXPECT_TRUE(messages.messages().empty());
        } else {
            EXPECT_EQ(text("activeBackground"), QStringLiteral("#D9A640"));
            EXPECT_EQ(changed.count(), 0);
            EXPECT_EQ(messages.texts(QtDebugMsg),
                      QStringList{QStringLiteral("invalid color: ") + QLatin1String(c.value)});
        }
    }
}

TEST_F(StyleTest, TheCurrentColourAgainEmitsOnlyForAGroupColourInAnotherCase) {
    QSignalSpy changed(&m_Style, &Style::colorsChanged);
    m_Style.setColor(QStringLiteral("activeBackground"), QStringLiteral("#d9a640"));
    m_Style.setColor(QStringLiteral("activeBackground"), QColor(0xD9, 0xA6, 0x40));
    m_Style.setColor(QStringLiteral("group1_color_hover"), QStringLiteral("#d9a640"));
    EXPECT_EQ(changed.count(), 0);

    m_Style.setColor(QStringLiteral("activeBackground"), QStringLiteral("#D9A640"));
    EXPECT_EQ(changed.count(), 0);
    m_Style.setColor(QStringLiteral("group1_color_hover"), QStringLiteral("#D9A640"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(StyleTest, AnUnknownNameBecomesANewColourThatTheResetKeeps) {
    QSignalSpy changed(&m_Style, &Style::colorsChanged);
    m_Style.setColor(QStringLiteral("myAccent"), QStringLiteral("#123456"));
    EXPECT_EQ(changed.count(), 1);
    const QStringList names = m_Style.colorNames();
    ASSERT_EQ(names.size(), 139);
    EXPECT_EQ(names.last(), QStringLiteral("myAccent"));
    EXPECT_TRUE(exported(false).contains("myAccent,#123456\r\n"));

    QtMessageCapture messages;
    m_Style.setDefaults();
    EXPECT_EQ(m_Style.getColor(QStringLiteral("myAccent")), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(messages.texts(QtDebugMsg).contains(QStringLiteral("invalid color: ")));
}

TEST_F(StyleTest, InvertsOpaqueColoursAndBackLeavingTransparentOnes) {
    m_Style.invertAll();
    EXPECT_EQ(text("activeBackground"), QStringLiteral("#2659bf"));
    EXPECT_EQ(m_Style.getColor(QStringLiteral("group3_color_hover")), QColor(0x67, 0xC8, 0xEA));
    EXPECT_EQ(text("transparentBackground"), QStringLiteral("transparent"));
    EXPECT_EQ(text("conferenceRoomTransparentBg"), QStringLiteral("transparent"));

    m_Style.invertAll();
    EXPECT_EQ(text("activeBackground"), QStringLiteral("#d9a640"));
    EXPECT_EQ(text("conferenceRoomExitButtonNormal"), QStringLiteral("#f83453"));
    EXPECT_EQ(m_Style.getColor(QStringLiteral("group3_color_hover")), QColor(0x98, 0x37, 0x15));
    EXPECT_EQ(text("transparentBackground"), QStringLiteral("transparent"));
}

TEST_F(StyleTest, RandomisingGivesEveryOpaqueColourADifferentOpaqueColour) {
    m_Style.randomizeAll();
    QSet<QRgb> colours;
    for (const QString& name : m_Style.colorNames()) {
        const QColor colour = m_Style.getColor(name);
        ASSERT_TRUE(colour.isValid()) << name.toStdString();
        if (name == QLatin1String("transparentBackground") ||
            name == QLatin1String("conferenceRoomTransparentBg")) {
            EXPECT_EQ(colour.alpha(), 0);
            continue;
        }
        EXPECT_EQ(colour.alpha(), 255);
        colours.insert(colour.rgba());
    }
    EXPECT_EQ(colours.size(), 136);
}

TEST_F(StyleTest, ResetRestoresTheDefaultsThatHaveAShortTextAndTheFont) {
    QMap<QString, QColor> defaults;
    for (const QString& name : m_Style.colorNames()) defaults.insert(name, m_Style.getColor(name));
    m_Style.randomizeAll();
    m_Style.setColor(QStringLiteral("transparentBackground"), QStringLiteral("#ffffff"));
    m_Style.setFontFamily(QStringLiteral("Courier"));
    QSignalSpy font(&m_Style, &Style::fontFamilyChanged);

    m_Style.setDefaults();
    for (const QString& name : m_Style.colorNames()) {
        // A transparent default is kept as "#00000000", which the colour rule refuses.
        const QColor expected = name == QLatin1String("transparentBackground")
                                    ? QColor(Qt::white)
                                    : defaults.value(name);
        EXPECT_EQ(m_Style.getColor(name), expected) << name.toStdString();
    }
    EXPECT_EQ(m_Style.fontFamily(), QStringLiteral("Arial"));
    EXPECT_EQ(font.count(), 1);
}

TEST_F(StyleTest, ExportsTheSortedTableWithAndWithoutTheFont) {
    const QByteArray golden = readData("style_defaults.csv");
    const QByteArray plain = exported(false);
    EXPECT_EQ(plain, golden);
    EXPECT_TRUE(plain.startsWith("activeBackground,#d9a640\r\n"));
    EXPECT_EQ(plain.count("\r\n"), 138);

    m_Style.setFontFamily(QStringLiteral("Courier"));
    const QByteArray withFont = exported(true);
    EXPECT_EQ(withFont.count("\r\n"), 139);
    const QByteArray before = "defaultButton,#d9a640\r\n";
    EXPECT_TRUE(withFont.contains(before + "defaultFontFamily,Courier\r\n"));
    EXPECT_EQ(QByteArray(withFont).replace("defaultFontFamily,Courier\r\n", ""), golden);
}

TEST_F(StyleTest, ImportAppliesTheLastOfEachKeyAndSkipsWhatIsNoEntry) {
    QSignalSpy font(&m_Style, &Style::fontFamilyChanged);
    QtMessageCapture messages;
    QByteArray content("errorText,#111111\r\n"
                       "activeBackground, #333333\n"
                       "darkText,#444444,extra\n"
                       "mediumText,#666666\rwhiteText,#777777\n\n"
                       "defaultFontFamily,Arial\n"
                       "errorText,#222222\n");
    content.append('\0').append("lightText,#555555\n");
    import(content);
    EXPECT_EQ(text("errorText"), QStringLiteral("#222222"));
    EXPECT_EQ(text("activeBackground"), QStringLiteral("#D9A640"));
    EXPECT_EQ(text("darkText"), QStringLiteral("#1A1A35"));
    EXPECT_EQ(text("mediumText"), QStringLiteral("#666666"));
    EXPECT_EQ(text("whiteText"), QStringLiteral("#777777"));
    EXPECT_EQ(text("lightText"), QStringLiteral("#CCCCCC"));
    EXPECT_EQ(font.count(), 1);
    EXPECT_EQ(m_Style.fontFamily(), QStringLiteral("Arial"));
    EXPECT_EQ(messages.texts(QtDebugMsg), QStringList{QStringLiteral("invalid color:  #333333")});
}

TEST_F(StyleTest, AnExportReadsBackToTheSameColoursAndFont) {
    m_Style.randomizeAll();
    m_Style.setFontFamily(QStringLiteral("DejaVu Sans"));
    const QUrl url = fileUrl(QStringLiteral("table.csv"));
    m_Style.exportCsv(url, true);

    Style other;
    other.importCsv(url);
    for (const QString& name : m_Style.colorNames())
        EXPECT_EQ(other.getColor(name), m_Style.getColor(name)) << name.toStdString();
    EXPECT_EQ(other.fontFamily(), QStringLiteral("DejaVu Sans"));
}

TEST_F(StyleTest, AFileThatCannotBeOpenedChangesAndWritesNothing) {
    QSignalSpy changed(&m_Style, &Style::colorsChanged);
    QSignalSpy font(&m_Style, &Style::fontFamilyChanged);
    m_Style.importCsv(fileUrl(QStringLiteral("missing.csv")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(font.count(), 0);

    const QString unwritable = m_Dir.filePath(QStringLiteral("no/such/folder/out.csv"));
    m_Style.exportCsv(QUrl::fromLocalFile(unwritable), true);
    EXPECT_FALSE(QFile::exists(unwritable));
}

}  // namespace
