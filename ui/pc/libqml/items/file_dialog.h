#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QFileDialog>

namespace QML {

// A file dialog for QML that can open in a folder with a file name already
// filled in (Qt Quick's own dialog cannot preset the name of a file to save).
// The desktop's dialog is made on open() and dropped when it closes.
class FileDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ getTitle WRITE setTitle NOTIFY titleChanged)
    // True picks one existing file, false names a file to save.
    Q_PROPERTY(bool selectExisting READ isSelectExisting WRITE setSelectExisting NOTIFY selectExistingChanged)
    Q_PROPERTY(QUrl folder READ getFolder WRITE setFolder NOTIFY folderChanged)
    // The name the save dialog starts with.
    Q_PROPERTY(QString currentFile READ getCurrentFile WRITE setCurrentFile NOTIFY currentFileChanged)
    Q_PROPERTY(QUrl fileUrl READ getFileUrl NOTIFY fileUrlChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    explicit FileDialog(QObject* parent = nullptr);
    ~FileDialog() override;

    QString getTitle() const { return m_Title; }
    void setTitle(const QString& title);
    bool isSelectExisting() const { return m_SelectExisting; }
    void setSelectExisting(bool existing);
    QUrl getFolder() const { return m_Folder; }
    void setFolder(const QUrl& folder);
    QString getCurrentFile() const { return m_CurrentFile; }
    void setCurrentFile(const QString& name);
    QUrl getFileUrl() const { return m_FileUrl; }
    bool isVisible() const { return m_Dialog != nullptr; }

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

signals:
    void titleChanged();
    void selectExistingChanged();
    void folderChanged();
    void currentFileChanged();
    void fileUrlChanged();
    void visibleChanged();
    void accepted();
    void rejected();

private:
    void finish(bool accepted);

    QString m_Title;
    bool m_SelectExisting = true;
    QUrl m_Folder;
    QString m_CurrentFile;
    QUrl m_FileUrl;
    QPointer<QFileDialog> m_Dialog;
};

}  // namespace QML
