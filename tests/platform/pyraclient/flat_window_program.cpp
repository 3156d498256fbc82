// Another application on the desktop the scraping cases read: one frameless
// window of a flat colour, with a title and a place of its own.
//   pyraclient_flat_window TITLE #RRGGBB X Y WIDTH HEIGHT
// Prints "shown" once the window is on the screen and ends when its
// standard input closes.
#include <QApplication>
#include <QColor>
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

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), m_Colour);
        if (!m_Told) {
            m_Told = true;
            // After the paint has reached the server.
            QTimer::singleShot(200, [] {
                std::printf("shown\n");
                std::fflush(stdout);
            });
        }
    }

private:
    QColor m_Colour;
    bool m_Told = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: pyraclient_flat_window TITLE #RRGGBB X Y WIDTH HEIGHT\n");
        return 2;
    }
    FlatWindow window{QColor(args.at(2))};
    window.setWindowTitle(args.at(1));
    window.setGeometry(args.at(3).toInt(), args.at(4).toInt(), args.at(5).toInt(), args.at(6).toInt());
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    return app.exec();
}
