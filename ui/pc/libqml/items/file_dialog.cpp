/*
 * Drives one QFileDialog without blocking: open() builds it from the stored title, mode, folder
 * and file name, and its finished signal leads to finish(), which stores the choice and reports
 * the outcome. The guarded pointer to the dialog doubles as the visible state, so it is set before
 * visibleChanged on opening and cleared before any signal on closing.
 */
#include "ui/pc/libqml/items/file_dialog.h"

#include <QFileDialog>

namespace QML {

FileDialog::FileDialog(QObject* parent) : QObject(parent) {}

// The dialog has no parent widget, so one still open must be deleted here.
FileDialog::~FileDialog() { delete m_Dialog.data(); }

void FileDialog::setTitle(const QString& title) {
    if (title == m_Title) return;
    m_Title = title;
    emit titleChanged();
}

void FileDialog::setSelectExisting(bool existing) {
    if (existing == m_SelectExisting) return;
    m_SelectExisting = existing;
    emit selectExistingChanged();
}

void FileDialog::setFolder(const QUrl& folder) {
    if (folder == m_Folder) return;
    m_Folder = folder;
    emit folderChanged();
}

void FileDialog::setCurrentFile(const QString& name) {
    if (name == m_CurrentFile) return;
    m_CurrentFile = name;
    emit currentFileChanged();
}

void FileDialog::open() {
    // A second call only brings the open dialog forward; properties changed since then wait for
    // the next one.
    if (m_Dialog) {
        m_Dialog->raise();
        m_Dialog->activateWindow();
        return;
    }
    m_Dialog = new QFileDialog(nullptr, m_Title);
    m_Dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_Dialog->setAcceptMode(m_SelectExisting ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    m_Dialog->setFileMode(m_SelectExisting ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (m_Folder.isValid()) m_Dialog->setDirectoryUrl(m_Folder);
    if (!m_CurrentFile.isEmpty()) m_Dialog->selectFile(m_CurrentFile);
    connect(m_Dialog.data(), &QFileDialog::finished, this,
            [this](int result) { finish(result == QDialog::Accepted); });
    m_Dialog->show();
    emit visibleChanged();
}

void FileDialog::close() {
    // Rejecting ends in finish(false), so closing from QML also emits rejected().
    if (m_Dialog) m_Dialog->reject();
}

void FileDialog::finish(bool accepted) {
    // The selection is read before the pointer is cleared. Clearing it before the signals lets a
    // handler call open() again and get a new dialog.
    const QUrl chosen = accepted && m_Dialog ? m_Dialog->selectedUrls().value(0) : QUrl();
    m_Dialog.clear();
    if (!accepted || chosen.isEmpty()) {
        emit rejected();
    } else {
        m_FileUrl = chosen;
        emit fileUrlChanged();
        emit this->accepted();
    }
    emit visibleChanged();
}

}  // namespace QML
