#include "meshtide/bvutils/XMLUtil.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

namespace {

QDomElement root(QDomDocument& doc, const char* xml) {
    EXPECT_TRUE(doc.setContent(QString::fromUtf8(xml))) << xml;
    return doc.documentElement();
}

TEST(XMLUtil, TextFromAttributeOrChildElement) {
    const struct {
        const char* xml;
        bool found;
        const char* value;
    } cases[] = {
        {"<q text='Why?'/>", true, "Why?"},
        {"<q><text> Why? </text></q>", true, " Why? "},  // untrimmed
        {"<q text='attr'><text>child</text></q>", true, "attr"},
        {"<q><text><b>bold</b></text></q>", false, "dflt"},
        {"<q><text><!-- c -->x</text></q>", false, "dflt"},
        {"<q><text/></q>", false, "dflt"},
        {"<q><other>x</other></q>", false, "dflt"},
        {"<q><a><text>deep</text></a></q>", false, "dflt"},  // direct children only
        {"<q><text>first</text><text>second</text></q>", true, "first"},
        {"<q text=''/>", true, ""},
        {"<q Text='case'/>", false, "dflt"},
    };
    for (const auto& c : cases) {
        QDomDocument doc;
        const QDomElement q = root(doc, c.xml);
        QString value = QStringLiteral("before");
        EXPECT_EQ(XMLUtil::parseValueFromNode(q, QStringLiteral("text"), value,
                                              QStringLiteral("dflt")),
                  c.found)
            << c.xml;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.xml;
    }
}

TEST(XMLUtil, AttributeAndChildElementGiveTheSameFlag) {
    QDomDocument a, b;
    bool fromAttribute = false, fromChild = false;
    EXPECT_TRUE(XMLUtil::parseValueFromNode(root(a, "<q required='1'/>"),
                                            QStringLiteral("required"), fromAttribute, false));
    EXPECT_TRUE(XMLUtil::parseValueFromNode(root(b, "<q><required>1</required></q>"),
                                            QStringLiteral("required"), fromChild, false));
    EXPECT_TRUE(fromAttribute);
    EXPECT_TRUE(fromChild);
}

TEST(XMLUtil, NumbersAndFlags) {
    const struct {
        const char* xml;
        bool found;
        int number;  // the int result, starting from 42
        bool flag;   // the bool result, starting from the opposite of the default
    } cases[] = {
        {"<q v='1'/>", true, 1, true},
        {"<q v='2'/>", true, 2, true},
        {"<q v='-1'/>", true, -1, true},
        {"<q v='0'/>", true, 0, false},
        {"<q><v>17</v></q>", true, 17, true},
        {"<q v='true'/>", false, 42, true},    // unchanged
        {"<q v='false'/>", false, 42, true},   // unchanged
        {"<q v=''/>", false, 42, true},        // found, but not a number
        {"<q/>", false, 7, false},             // the defaults
        {"<q><v><x/></v></q>", false, 7, false},
    };
    for (const auto& c : cases) {
        QDomDocument doc;
        const QDomElement q = root(doc, c.xml);
        int number = 42;
        EXPECT_EQ(XMLUtil::parseValueFromNode(q, QStringLiteral("v"), number, 7), c.found)
            << c.xml;
        EXPECT_EQ(number, c.number) << c.xml;
        bool flag = true;
        EXPECT_EQ(XMLUtil::parseValueFromNode(q, QStringLiteral("v"), flag, false), c.found)
            << c.xml;
        EXPECT_EQ(flag, c.flag) << c.xml;
    }
}

TEST(XMLUtil, NullNodeFindsNothing) {
    QString text;
    int number = 3;
    EXPECT_FALSE(XMLUtil::parseValueFromNode(QDomNode(), QStringLiteral("v"), text,
                                             QStringLiteral("d")));
    EXPECT_EQ(text, QLatin1String("d"));
    EXPECT_FALSE(XMLUtil::parseValueFromNode(QDomNode(), QStringLiteral("v"), number, 9));
    EXPECT_EQ(number, 9);
}

}  // namespace
