#include "tests/meshtide/bvsession/command_test_support.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace Meshtide {
namespace Test {

MsgBuilder::MsgBuilder(int command) : m_bytes(5, '\0') {
    m_bytes[0] = char(TSessionMsg::kMarker);
    m_bytes[4] = char(command);
}

MsgBuilder& MsgBuilder::u8(quint8 value) {
    m_bytes.append(char(value));
    return *this;
}

MsgBuilder& MsgBuilder::u16(quint16 value) { return u8(quint8(value)).u8(quint8(value >> 8)); }

MsgBuilder& MsgBuilder::u32(quint32 value) { return u16(quint16(value)).u16(quint16(value >> 16)); }

MsgBuilder& MsgBuilder::u64(quint64 value) { return u32(quint32(value)).u32(quint32(value >> 32)); }

MsgBuilder& MsgBuilder::str(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return u16(quint16(bytes.size())).raw(bytes);
}

MsgBuilder& MsgBuilder::raw(const QByteArray& bytes) {
    m_bytes.append(bytes);
    return *this;
}

QByteArray MsgBuilder::wire(int length) const {
    QByteArray bytes = length < 0 ? m_bytes : m_bytes.left(length);
    const int total = bytes.size();
    bytes[1] = char((total >> 16) & 0x0F);
    bytes[2] = char(total >> 8);
    bytes[3] = char(total);
    return bytes;
}

SignalRecorder::SignalRecorder(QObject* object) {
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal) continue;
        m_spies.push_back(std::make_unique<QSignalSpy>(object, method));
        m_names << QString::fromLatin1(method.name());
    }
}

SignalRecorder::~SignalRecorder() = default;

QStringList SignalRecorder::take() {
    QStringList emitted;
    for (size_t i = 0; i < m_spies.size(); ++i) {
        for (const QList<QVariant>& arguments : *m_spies[i]) {
            QStringList texts;
            for (const QVariant& argument : arguments) texts << format(argument);
            emitted << m_names.at(int(i)) + "(" + texts.join(',') + ")";
        }
        m_spies[i]->clear();
    }
    return emitted;
}

namespace {

QString quoted(const QString& text) {
    QString out = "\"";
    for (const QChar c : text) {
        out += c.isPrint() ? QString(c) : QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
    }
    return out + "\"";
}

QString rect(const QRect& r) {
    return QString("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

}  // namespace

QString SignalRecorder::format(const QVariant& value) {
    const int type = value.userType();
    if (type == qMetaTypeId<TSessionMsg>()) return "msg:" + value.value<TSessionMsg>().GetBytes().toHex();
    if (type == qMetaTypeId<TSessionVariable>()) {
        const TSessionVariable v = value.value<TSessionVariable>();
        return QString("%1=%2@%3%4")
            .arg(v.GetName(), v.GetValue())
            .arg(v.GetScope().GetScopeParam(), 0, 16)
            .arg(v.GetScope().IsLocal() ? "L" : "");
    }
    if (type == qMetaTypeId<QList<int>>()) {
        QStringList items;
        for (int item : value.value<QList<int>>()) items << QString::number(item);
        return "[" + items.join(',') + "]";
    }
    switch (type) {
    case QMetaType::QString: return quoted(value.toString());
    case QMetaType::QStringList: {
        QStringList items;
        for (const QString& item : value.toStringList()) items << quoted(item);
        return "[" + items.join(',') + "]";
    }
    case QMetaType::QByteArray: return "0x" + value.toByteArray().toHex();
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::SChar: return QString::number(int(value.value<signed char>()));
    case QMetaType::UChar: return QString::number(int(value.value<uchar>()));
    case QMetaType::QRect: return rect(value.toRect());
    case QMetaType::QSize: return QString("%1x%2").arg(value.toSize().width()).arg(value.toSize().height());
    case QMetaType::QPoint: return QString("(%1,%2)").arg(value.toPoint().x()).arg(value.toPoint().y());
    case QMetaType::QRegion: {
        QStringList rects;
        for (const QRect& r : value.value<QRegion>()) rects << rect(r);
        return "{" + rects.join(' ') + "}";
    }
    default: return value.toString();
    }
}

QStringList variableTexts(const QList<TSessionVariable>& variables) {
    QStringList out;
    for (const TSessionVariable& v : variables) {
        out << QString("%1=%2@%3").arg(v.GetName(), v.GetValue()).arg(v.GetScope().GetScopeParam(), 0, 16);
    }
    return out;
}

void registerTransportTypes() {
    qRegisterMetaType<TSessionMsg>("TSessionMsg");
    qRegisterMetaType<TSessionVariable>("TSessionVariable");
    qRegisterMetaType<QList<qint32>>("QList<qint32>");
    qRegisterMetaType<QList<int>>("QList<int>");
}

void RecordedTransportTest::SetUp() {
    registerTransportTypes();
    fTransport = makeTransport();
    fRecorder = std::make_unique<SignalRecorder>(fTransport.get());
}

QStringList RecordedTransportTest::handle(const TSessionMsg& msg) {
    fRecorder->take();
    fTransport->HandleIncomingMessage(msg);
    return fRecorder->take();
}

}  // namespace Test
}  // namespace Meshtide
