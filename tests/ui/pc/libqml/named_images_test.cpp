// Every image the windows' QML names by a literal path is in the program's
// resources, loads, and shows a drawing rather than one flat colour. A
// button's image base counts through its plain state's image.
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QStringList kImageSuffixes = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".gif")};

bool namesImage(const QString& path) {
    for (const QString& suffix : kImageSuffixes)
        if (path.endsWith(suffix)) return true;
    return false;
}

// The resource paths (":/...") a QML text names as images: literal image
// paths, image bases by their plain state, and a prefix joined to one of two
// literal choices.
QSet<QString> namedImages(const QString& qml) {
    QSet<QString> named;
    auto add = [&](const QString& qrcPath) {
        const QString path = QStringLiteral(":/") + qrcPath;
        if (namesImage(path))
            named << path;
        else if (!path.endsWith(QLatin1Char('/')))
            named << path + QStringLiteral("_normal.png");
    };
    static const QRegularExpression literal(QStringLiteral("\"qrc:/([^\"]*)\"(\\s*\\+)?"));
    static const QRegularExpression choice(
        QStringLiteral("\"qrc:/([^\"]*/)\"\\s*\\+\\s*\\([^?()\"]*\\?\\s*\"([^\"]+)\"\\s*:\\s*\"([^\"]+)\"\\s*\\)"));
    for (auto it = choice.globalMatch(qml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        add(match.captured(1) + match.captured(2));
        add(match.captured(1) + match.captured(3));
    }
    for (auto it = literal.globalMatch(qml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Joined to more text: only the choices above say what it becomes.
        if (!match.captured(2).isEmpty()) continue;
        const QString path = match.captured(1);
        if (path.endsWith(QStringLiteral(".qml")) || path.endsWith(QStringLiteral(".js"))) continue;
        const int before = match.capturedStart() - 1;
        const QString line = qml.mid(qml.lastIndexOf(QLatin1Char('\n'), before) + 1,
                                     before - qml.lastIndexOf(QLatin1Char('\n'), before));
        if (namesImage(path) || line.contains(QStringLiteral("imageBase"))) add(path);
    }
    return named;
}

int colourCount(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) colours << pixels.pixel(x, y);
    return colours.size();
}

TEST(NamedImagesTest, EveryImageTheWindowsNameLoadsAndIsDrawn) {
    QSet<QString> named;
    QDirIterator files(QStringLiteral(PONDREL_QML_SOURCES), {QStringLiteral("*.qml"), QStringLiteral("*.js")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        named += namedImages(QString::fromUtf8(file.readAll()));
    }
    // The windows name dozens of images; a handful means the scan broke.
    ASSERT_GT(named.size(), 40);
    for (const QString& path : named) {
        SCOPED_TRACE(path.toStdString());
        const QImage image(path);
        if (image.isNull()) {
            ADD_FAILURE() << "does not load";
            continue;
        }
        EXPECT_GT(colourCount(image), 1) << "one flat colour";
    }
}

}  // namespace
