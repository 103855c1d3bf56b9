#pragma once
// A multi-line text area. Its Text is kept exactly as given: every line end (CR, LF or CR LF) is
// remembered per line, so a text set and read back is the same string, and lines the user adds
// take the line end the text already uses. TextChange is raised once per real change of the
// text, by the program or by the user, and only while a handler is connected.

#include "control.h"
#include "folderitem.h"

#include <QStringList>
#include <QTextEdit>

#include <memory>

class Graphics;
class StyledTextPrinter;
class TextAreaEdit;

class TextArea : public RectControl {
public:
    explicit TextArea(QWidget* parent);

    QString Text() const;
    void SetText(const QString& text);
    void AppendText(const QString& text);

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    bool Styled() const { return m_styled; }
    void SetStyled(bool styled);
    void SetMultiline(bool multiline);
    void SetScrollbarVertical(bool shown);
    void SetScrollbarHorizontal(bool shown);
    // Whether the Tab key is typed into the text (False: it moves the focus).
    void SetAcceptTabs(bool accept);
    // 0 default, 1 left, 2 centre, 3 right.
    void SetAlignment(int alignment);
    void SetTextColor(const QColor& color);
    void SetBackColor(const QColor& color);
    void SetBorder(bool border);

    // The selection, in characters of Text with every line end counted as one character.
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int start);
    void SetSelLength(int length);

    // Lets files of the registered file type named 'typeName' be dropped on the area; a drop
    // raises DropObject instead of inserting text.
    void AcceptFileDrop(const QString& typeName);

    // A printer for the area's styled text, laid out at 'width' units of 'g' from its start.
    std::shared_ptr<StyledTextPrinter> styledTextPrinter(const std::shared_ptr<Graphics>& g, int width) const;

    Event<TextArea*> TextChange;
    Event<TextArea*, DragItem*, int> DropObject;
    BoolEvent<TextArea*, const QString&> KeyDown;

    QTextEdit* edit() const;

private:
    friend class TextAreaEdit;
    bool acceptsDrop(const QMimeData* data) const;
    void drop(const QMimeData* data, int action);
    void documentChanged();

    TextAreaEdit* m_edit;
    QStringList m_fileTypes;
    QString m_lastText;
    QString m_newLineEnd;
    bool m_styled = true;
    bool m_settingText = false;
};
