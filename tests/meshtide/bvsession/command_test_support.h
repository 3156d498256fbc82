#pragma once

#include "meshtide/bvsession/SessionMsg.h"
#include "meshtide/bvsession/SessionVariable.h"

#include "tests/meshtide/bvsession/transport_fixture.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

class QObject;

// Readable strings in the test's failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace Meshtide {
namespace Test {

// A session message written field by field, little-endian, its length
// filled in when it is taken.
class MsgBuilder {
public:
    explicit MsgBuilder(int command);

    MsgBuilder& u8(quint8 value);
    MsgBuilder& u16(quint16 value);
    MsgBuilder& u32(quint32 value);
    MsgBuilder& u64(quint64 value);
    // A 16-bit byte count and the UTF-8 bytes.
    MsgBuilder& str(const QString& text);
    MsgBuilder& raw(const QByteArray& bytes);

    int size() const { return m_bytes.size(); }
    // The message cut to its first length bytes, the header saying so.
    QByteArray wire(int length = -1) const;
    TSessionMsg msg(int length = -1) const { return TSessionMsg(wire(length)); }

private:
    QByteArray m_bytes;
};

// Every signal of an object, each emission as one text: the signal's name
// and its arguments, strings quoted, byte arrays in hex, geometry as
// (left,top)-(right,bottom), messages as "msg:" and their hex. Emissions
// of one signal keep their order; signals follow their declaration order.
// For emissions on the recorder's own thread.
class SignalRecorder {
public:
    explicit SignalRecorder(QObject* object);
    ~SignalRecorder();

    // What was emitted since the last call.
    QStringList take();

    static QString format(const QVariant& value);

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    QStringList m_names;
};

// Variables as "name=value@parameter in hex".
QStringList variableTexts(const QList<TSessionVariable>& variables);

// The metatypes the transport's signals carry, registered by their names.
void registerTransportTypes();

// A transport of the case (no server) with every signal recorded.
class RecordedTransportTest : public TransportTest {
protected:
    void SetUp() override;
    // What handling the message emitted.
    QStringList handle(const TSessionMsg& msg);

    std::unique_ptr<SignalRecorder> fRecorder;
};

}  // namespace Test
}  // namespace Meshtide
