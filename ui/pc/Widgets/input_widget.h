#pragma once

#include <memory>

#include "ui/pc/Widgets/window.h"

class Ui_inputWidget;

namespace Widgets {

// A one-line text input with a message, OK and Cancel. OK is offered only
// for a text that is not blank and only while the owner allows it; it
// reports the trimmed text and closes.
class InputWidget : public Widgets::Window {
    Q_OBJECT
public:
    InputWidget(const QString& text, bool alwaysOnTop, QWidget* parent = nullptr);
    ~InputWidget() override;

    void setMessage(const QString& message);
    // Keeps the selection as it was.
    void setMaxLength(int length);
    void setOkEnabled(bool enabled);

signals:
    void accepted(const QString& text);

public slots:
    void textEdited(const QString& text);
    void accepted();

private:
    std::unique_ptr<Ui_inputWidget> m_Ui;
    bool m_OkEnabled = true;
};

// Asks for the name of a contact group to add (a null name) or rename.
class GroupNameInput : public InputWidget {
    Q_OBJECT
public:
    GroupNameInput(const QString& name, bool alwaysOnTop, QWidget* parent = nullptr);

    QString getHelpContext() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void setTexts();

    bool m_NewGroup;
};

}  // namespace Widgets
