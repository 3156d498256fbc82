#pragma once

#include <QObject>
#include <QString>
#include <QThread>

class QWidget;

namespace Dialogs {

// A window-modal file chooser over a window, for one of five purposes. It
// reports the chosen path and then deletes itself; it also goes with its
// parent window. A cancelled chooser reports nothing.
class FileDialog : public QObject {
    Q_OBJECT
public:
    enum Mode { OpenFile = 0, OpenImage = 1, OpenCsv = 2, SaveFile = 3, SaveCsv = 4 };
    Q_ENUM(Mode)

    FileDialog(QWidget* parent, Mode mode, const QString& fileName);

    void setInitialDir(const QString& dir);
    // Shows the chooser and returns at once.
    void open();

    // The chooser's name filter for a mode; empty for any file.
    static QString nameFilter(Mode mode);
    static bool isSaveMode(Mode mode);

signals:
    void fileSelected(QString path);

private:
    QWidget* m_Parent;
    Mode m_Mode;
    QString m_FileName;
    QString m_InitialDir;
};

// The same construction and signal as a thread; on this platform its work
// is empty and no file is ever reported.
class FileDialogWin : public QThread {
    Q_OBJECT
public:
    FileDialogWin(QWidget* parent, Dialogs::FileDialog::Mode mode, const QString& fileName,
                  const QString& initialDir);

signals:
    void fileSelected(QString path);

protected:
    void run() override;

private:
    QWidget* m_Parent;
    Dialogs::FileDialog::Mode m_Mode;
    QString m_FileName;
    QString m_InitialDir;
};

}  // namespace Dialogs
