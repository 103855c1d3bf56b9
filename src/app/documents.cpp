/*
 * ReadDocument and WriteDocument wrap the framework's text streams. They turn IOException (and,
 * when reading, bad_alloc) into a message box and a false return, so callers only test the result.
 */
#include "app/documents.h"

#include "framework/modal.h"

#include <new>

namespace {

// True when every UTF-16 unit is at most 0xFF; empty text gives true.
bool fitsLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

bool ReadDocument(const FolderItem& file, QString& text, TextEncoding& encoding)
{
    try {
        std::unique_ptr<TextInputStream> stream = TextInputStream::Open(file, kMaxDocumentBytes);
        // Text and encoding are assigned only after the read succeeds, so on failure the caller's
        // values stay as they were.
        text = stream->ReadAll();
        encoding = stream->Encoding();
        stream->Close();
        return true;
    } catch (const IOException& error) {
        MsgBox(QStringLiteral("The document could not be opened.\n%1").arg(QString::fromStdString(error.what())));
    } catch (const std::bad_alloc&) {
        // bad_alloc carries no useful text, so the message names the file itself.
        MsgBox(QStringLiteral("The document could not be opened.\n%1: there is not enough memory to read it")
                   .arg(file.NativePath()));
    }
    return false;
}

bool WriteDocument(const FolderItem& file, const QString& text, TextEncoding encoding)
{
    try {
        std::unique_ptr<TextOutputStream> stream = TextOutputStream::Create(file);
        // A Latin-1 document with an added "€" (U+20AC, above 0xFF) is saved as UTF-8 instead.
        stream->SetEncoding(encoding == TextEncoding::Latin1 && fitsLatin1(text) ? TextEncoding::Latin1 : TextEncoding::UTF8);
        stream->Write(text);
        stream->Close();
        return true;
    } catch (const IOException& error) {
        QString message = QStringLiteral("The document could not be saved.\n%1").arg(QString::fromStdString(error.what()));
        // The folder hint appears only when the parent folder is not writable; with no parent the
        // name is left empty.
        if (!file.ParentWritable()) // the new content is made beside the old file, in its folder
            message += QStringLiteral("\nThe folder %1 is not writable; Save As can put the document elsewhere.")
                           .arg(file.Parent() ? file.Parent()->NativePath() : QString());
        MsgBox(message);
        return false;
    }
}
