#include "app/documents.h"

#include "framework/modal.h"

bool ReadDocument(const FolderItem& file, QString& text)
{
    try {
        std::unique_ptr<TextInputStream> stream = TextInputStream::Open(file);
        text = stream->ReadAll();
        stream->Close();
        return true;
    } catch (const IOException& error) {
        MsgBox(QStringLiteral("The document could not be opened.\n%1").arg(QString::fromStdString(error.what())));
        return false;
    }
}

bool WriteDocument(const FolderItem& file, const QString& text)
{
    try {
        std::unique_ptr<TextOutputStream> stream = TextOutputStream::Create(file);
        stream->Write(text);
        stream->Close();
        return true;
    } catch (const IOException& error) {
        MsgBox(QStringLiteral("The document could not be saved.\n%1").arg(QString::fromStdString(error.what())));
        return false;
    }
}
