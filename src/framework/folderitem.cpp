/*
 * Implements file references, whole-file text reading, replace-on-close text writing, the run-wide
 * registry of file types, and the open and save dialogs. Reading opens the path with POSIX calls,
 * checks that it is a regular file within the size limit, and reads every byte into memory.
 * ReadAll then decodes those bytes once, as UTF-8 when they are valid and as Latin-1 otherwise.
 * Writing goes through QSaveFile, so the target changes only when Close commits. A file type
 * enters the registry the first time it is converted to text, and Matches consults only that
 * registry.
 */
#include "folderitem.h"

#include "modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives messages of the form "path: reason" with the platform's separators.
std::string describe(const QString& path, const QString& reason)
{
    return (QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString();
}

// Registered file types by name: their extensions, lower case, with the full stop.
QHash<QString, QStringList>& registeredTypes()
{
    // Function-local static built on first use and shared by every FileType call for the rest of
    // the run.
    static QHash<QString, QStringList> types;
    return types;
}

} // namespace

// ---- FolderItem

FolderItem::FolderItem(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath())
{
}

QString FolderItem::Name() const { return QFileInfo(m_path).fileName(); }
QString FolderItem::NativePath() const { return QDir::toNativeSeparators(m_path); }
bool FolderItem::Exists() const { return QFileInfo::exists(m_path); }
bool FolderItem::Directory() const { return QFileInfo(m_path).isDir(); }

FolderItemPtr FolderItem::Parent() const
{
    const QString parent = QFileInfo(m_path).absolutePath();
    // The absolute path of the root is the root itself, so "/" has no parent and "/home" has "/".
    return parent == m_path ? nullptr : std::make_shared<FolderItem>(parent);
}

FolderItemPtr FolderItem::Child(const QString& name) const
{
    // QDir::filePath returns an absolute 'name' unchanged, so such a name gives that path instead
    // of a child.
    return std::make_shared<FolderItem>(QDir(m_path).filePath(name));
}

// Asked with the effective (file-system) identity, the one the save itself runs with.
bool FolderItem::ParentWritable() const
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    // Making an entry in a folder needs both write and search permission on it; AT_EACCESS checks
    // them with the effective IDs.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool FolderItem::Delete() const
{
    // QDir::rmdir removes only an empty folder and returns false otherwise.
    return Directory() ? QDir().rmdir(m_path) : QFile::remove(m_path);
}

// ---- TextInputStream

namespace {

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    // A negative descriptor from a failed open is not closed, so the result of open can be wrapped
    // before it is checked.
    ~Descriptor() { if (m_fd >= 0) ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString sizeText(qint64 bytes)
{
    constexpr qint64 kMB = 1024 * 1024;
    // A whole number of mebibytes prints as MB, anything else as bytes: 8388608 gives "8 MB" and
    // 1000000 gives "1000000 bytes".
    return bytes % kMB == 0 ? QStringLiteral("%1 MB").arg(bytes / kMB) : QStringLiteral("%1 bytes").arg(bytes);
}

// Reads 'fd' to its end, refusing more than 'maxBytes' (the file may grow while it is read).
QByteArray readWhole(int fd, qint64 expected, qint64 maxBytes, const QString& path)
{
    QByteArray bytes;
    // One byte beyond the stat size lets the read after the expected end return 0 without growing
    // the buffer first.
    bytes.resize(static_cast<qsizetype>(std::max<qint64>(expected, 0) + 1));
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // For a limit of 10 and a stat size of 10, the buffer holds 11 bytes, so an eleventh
            // byte fills it and this check throws before any growth.
            if (maxBytes != TextInputStream::kNoLimit && filled > maxBytes)
                throw IOException(describe(path, QStringLiteral("is larger than %1, the most this program opens").arg(sizeText(maxBytes))));
            // The buffer at least doubles, and grows by at least 4096 bytes: 11 bytes become 4107.
            bytes.resize(bytes.size() + std::max<qsizetype>(bytes.size(), 4096));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0) {
            // A read cut short by a signal is retried, not reported.
            if (errno == EINTR)
                continue;
            throw IOException(describe(path, systemReason(errno)));
        }
        if (got == 0)
            break;
        filled += got;
    }
    // Covers growth that stopped inside the grown buffer. For example, with a stat size of 5 and a
    // limit of 10, the buffer grows at 6 bytes and 20 bytes are read before end of file.
    if (maxBytes != TextInputStream::kNoLimit && filled > maxBytes)
        throw IOException(describe(path, QStringLiteral("is larger than %1, the most this program opens").arg(sizeText(maxBytes))));
    bytes.truncate(static_cast<qsizetype>(filled));
    return bytes;
}

} // namespace

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file, qint64 maxBytes)
{
    const QString& path = file.path();
    // Without O_NONBLOCK, opening a pipe waits for a writer; for a regular file it changes nothing.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw IOException(describe(path, systemReason(errno)));
    struct stat info {};
    // fstat on the opened descriptor checks the very file that is then read, not whatever the path
    // names afterwards.
    if (::fstat(fd.get(), &info) != 0)
        throw IOException(describe(path, systemReason(errno)));
    if (S_ISDIR(info.st_mode))
        throw IOException(describe(path, QStringLiteral("is a folder")));
    if (!S_ISREG(info.st_mode))
        throw IOException(describe(path, QStringLiteral("is not a regular file (a device, a pipe or a socket)")));
    // Rejects a file that is too big before any buffer is allocated.
    if (maxBytes != kNoLimit && info.st_size > maxBytes)
        throw IOException(describe(path, QStringLiteral("is larger than %1, the most this program opens").arg(sizeText(maxBytes))));
    auto stream = std::unique_ptr<TextInputStream>(new TextInputStream);
    try {
        stream->m_bytes = readWhole(fd.get(), info.st_size, maxBytes, path);
    } catch (const std::bad_alloc&) {
        // An allocation failure during the read reaches callers as an IOException naming the file.
        throw IOException(describe(path, QStringLiteral("there is not enough memory to read it")));
    }
    return stream;
}

