#include "ListLoaderUTF8.h"

#include "ContentDigest.h"
#include "ModelHooks.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstring>

std::optional<QStringList> ListLoaderUTF8::load(const QString &file)
{
    if (file.isEmpty())
        return std::nullopt;
    m_list = QStringList();
    const bool read = load(file, [this](QStringView line) {
        addStringIfRequired(line.toString());
        return true;
    });
    if (!read)
        return std::nullopt;
    return m_list;
}

bool ListLoaderUTF8::load(const QString &file, const LineSplitter::Consumer &consumer)
{
    m_validUtf8 = true;
    m_sawNul = false;
    if (m_digest)
        m_digest->reset();
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    if (info.isDir()) {
        handleException(file + QStringLiteral(": Is a directory"));
        return false;
    }
    // A pipe or a device would block the read or never end it.
    if (info.exists() && !info.isFile()) {
        handleException(file + QStringLiteral(": Not a regular file"));
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        handleException(file + QStringLiteral(": ") + in.errorString());
        return false;
    }
    // Block by block: the whole file is never in memory at once. Only what
    // the file held when it was opened: a file another program keeps
    // appending to would otherwise never end.
    qint64 left = in.size();
    LineSplitter splitter(consumer);
    QByteArray block(BLOCK_SIZE, Qt::Uninitialized);
    qint64 count = 0;
    while (left > 0 && (count = in.read(block.data(), qMin<qint64>(left, block.size()))) > 0) {
        left -= count;
        if (m_digest)
            m_digest->addData(QByteArrayView(block.constData(), count));
        if (m_stopAtNul && std::memchr(block.constData(), 0, size_t(count))) {
            m_sawNul = true;
            return true;
        }
        if (!splitter.addBytes(QByteArrayView(block.constData(), count))) {
            // The consumer has read all it wanted.
            m_validUtf8 = !splitter.hasError();
            return true;
        }
    }
    if (count < 0 || in.error() != QFileDevice::NoError) {
        handleException(file + QStringLiteral(": ") + in.errorString());
        return false;
    }
    splitter.finish();
    m_validUtf8 = !splitter.hasError();
    return true;
}

std::optional<QStringList> ListLoaderUTF8::loadSilently(const QString &file)
{
    m_wantsLogging = false;
    return load(file);
}

QStringList ListLoaderUTF8::linesFromBytes(const QByteArray &bytes)
{
    return LineSplitter::split(bytes);
}

void ListLoaderUTF8::addStringIfRequired(const QString &line)
{
    m_list.append(line);
}

void ListLoaderUTF8::handleException(const QString &message)
{
    if (m_wantsLogging)
        ModelHooks::log(message);
}
