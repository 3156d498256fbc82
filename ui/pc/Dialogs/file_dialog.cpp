/*
 * Wraps a QFileDialog: the constructor keeps the choices, and open() builds the chooser from them,
 * forwards its signal and lets it delete itself on closing.
 */
#include "ui/pc/Dialogs/file_dialog.h"

#include <QFileDialog>
#include <QWidget>

namespace Dialogs {

FileDialog::FileDialog(QWidget* parent, Mode mode, const QString& fileName)
    : QObject(nullptr), m_Parent(parent), m_Mode(mode), m_FileName(fileName) {
    // The object has no QObject parent, so this connection ties its life to the window's.
    if (parent) connect(parent, SIGNAL(destroyed(QObject*)), this, SLOT(deleteLater()));
}

// Takes effect only before open(), which reads the directory when it builds the chooser.
void FileDialog::setInitialDir(const QString& dir) { m_InitialDir = dir; }

QString FileDialog::nameFilter(Mode mode) {
    switch (mode) {
        case OpenImage: return QStringLiteral("*.png *.jpg *.gif");
        case OpenCsv:
        case SaveCsv: return QStringLiteral("*.csv");
        case OpenFile:
        case SaveFile: break;
    }
    return QString();
}

bool FileDialog::isSaveMode(Mode mode) { return mode == SaveFile || mode == SaveCsv; }

void FileDialog::open() {
    auto* chooser = new QFileDialog(m_Parent, QString(), m_InitialDir, nameFilter(m_Mode));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, SIGNAL(fileSelected(const QString&)), this, SIGNAL(fileSelected(QString)));
    // Connected after the forwarding, and deleteLater() waits for the event loop, so the path is
    // reported before this object goes.
    connect(chooser, SIGNAL(fileSelected(const QString&)), this, SLOT(deleteLater()));
    chooser->setWindowModality(Qt::WindowModal);
    chooser->selectFile(m_FileName);
    if (isSaveMode(m_Mode)) chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->show();
}

FileDialogWin::FileDialogWin(QWidget* parent, Dialogs::FileDialog::Mode mode,
                             const QString& fileName, const QString& initialDir)
    : QThread(nullptr),
      m_Parent(parent),
      m_Mode(mode),
      m_FileName(fileName),
      m_InitialDir(initialDir) {}

void FileDialogWin::run() {}

}  // namespace Dialogs
