#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QDateTime;

// The sixteen digit letters of encoded ids, digit value = index. The file
// service and every other client of a session read and write ids with this
// same sequence: change it and ids no longer match across the system.
inline constexpr char kIdAlphabet[] = "kqmbxwtrhzpnfgvd";
inline constexpr int kIdAlphabetSize = 16;

// A 64-bit id as a check letter and 4 to 16 digit letters, most significant
// nibble first.
QString EncodeID(quint64 id);
// Letters are read without regard to case; 0 for any text that is not a valid
// encoding (which callers cannot tell from the encoding of 0).
quint64 DecodeID(const QString& text);

// MD5 of "key:MM/DD/YYYY hh:mm" in Latin-1, with the date and time as given
// (no time-zone conversion); 16 raw bytes.
QByteArray MakeKeyedMD5(const QString& key, const QDateTime& when);
