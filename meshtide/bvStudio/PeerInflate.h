#pragma once

#include <QByteArray>
#include <QtGlobal>

// Inflates a qCompress body from another participant. qUncompress allocates
// the size the body's first four bytes declare before it inflates, so a few
// bytes could claim gigabytes: a declared size above largest, or beyond what
// deflate can make of the packed bytes, gives an empty array instead.
QByteArray InflatePeerData(const QByteArray& packed, quint64 largest);
