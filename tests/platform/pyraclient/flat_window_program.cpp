// Another application on the desktop the scraping cases read: one frameless
// window of a flat colour, with a title and a place of its own.
//   pyraclient_flat_window TITLE #RRGGBB X Y WIDTH HEIGHT [#ICONRGB]
// (with the last, the window carries a flat icon of that colour)
// Prints "shown" once the window is on the screen, then a line for each
// button and key it receives ("press left 75,50", "release left 75,50",
// "key a", in the window's own coordinates). The line "move X Y #RRGGBB" on
// its standard input moves the window there and then paints it in the new
// colour ("moved" once painted); it ends when its standard input closes.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class FlatWindow : public QWidget {
public:
    explicit FlatWindow(const QColor& colour) : m_Colour(colour) {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The new colour is painted only once the window is at its new place:
    // its old place never shows it.
    void moveAndRecolour(const QPoint& place, const QColor& colour) {
        move(place);
        QTimer::singleShot(200, this, [this, colour] {
            m_Colour = colour;
            m_Told = false;
            m_Shown = "moved";
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), m_Colour);
        if (!m_Told) {
            m_Told = true;
            // After the paint has reached the server.
            QTimer::singleShot(200, [shown = m_Shown] {
                std::printf("%s\n", shown);
                std::fflush(stdout);
            });
        }
    }

    void mousePressEvent(QMouseEvent* event) override { tell("press", event); }
    void mouseReleaseEvent(QMouseEvent* event) override { tell("release", event); }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->text().isEmpty()) return;
        std::printf("key %s\n", event->text().toUtf8().constData());
        std::fflush(stdout);
    }

private:
    static void tell(const char* what, const QMouseEvent* event) {
        std::printf("%s %s %d,%d\n", what, event->button() == Qt::LeftButton ? "left" : "other", event->pos().x(),
                    event->pos().y());
        std::fflush(stdout);
    }

    QColor m_Colour;
    bool m_Told = false;
    const char* m_Shown = "shown";
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7 && args.size() != 8) {
        std::fprintf(stderr, "usage: pyraclient_flat_window TITLE #RRGGBB X Y WIDTH HEIGHT [#ICONRGB]\n");
        return 2;
    }
    FlatWindow window{QColor(args.at(2))};
    window.setWindowTitle(args.at(1));
    if (args.size() == 8) {
        QPixmap icon(32, 32);
        icon.fill(QColor(args.at(7)));
        window.setWindowIcon(QIcon(icon));
    }
    window.setGeometry(args.at(3).toInt(), args.at(4).toInt(), args.at(5).toInt(), args.at(6).toInt());
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0) {
            app.quit();
            return;
        }
        if (byte != '\n') {
            line += byte;
            return;
        }
        const QList<QByteArray> words = line.split(' ');
        line.clear();
        if (words.size() == 4 && words[0] == "move")
            window.moveAndRecolour(QPoint(words[1].toInt(), words[2].toInt()), QColor(QString::fromLatin1(words[3])));
    });
    return app.exec();
}
