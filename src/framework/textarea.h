#pragma once
// A multi-line text area over QPlainTextEdit, which lays out only what it shows, so long texts and
// long lines stay quick. Its Text is kept exactly as given: the CR and CR LF line ends are
// remembered per line (LF, the platform's line end, is the default), so a text set and read back
// is the same string. A line break the user types (Enter, Shift+Enter) or pastes is the
// platform's line end, and a line or paragraph separator (U+2028, U+2029) reads as one too, so
// every break the area shows is a line end of Text. TextChange is raised once per change of the
// text, by the program or by the user, and only while a handler is connected; Text is not built
// for it, so typing costs the same in a long text as in a short one.

#include "control.h"
#include "folderitem.h"

#include <QStringList>
#include <QPlainTextEdit>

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
    // Long lines wrap at any character rather than at word boundaries, so a long number fills
    // each line from its first digits on.
    void SetWrapAnywhere(bool anywhere);
    // Lines at least this long wrap at any character in every area: finding word boundaries in
    // a line without any takes time that grows with the square of its length.
    static constexpr int kLongLine = 10000;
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

    QPlainTextEdit* edit() const;

private:
    friend class TextAreaEdit;
    bool acceptsDrop(const QMimeData* data) const;
    void drop(const QMimeData* data, int action);
    void contentsChanged(int position, int charsRemoved, int charsAdded);
    void applyInactivePalette();
    void applyWrap();
    void noteLongLines(int position, int length);
    void noteLongText(const QString& text);

    TextAreaEdit* m_edit;
    QStringList m_fileTypes;
    bool m_styled = true;
    bool m_settingText = false;
    bool m_wrapAnywhere = false;
    bool m_longLines = false; // the text has held a line of kLongLine characters or more
};