QString TextInputStream::ReadAll()
{
    // The bytes are decoded only once, so any later call returns an empty string.
    if (m_read)
        return QString();
    m_read = true;
    // A byte order mark stays a character, so it is written back too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(m_bytes);
    if (!utf8.hasError()) {
        m_encoding = TextEncoding::UTF8;
        return text;
    }
    // Latin-1 maps every byte to a character, so this fallback cannot fail.
    m_encoding = TextEncoding::Latin1;
    return QString::fromLatin1(m_bytes);
}

void TextInputStream::Close()
{
    // Frees the buffer; Encoding keeps its value.
    m_bytes.clear();
}

// ---- TextOutputStream

TextOutputStream::TextOutputStream(const QString& path)
    : m_file(path)
{
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file)
{
    // A folder is refused by name here, before QSaveFile tries to open it.
    if (QFileInfo(file.path()).isDir())
        throw IOException(describe(file.path(), QStringLiteral("is a folder")));
    auto stream = std::unique_ptr<TextOutputStream>(new TextOutputStream(file.path()));
    if (!stream->m_file.open(QIODevice::WriteOnly))
        throw IOException(describe(file.path(), stream->m_file.errorString()));
    return stream;
}

TextOutputStream::~TextOutputStream()
{
    if (!m_closed)
        m_file.cancelWriting(); // the old file stays as it was
}

void TextOutputStream::Write(const QString& text)
{
    if (m_closed)
        throw IOException(describe(m_file.fileName(), QStringLiteral("the stream is closed")));
    QByteArray bytes;
    if (m_encoding == TextEncoding::Latin1) {
        // Every character is checked before any conversion, so a character above 0xFF raises
        // instead of being replaced by toLatin1 and nothing is written.
        for (QChar c : text)
            if (c.unicode() > 0xFF)
                throw IOException(describe(m_file.fileName(), QStringLiteral("holds a character that Latin-1 cannot write")));
        bytes = text.toLatin1();
    } else {
        bytes = text.toUtf8();
    }
    // A short write raises at once, keeping the failure from being found only at Close.
    if (m_file.write(bytes) != bytes.size())
        throw IOException(describe(m_file.fileName(), m_file.errorString()));
}

void TextOutputStream::Close()
{
    if (m_closed)
        return;
    // Set before the checks, so a failed Close also leaves the stream closed: a later Write raises
    // and the destructor does not cancel a second time.
    m_closed = true;
    // A failed flush (a short write: disk full, file size limit) must not reach commit, which
    // would replace the old file by the truncated new one.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        const std::string reason = describe(m_file.fileName(), m_file.errorString());
        m_file.cancelWriting();
        throw IOException(reason);
    }
    if (!m_file.commit())
        throw IOException(describe(m_file.fileName(), m_file.errorString()));
}

// ---- FileType

QString FileType::toString() const
{
    QHash<QString, QStringList>& types = registeredTypes();
    // Only the first conversion under a name registers it, so later changes to Extensions under
    // that name are ignored. For example, ".TXT; .Text" is stored as ".txt" and ".text".
    if (!types.contains(m_name)) {
        QStringList extensions;
        for (const QString& extension : m_extensions.split(u';', Qt::SkipEmptyParts))
            extensions.append(extension.trimmed().toLower());
        types.insert(m_name, extensions);
    }
    return m_name;
}

bool FileType::Matches(const QString& typeName, const QString& fileName)
{
    const auto found = registeredTypes().constFind(typeName);
    if (found == registeredTypes().constEnd())
        return false;
    if (found->isEmpty())
        return true; // a type without extensions takes any file
    // The suffix follows the last full stop: "Notes.TXT" is looked up as ".txt". A file with no
    // suffix never matches a type that lists extensions.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return !suffix.isEmpty() && found->contains(u'.' + suffix);
}

int FileType::RegisteredCount()
{
    return static_cast<int>(registeredTypes().size());
}

// ---- dialogs

FolderItemPtr GetOpenFolderItem(const QString& filter)
{
    ModalRequest request;
    request.kind = ModalKind::OpenFile;
    request.filter = filter;
    const ModalAnswer answer = RunModal(request);
    // Cancelling, or an accepted answer with an empty path, gives nil.
    if (!answer.accepted || answer.path.isEmpty())
        return nullptr;
    return std::make_shared<FolderItem>(answer.path);
}

FolderItemPtr GetSaveFolderItem(const QString& filter, const QString& defaultName)
{
    ModalRequest request;
    request.kind = ModalKind::SaveFile;
    request.text = defaultName;
    request.filter = filter;
    const ModalAnswer answer = RunModal(request);
    if (!answer.accepted || answer.path.isEmpty())
        return nullptr;
    return std::make_shared<FolderItem>(answer.path);
}
