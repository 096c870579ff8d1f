#include "ListSaverUTF8.h"

#include "AtomicFileWriter.h"
#include "Converter_ListToStrings.h"
#include "Converter_MapToList.h"
#include "ModelHooks.h"
#include "PathMaker.h"

#include <QFileInfo>

#include <cstring>

namespace {

// Encodes text as UTF-8 into a block that goes to the device whenever it is
// full. The bytes are those of QString::toUtf8(): an unpaired surrogate
// becomes "?".
class Utf8BlockWriter
{
public:
    explicit Utf8BlockWriter(QIODevice &out) : m_out(out), m_block(BLOCK_SIZE, Qt::Uninitialized) {}

    void writeSpaces(qsizetype count)
    {
        while (count > 0) {
            const qsizetype part = qMin(count, room());
            std::memset(m_block.data() + m_used, ' ', size_t(part));
            m_used += part;
            count -= part;
            if (room() == 0)
                writeBlock();
        }
    }

    void write(QStringView text)
    {
        const char16_t *p = text.utf16();
        const char16_t *const end = p + text.size();
        while (p < end) {
            if (room() < 4)
                writeBlock();
            // A UTF-16 unit takes at most 4 bytes (a surrogate pair 4 for
            // two), so this many units fit without a check.
            const char16_t *const stop = p + qMin<qsizetype>(end - p, room() / 4);
            char *out = m_block.data() + m_used;
            while (p < stop) {
                const char16_t c = *p++;
                if (c < 0x80) {
                    *out++ = char(c);
                } else if (c < 0x800) {
                    *out++ = char(0xC0 | (c >> 6));
                    *out++ = char(0x80 | (c & 0x3F));
                } else if (!QChar::isSurrogate(c)) {
                    *out++ = char(0xE0 | (c >> 12));
                    *out++ = char(0x80 | ((c >> 6) & 0x3F));
                    *out++ = char(0x80 | (c & 0x3F));
                } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                    const char32_t u = QChar::surrogateToUcs4(c, *p++);
                    *out++ = char(0xF0 | (u >> 18));
                    *out++ = char(0x80 | ((u >> 12) & 0x3F));
                    *out++ = char(0x80 | ((u >> 6) & 0x3F));
                    *out++ = char(0x80 | (u & 0x3F));
                } else {
                    *out++ = '?';
                }
            }
            m_used = out - m_block.constData();
        }
    }

    void write(char c)
    {
        if (room() == 0)
            writeBlock();
        m_block[m_used++] = c;
    }

    // Writes what is left; false when any write failed.
    bool finish()
    {
        writeBlock();
        return m_ok;
    }

private:
    static constexpr qsizetype BLOCK_SIZE = 64 * 1024;

    qsizetype room() const { return BLOCK_SIZE - m_used; }

    void writeBlock()
    {
        if (m_ok && m_used > 0)
            m_ok = m_out.write(m_block.constData(), m_used) == m_used;
        m_used = 0;
    }

    QIODevice &m_out;
    QByteArray m_block;
    qsizetype m_used = 0;
    bool m_ok = true;
};

} // namespace

bool ListSaverUTF8::save(const QString &file, const QStringList &lines)
{
    if (!prepareFolder(file))
        return false;
    QString message;
    if (!writeBytes(file, encode(lines), &message)) {
        handleException(message);
        return false;
    }
    return true;
}

bool ListSaverUTF8::save(const QString &file, const QString &line)
{
    return save(file, QStringList{line});
}

bool ListSaverUTF8::save(const QString &file, const IndentedLines &lines)
{
    if (!prepareFolder(file))
        return false;
    const auto fill = [&lines](QIODevice &out) {
        Utf8BlockWriter writer(out);
        for (const IndentedLines::Line &line : lines) {
            writer.writeSpaces(line.indent);
            writer.write(line.text);
            writer.write('\n');
        }
        return writer.finish();
    };
    QString message;
    if (!replaceFile(file, fill, &message)) {
        handleException(message);
        return false;
    }
    return true;
}

bool ListSaverUTF8::saveMap(const QString &file, const QMap<QString, QString> &map)
{
    QStringList lines{ModelHooks::text(QStringLiteral("aw"))};
    lines.append(Converter_MapToList::convert(map));
    return save(file, lines);
}

QByteArray ListSaverUTF8::encode(const QStringList &lines)
{
    return Converter_ListToStrings::convert(lines).toUtf8();
}

bool ListSaverUTF8::writeBytes(const QString &file, const QByteArray &bytes, QString *message)
{
    // Atomic replace: a failed or interrupted write leaves the old file whole,
    // and a killed one leaves a temporary file that the next write removes.
    return AtomicFileWriter::write(file, bytes, message);
}

bool ListSaverUTF8::prepareFolder(const QString &file)
{
    if (file.isEmpty() || QFileInfo(file).isDir())
        return false;
    return PathMaker::makeFolderForFile(file);
}

bool ListSaverUTF8::replaceFile(const QString &file, const std::function<bool(QIODevice &)> &fill,
                                QString *message)
{
    // The same atomic replace as writeBytes(), filled piece by piece.
    return AtomicFileWriter::write(file, fill, message);
}

void ListSaverUTF8::handleException(const QString &message)
{
    // The logger swallows its own failures, so this is the one attempt.
    ModelHooks::log(ModelHooks::text(QStringLiteral("C")) + QStringLiteral(": ") + message);
}
