#include "folderitem.h"

#include "modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>

namespace {

std::string describe(const QString& path, const QString& reason)
{
    return (QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString();
}

// Registered file types by name: their extensions, lower case, with the full stop.
QHash<QString, QStringList>& registeredTypes()
{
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
    return parent == m_path ? nullptr : std::make_shared<FolderItem>(parent);
}

FolderItemPtr FolderItem::Child(const QString& name) const
{
    return std::make_shared<FolderItem>(QDir(m_path).filePath(name));
}

bool FolderItem::Delete() const
{
    return Directory() ? QDir().rmdir(m_path) : QFile::remove(m_path);
}

// ---- TextInputStream

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& file)
{
    QFile input(file.path());
    if (QFileInfo(file.path()).isDir())
        throw IOException(describe(file.path(), QStringLiteral("is a folder")));
    if (!input.open(QIODevice::ReadOnly))
        throw IOException(describe(file.path(), input.errorString()));
    auto stream = std::unique_ptr<TextInputStream>(new TextInputStream);
    stream->m_bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        throw IOException(describe(file.path(), input.errorString()));
    return stream;
}

QString TextInputStream::ReadAll()
{
    if (m_read)
        return QString();
    m_read = true;
    return QString::fromUtf8(m_bytes);
}

void TextInputStream::Close()
{
    m_bytes.clear();
}

// ---- TextOutputStream

TextOutputStream::TextOutputStream(const QString& path)
    : m_file(path)
{
}

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& file)
{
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
    const QByteArray bytes = text.toUtf8();
    if (m_file.write(bytes) != bytes.size())
        throw IOException(describe(m_file.fileName(), m_file.errorString()));
}

void TextOutputStream::Close()
{
    if (m_closed)
        return;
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
