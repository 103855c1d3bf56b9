#pragma once
// Reading and writing a document file: the equations text, exactly, with no line-end conversion.
// A file that is not valid UTF-8 is read as Latin-1 and written back in it, so an open and save
// round trip keeps every byte. Only regular files of at most kMaxDocumentBytes open: equations
// are a few kilobytes, and a device, a pipe or a huge file must not hang or exhaust the program.
// A failure is told to the user in a message box that names the file and the reason, and the
// caller changes nothing.

#include "framework/folderitem.h"

#include <QString>

constexpr qint64 kMaxDocumentBytes = 16 * 1024 * 1024;

// Reads the whole of 'file' into 'text' and the encoding it was read in into 'encoding'; False
// (after the message) when it cannot be read.
bool ReadDocument(const FolderItem& file, QString& text, TextEncoding& encoding);
// Writes 'text' as the new content of 'file', in 'encoding' when that can write every character
// of it (else UTF-8), replacing the old one only once all is written; False (after the message)
// when that fails, the old file then being as it was.
bool WriteDocument(const FolderItem& file, const QString& text, TextEncoding encoding = TextEncoding::UTF8);
