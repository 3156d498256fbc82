#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/support/gui_application.h"
#include "ui/pc/libqml/items/focus_helper.h"
#include "ui/pc/libqml/items/qml_clipboard_adapter.h"
#include "ui/pc/libqml/items/text_selection_focus_item.h"

namespace {

class QmlAdaptersTest : public ::testing::Test {
protected:
    QString dialpad(const char* text, bool allowDtmf = true, bool forPasting = false) {
        m_Adapter.setText(QString::fromUtf8(text));
        return m_Adapter.getDialpadText(allowDtmf, forPasting);
    }
    QString number(const char* text) {
        m_Adapter.setText(QString::fromUtf8(text));
        return m_Adapter.getPhoneNumberOrTelUri();
    }
    // The application comes before the adapter, which takes its clipboard.
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QmlClipboardAdapter m_Adapter;
};

TEST_F(QmlAdaptersTest, DialPadTextKeepsDialCharactersOnly) {
    const struct {
        const char* text;
        bool allowDtmf;
        bool forPasting;
        const char* result;
    } cases[] = {
        {"+1 (555) 123-4567 x", true, false, "+15551234567"},
        {"Work: 5551234", true, true, "5551234"},
        {"123 ext 456", true, true, "123,456"},
        {"12#34*5,6", false, false, "123456"},
        {"12#34*5,6", true, false, "12#34*5,6"},
        {"+49+30+123", true, false, "+4930123"},
        {"+49+30+123", false, false, "+4930123"},
        {"+49+30 ext +1", true, true, "+4930,1"},
        {"Work: +1 555", true, false, "+1555"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialpad(c.text, c.allowDtmf, c.forPasting), QLatin1String(c.result)) << c.text;
    m_Adapter.setText(QStringLiteral("+1 2"));
    EXPECT_EQ(m_Adapter.getDialpadText(), QStringLiteral("+12"));
}

TEST_F(QmlAdaptersTest, PhoneNumbersAndUrisAreCleanedByTheirKind) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"sip:bob@example.com:5061;transport=tls", "sip:bob@example.com:5061;transport=tls"},
        {"  sips: <alice@example.com> ", "sips:alice@example.com"},
        {"tel:+1-555-0100", "tel:+1-555-0100"},
        {"SIP:bob", ""},
        {"call sip:bob", ""},
        {"SIP:555 0100", "5550100"},
        {"+1 (555) 0100 #2*", "+15550100#2*"},
        {"+1+2", "+12"},
    };
    for (const auto& c : cases) EXPECT_EQ(number(c.text), QLatin1String(c.result)) << c.text;
}

TEST_F(QmlAdaptersTest, TheClipboardAdapterWritesBothClipboards) {
    m_Adapter.setText(QStringLiteral("x"));
    EXPECT_EQ(m_Adapter.getText(), QStringLiteral("x"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("x"));
    }
}

TEST_F(QmlAdaptersTest, TheFocusItemAnswersTheSelectionQuery) {
    TextSelectionFocusItem item;
    QSignalSpy changed(&item, &TextSelectionFocusItem::selectedTextChanged);
    EXPECT_EQ(item.inputMethodQuery(Qt::ImCurrentSelection), QVariant(QString()));
    EXPECT_TRUE(item.inputMethodQuery(Qt::ImCurrentSelection).isValid());
    item.setSelectedText(QStringLiteral("chat text"));
    item.setSelectedText(QStringLiteral("chat text"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(item.inputMethodQuery(Qt::ImCurrentSelection).toString(),
              QStringLiteral("chat text"));
    QQuickItem plain;
    EXPECT_EQ(item.inputMethodQuery(Qt::ImEnabled), plain.inputMethodQuery(Qt::ImEnabled));
}

TEST_F(QmlAdaptersTest, TheFocusHelperRelaysEachSelection) {
    FocusHelper helper;
    QSignalSpy changed(&helper, &FocusHelper::focusItemChanged);
    helper.activeCommsItemSelected();
    helper.activeCommsItemSelected();
    EXPECT_EQ(changed.count(), 2);
}

}  // namespace
