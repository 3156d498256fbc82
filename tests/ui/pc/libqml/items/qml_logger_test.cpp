/*
 * Checks how a text from QML becomes a log line: encode() packs a level and a message into one
 * marked string, and decode() and log() unpack it, with file, line and function taken from Qt's
 * message context. The fixture routes Qt's messages through the application's handler and captures
 * what is logged, so a test can send a message from a QML document or call the logger directly.
 * The last test has getProperties() dump an item whose dynamic property shares its name with a
 * declared one.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/items/qml_logger.h"

namespace {

using Ovra::Test::CapturedLine;
using Ovra::Test::LogCapture;
using QML::Logger;

// The program's own routing of Qt's messages into the log, with a capture of
// what reaches log4cxx.
class QmlLoggerTest : public ::testing::Test {
protected:
    // m_Log is constructed before this body and destroyed after the destructor's, so the capture
    // is in place for as long as the handler is installed.
    QmlLoggerTest() {
        TestSupport::EnsureGuiApplication();
        m_Previous = qInstallMessageHandler(&Application::log4cxxDebugMsgOutput);
    }
    ~QmlLoggerTest() override { qInstallMessageHandler(m_Previous); }

    std::vector<CapturedLine> linesOf(const char* logger) const {
        std::vector<CapturedLine> result;
        for (const CapturedLine& line : m_Log.lines())
            if (line.logger == logger) result.push_back(line);
        return result;
    }
    static QString marked(const char* rest) { return QLatin1String(Logger::kMarker) + rest; }

    LogCapture m_Log;
    QtMessageHandler m_Previous = nullptr;
};

TEST_F(QmlLoggerTest, AConsoleMessageFromQmlReachesTheLogWithItsLevelAndPosition) {
    qmlRegisterType<Logger>("Kelvane", 2, 0, "Logger");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.0\n"
                      "import Kelvane 2.0\n"
                      "Logger {\n"
                      "    id: logger\n"
                      "    function report() {\n"
                      "        console.log(logger.encode(Logger.EWarning, \"x\"))\n"
                      "    }\n"
                      "    Component.onCompleted: report()\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/probe/Probe.qml")));
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(item) << component.errorString().toStdString();

    const std::vector<CapturedLine> lines = linesOf("QtLogger");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogCapture::warn());
    EXPECT_EQ(lines[0].message, "qrc:/probe/Probe.qml(6):  report: x");
}

TEST_F(QmlLoggerTest, EncodingMarksTheTextAndDecodesBack) {
    Logger logger;
    const QString encoded = logger.encode(Logger::EWarning, QStringLiteral("x \"quoted\" ünï"));
    EXPECT_TRUE(encoded.startsWith(QStringLiteral("5SKawX38bP")));
    EXPECT_TRUE(encoded.indexOf(QLatin1String("Level")) < encoded.indexOf(QLatin1String("Message")));
    const Logger::Context context = Logger::decode(encoded);
    EXPECT_EQ(context.getLevel(), Logger::EWarning);
    // The level travels as a number in the encoded text, so the enumerator's value is fixed here
    // too.
    EXPECT_EQ(static_cast<int>(context.getLevel()), 3);
    EXPECT_EQ(context.getMessage(), QStringLiteral("x \"quoted\" ünï"));
    // The encoded text carries no position; file and line stay empty and 0 until fill() is called.
    EXPECT_STREQ(context.getFile(), "");
    EXPECT_EQ(context.getLine(), 0);
}

TEST_F(QmlLoggerTest, UnmarkedTextsAreLeftToTheHandler) {
    // The marker is matched with its case, so the lower-case form is refused although its JSON is
    // well formed. A result of false with nothing logged leaves the text to the caller.
    for (const char* text : {"plain text", "5skawx38bp{\"Level\":4,\"Message\":\"x\"}", ""}) {
        SCOPED_TRACE(text);
        QMessageLogContext context("file.qml", 3, "f", "qml");
        EXPECT_FALSE(Logger::log(QString::fromUtf8(text), &context));
    }
    EXPECT_TRUE(linesOf("QtLogger").empty());

    qWarning("not for the logger");
    const std::vector<CapturedLine> lines = linesOf("QtLogger");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogCapture::warn());
    EXPECT_NE(lines[0].message.find("not for the logger"), std::string::npos);
}

TEST_F(QmlLoggerTest, MarkedTextsWithoutALevelLogAtInfo) {
    // A marked text with broken JSON, an array or no level is still taken: log() returns true, an
    // assertion line comes first, then the message at info, empty where none could be read.
    const struct {
        const char* rest;
        const char* message;
    } cases[] = {
        {"no json at all", "f.qml(2):  g: "},
        {"[1, 2]", "f.qml(2):  g: "},
        {"{\"Message\":\"only text\"}", "f.qml(2):  g: only text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        m_Log.clear();
        QMessageLogContext context("f.qml", 2, "g", "qml");
        EXPECT_TRUE(Logger::log(marked(c.rest), &context));
        const std::vector<CapturedLine> all = m_Log.lines();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].level, LogCapture::error());
        EXPECT_NE(all[0].message.find("m_Level != Logger::EUndefined failed. Returning from failed "
                                      "assertion with return value"),
                  std::string::npos);
        EXPECT_EQ(all[1].logger, "QtLogger");
        EXPECT_EQ(all[1].level, LogCapture::info());
        EXPECT_EQ(all[1].message, c.message);
    }
}

TEST_F(QmlLoggerTest, DecodingGuardsItsInputAndTheContextItsFields) {
    const Logger::Context unmarked = Logger::decode(QStringLiteral("plain"));
    EXPECT_TRUE(m_Log.contains("canDecode( message ) failed. Returning from failed assertion "
                               "with return value"));
    EXPECT_TRUE(unmarked.getMessage().isEmpty());

    Logger::Context context = Logger::decode(marked("{\"Level\":6,\"Message\":\"m\"}"));
    EXPECT_TRUE(m_Log.contains("level != Logger::EUndefined failed"));
    context.fill(nullptr);
    EXPECT_TRUE(m_Log.contains("ctx failed. Returning from failed assertion"));

    context.setFile(QStringLiteral("own.qml"));
    QMessageLogContext qt("qt.qml", 9, "fn", "qml");
    context.fill(&qt);
    EXPECT_STREQ(context.getFile(), "own.qml");
    EXPECT_EQ(context.getLine(), 9);
    EXPECT_STREQ(context.getFunction(), "fn");

    // A level of 17 comes through unchanged, neither clamped nor replaced.
    const Logger::Context outside = Logger::decode(marked("{\"Level\":17}"));
    EXPECT_EQ(static_cast<int>(outside.getLevel()), 17);
}

// An item with a declared property that a dynamic one of the same name
// shadows: the dynamic one is set while the item shows only its base's
// meta-object, as an item's meta-object can grow after it was made.
class Shadowed : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString label MEMBER m_Label)
public:
    QString m_Label = QStringLiteral("declared");
};

class GrowingItem : public Shadowed {
public:
    // While m_Grown is false, metaObject() shows only QQuickItem's properties, so setProperty()
    // finds no declared label and adds a dynamic one. The flag must be set last; set earlier, the
    // call would write m_Label instead.
    GrowingItem() {
        setProperty("label", QStringLiteral("dynamic"));
        setProperty("extra", 5);
        m_Grown = true;
    }
    const QMetaObject* metaObject() const override {
        return m_Grown ? Shadowed::metaObject() : &QQuickItem::staticMetaObject;
    }

private:
    bool m_Grown = false;
};

TEST_F(QmlLoggerTest, PropertiesListEachNameOnceDynamicOnesFirst) {
    Logger logger;
    EXPECT_TRUE(logger.getProperties(nullptr).isEmpty());

    GrowingItem item;
    ASSERT_EQ(item.dynamicPropertyNames(), (QList<QByteArray>{"label", "extra"}));
    const QString dump = logger.getProperties(&item);
    // The dynamic names lead the list, yet label reads "declared", because QObject::property()
    // looks at declared properties before dynamic ones. The class name is Shadowed since
    // GrowingItem has no Q_OBJECT of its own.
    EXPECT_TRUE(dump.startsWith(QStringLiteral("\nShadowed\nlabel: declared\nextra: 5\nobjectName: \n")))
        << dump.toStdString();
    EXPECT_EQ(dump.count(QStringLiteral("\nlabel: ")), 1);
    EXPECT_TRUE(dump.contains(QStringLiteral("\nwidth: 0\n")));
}

}  // namespace

#include "qml_logger_test.moc"
