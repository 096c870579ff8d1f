#include "LineSplitter.h"

#include <utility>

LineSplitter::LineSplitter(Consumer consumer)
    : m_consumer(std::move(consumer)),
      m_decoder(QStringDecoder::Utf8,
                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
}

bool LineSplitter::addBytes(QByteArrayView bytes)
{
    if (m_stopped)
        return false;
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    if (m_afterCr && size > 0) {
        m_afterCr = false;
        if (data[0] == '\n')
            start = 1;
    }
    for (qsizetype i = start; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        QByteArrayView line(data + start, i - start);
        if (!m_pending.isEmpty()) {
            m_pending.append(line);
            line = m_pending;
        }
        if (!handOver(line))
            return false;
        m_pending.clear();
        if (c == '\r') {
            if (i + 1 == size)
                m_afterCr = true;
            else if (data[i + 1] == '\n')
                ++i;
        }
        start = i + 1;
    }
    m_pending.append(data + start, size - start);
    return true;
}

bool LineSplitter::finish()
{
    if (m_stopped)
        return false;
    if (m_pending.isEmpty())
        return true;
    const bool goOn = handOver(m_pending);
    m_pending.clear();
    return goOn;
}

bool LineSplitter::handOver(QByteArrayView line)
{
    m_decoded.resize(m_decoder.requiredSpace(line.size()));
    QChar *begin = m_decoded.data();
    const QChar *end = m_decoder.appendToBuffer(begin, line);
    if (!m_consumer(QStringView(begin, end - begin))) {
        m_stopped = true;
        return false;
    }
    return true;
}

QStringList LineSplitter::split(QByteArrayView bytes)
{
    QStringList lines;
    LineSplitter splitter([&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    splitter.addBytes(bytes);
    splitter.finish();
    return lines;
}
