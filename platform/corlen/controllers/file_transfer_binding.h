#pragma once

#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Data {
class FTAdapter;
}
namespace SipService {
class TransferFile;
}
namespace Controllers {

// Keeps a chat's transfer row in step with the file it shows: the file's
// state, size and progress go to the row, the user's accept and cancel go
// to the file. A child of the row.
class FileTransferBinding : public QObject {
    Q_OBJECT
public:
    // A new row for the file, the binding its child.
    static Corlen::Data::FTAdapter* rowFor(Corlen::SipService::TransferFile* file);
    // The row's state for the file's.
    static int rowStateOf(const Corlen::SipService::TransferFile& file);

private:
    FileTransferBinding(Corlen::SipService::TransferFile* file, Corlen::Data::FTAdapter* row);
    void update();

    QPointer<Corlen::SipService::TransferFile> m_File;
    Corlen::Data::FTAdapter* m_Row;
};

}  // namespace Controllers
}  // namespace Corlen
