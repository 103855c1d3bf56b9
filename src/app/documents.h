#pragma once
// Reading and writing a document file: the equations text, exactly, with no line-end conversion.
// A failure is told to the user in a message box that names the file and the reason, and the
// caller changes nothing.

#include "framework/folderitem.h"

#include <QString>

// Reads the whole of 'file' into 'text'; False (after the message) when it cannot be read.
bool ReadDocument(const FolderItem& file, QString& text);
// Writes 'text' as the new content of 'file', replacing the old one only once all is written;
// False (after the message) when that fails, the old file then being as it was.
bool WriteDocument(const FolderItem& file, const QString& text);
