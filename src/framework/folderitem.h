#pragma once
// Files: FolderItem (a reference to a path), text streams, the file types the program registers,
// the item of a drop, and the open and save dialogs (which go through the modal seam).
//
// A TextOutputStream writes into a new file beside the target and replaces the target only when
// Close succeeds, so a failed or abandoned save leaves the previous file as it was.

#include "exceptions.h"

#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <memory>

class Window;

// A file operation failed; the message names the file and the system's reason.
class IOException : public RuntimeException {
public:
    explicit IOException(const std::string& message = "IOException") : RuntimeException(message) {}
};

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

class FolderItem {
public:
    explicit FolderItem(const QString& path);

    QString Name() const;          // the file name with its extension
    QString NativePath() const;    // the absolute path, with the platform's separators
    bool Exists() const;
    bool Directory() const;
    FolderItemPtr Parent() const;
    FolderItemPtr Child(const QString& name) const;
    bool Delete() const;

    const QString& path() const { return m_path; }
    // Whether the folder holding this item lets new files be made in it.
    bool ParentWritable() const;

private:
    QString m_path;
};

// How a text file's bytes stand for its characters. Latin-1 takes every byte as the character
// of the same code, so any file reads and writes back byte for byte.
enum class TextEncoding { UTF8, Latin1 };

// The whole content of a text file, read at once.
class TextInputStream {
public:
    static constexpr qint64 kNoLimit = -1;

    // Opens 'file' for reading and reads it; raises IOException when it cannot be opened, is not
    // a regular file (a device or a pipe may never end), holds more than 'maxBytes' bytes or
    // cannot be read whole (memory included).
    static std::unique_ptr<TextInputStream> Open(const FolderItem& file, qint64 maxBytes = kNoLimit);

    // The file's text, line ends left exactly as they are: UTF-8 when the bytes are valid UTF-8,
    // else Latin-1 (see Encoding).
    QString ReadAll();
    // The encoding ReadAll decoded the file in.
    TextEncoding Encoding() const { return m_encoding; }
    void Close();

private:
    QByteArray m_bytes;
    TextEncoding m_encoding = TextEncoding::UTF8;
    bool m_read = false;
};

class TextOutputStream {
public:
    // Starts a new content for 'file' (made anew when it exists); raises IOException when the
    // file cannot be written there. Nothing replaces the old file before Close.
    static std::unique_ptr<TextOutputStream> Create(const FolderItem& file);
    ~TextOutputStream(); // without Close, the new content is discarded and the old file kept

    // Writes 'text' in the stream's encoding (UTF-8 unless set), with no line-end conversion;
    // raises IOException on failure, and when a character has no Latin-1 code.
    void Write(const QString& text);
    void SetEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // Replaces the file by what was written; raises IOException when that fails.
    void Close();

private:
    explicit TextOutputStream(const QString& path);
    QSaveFile m_file;
    TextEncoding m_encoding = TextEncoding::UTF8;
    bool m_closed = false;
};

// A kind of document the program reads, known to the platform by its name.
class FileType {
public:
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // Extensions with their full stops, separated by semicolons: ".txt;.text".
    QString Extensions() const { return m_extensions; }
    void SetExtensions(const QString& extensions) { m_extensions = extensions; }
    QString MacType() const { return m_macType; }
    void SetMacType(const QString& type) { m_macType = type; }
    QString MacCreator() const { return m_macCreator; }
    void SetMacCreator(const QString& creator) { m_macCreator = creator; }
    QString MimeType() const { return m_mimeType; }
    void SetMimeType(const QString& mimeType) { m_mimeType = mimeType; }
    bool Imported() const { return m_imported; }
    void SetImported(bool imported) { m_imported = imported; }
    QString ConformsTo() const { return m_conformsTo; }
    void SetConformsTo(const QString& conformsTo) { m_conformsTo = conformsTo; }

    // The type as text: its Name. The first conversion registers the type with the framework.
    QString toString() const;

    // Whether a file named 'fileName' is of the registered type called 'typeName'.
    static bool Matches(const QString& typeName, const QString& fileName);
    // How many distinct types have been registered in this run.
    static int RegisteredCount();

private:
    QString m_name;
    QString m_extensions;
    QString m_macType;
    QString m_macCreator;
    QString m_mimeType;
    bool m_imported = false;
    QString m_conformsTo;
};

// What was dropped on a control: the first file of the drop, or none.
class DragItem {
public:
    explicit DragItem(FolderItemPtr file) : m_file(std::move(file)) {}
    bool FolderItemAvailable() const { return m_file != nullptr; }
    FolderItemPtr FolderItem() const { return m_file; }

private:
    FolderItemPtr m_file;
};

// The open dialog (any file when 'filter' is empty); nil when cancelled.
FolderItemPtr GetOpenFolderItem(const QString& filter = QString());
// The save dialog suggesting 'defaultName'; nil when cancelled.
FolderItemPtr GetSaveFolderItem(const QString& filter, const QString& defaultName);
