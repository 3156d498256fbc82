#pragma once

#include <QString>

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// The end-user agreement, asked once before the first sign-in. The answer is
// reported when the window closes, however it closes.
class EulaDialog : public Window {
    Q_OBJECT
    Q_PROPERTY(QString productName READ getProductName CONSTANT)
public:
    // The one agreement window, created on first use.
    static EulaDialog* GetInstance();
    // The window while it exists, without making one.
    static EulaDialog* existingInstance() { return m_This; }
    ~EulaDialog() override;

    bool Activate();
    QString getProductName() const;
    // Reports the answer; the window is deleted later.
    bool handleClose() override;
    QSize componentMinimumSize() const override;

public slots:
    void onCloseClicked() { m_Accepted = false; }
    void onLicenceAccepted() { m_Accepted = true; }

signals:
    void licenceAccepted(bool isAccepted);

private:
    explicit EulaDialog(QWindow* parent = nullptr);

    bool m_Accepted = false;
    static EulaDialog* m_This;
};

}  // namespace QML
