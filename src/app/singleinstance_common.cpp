#include "app/singleinstance.h"

#include <QByteArray>
#include <QtEndian>

int SingleInstance::answerTimeoutMs = 5000;

namespace SingleInstanceFrame {

namespace {
const char magic[4] = {'V', 'L', 'K', '1'};
constexpr int headerSize = 8;
}

QByteArray encode(const QString &message)
{
    const QByteArray text = message.toUtf8();
    QByteArray frame(magic, 4);
    char length[4];
    qToLittleEndian<quint32>(quint32(text.size()), length);
    frame.append(length, 4);
    frame.append(text);
    return frame;
}

int decode(QByteArray &buffer, QString *message)
{
    const int known = qMin<int>(buffer.size(), 4);
    if (buffer.left(known) != QByteArray(magic, known))
        return -1;
    if (buffer.size() < headerSize)
        return 0;
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 4);
    if (length > quint32(SingleInstance::maxMessageBytes))
        return -1;
    if (buffer.size() < headerSize + int(length))
        return 0;
    const QByteArray text = buffer.mid(headerSize, int(length));
    buffer.remove(0, headerSize + int(length));
    *message = QString::fromUtf8(text);
    return 1;
}

} // namespace SingleInstanceFrame
