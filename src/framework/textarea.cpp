#include "textarea.h"

#include "printing.h"
#include "runtime.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

// The line end that closes a block is kept as its user state; the default (no state) is the
// platform's line end, so only texts with CR or CR LF ends need any.
enum LineEnd { kDefaultEnd = -1, kCR = 1, kCRLF = 3 };

// The line ends of 'text' that are not the platform's, by line: line i of the text (counted from
// 0) ends in ends[i]. Empty when every line ends in the platform's line end.
QList<int> foreignLineEnds(const QString& text)
{
    QList<int> ends;
    bool foreign = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            const bool crlf = i + 1 < text.size() && text[i + 1] == u'\n';
            ends.append(crlf ? kCRLF : kCR);
            foreign = true;
            if (crlf)
                ++i;
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            ends.append(kDefaultEnd);
        }
    }
    if (!foreign)
        ends.clear();
    return ends;
}

void appendLineEnd(QString& text, int code)
{
    switch (code) {
    case kCR: text += u'\r'; break;
    case kCRLF: text += QLatin1String("\r\n"); break;
    default: text += EndOfLine(); break;
    }
}

// Every break the editor shows inside a line (U+2028, U+2029) as the platform's line end.
QString withLineEnds(QString line)
{
    if (line.contains(QChar::LineSeparator) || line.contains(QChar::ParagraphSeparator)) {
        const QString end = EndOfLine();
        line.replace(QChar::LineSeparator, end);
        line.replace(QChar::ParagraphSeparator, end);
    }
    return line;
}

} // namespace

// The Qt editor: hands file drops and keys to its TextArea and makes every line break it inserts
// a line of its own that ends in the platform's line end.
class TextAreaEdit : public QPlainTextEdit {
public:
    TextAreaEdit(QWidget* parent, TextArea* owner) : QPlainTextEdit(parent), m_owner(owner) {}

    // Inserts 'text' at the cursor in place of the selection. The line end the cursor's line had
    // stays at the end of that line's last part; each break inserted is the platform's.
    void insertLines(const QString& text)
    {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        QTextBlock first = cursor.block();
        const int end = first.userState();
        QString lines = text;
        lines.replace(QChar::LineSeparator, u'\n');
        cursor.insertText(lines);
        QTextBlock last = cursor.block();
        if (last != first) {
            for (QTextBlock block = first; block.isValid() && block != last; block = block.next())
                block.setUserState(kDefaultEnd);
            last.setUserState(end);
        }
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
    }

protected:
    // A file drag carries its URLs and often a text form of them too: files are taken only as file
    // drops of an accepted type and are never dropped in as text.
    static bool carriesFiles(const QMimeData* data)
    {
        if (!data || !data->hasUrls())
            return false;
        const QList<QUrl> urls = data->urls();
        return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (m_owner->acceptsDrop(event->mimeData()))
            event->acceptProposedAction();
        else if (carriesFiles(event->mimeData()))
            event->ignore();
        else
            QPlainTextEdit::dragEnterEvent(event);
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (m_owner->acceptsDrop(event->mimeData()))
            event->acceptProposedAction();
        else if (carriesFiles(event->mimeData()))
            event->ignore();
        else
            QPlainTextEdit::dragMoveEvent(event);
    }

    void dropEvent(QDropEvent* event) override
    {
        if (!m_owner->acceptsDrop(event->mimeData())) {
            if (carriesFiles(event->mimeData()))
                event->ignore();
            else
                QPlainTextEdit::dropEvent(event);
            return;
        }
        event->acceptProposedAction();
        m_owner->drop(event->mimeData(), static_cast<int>(event->dropAction()));
    }

    // Pasted or dropped text (a file drop never comes here).
    void insertFromMimeData(const QMimeData* source) override
    {
        if (isReadOnly() || !source || !source->hasText())
            return;
        insertLines(source->text());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_owner->KeyDown(m_owner, event->text()))
            return;
        const bool lineBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
        if (lineBreak && !isReadOnly()) {
            insertLines(QStringLiteral("\n"));
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    TextArea* m_owner;
};

TextArea::TextArea(QWidget* parent)
    : RectControl(new TextAreaEdit(parent, this))
    , m_edit(static_cast<TextAreaEdit*>(widget()))
{
    m_edit->setTabChangesFocus(true);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    applyInactivePalette();
    QObject::connect(m_edit->document(), &QTextDocument::contentsChange, m_edit,
                     [this](int position, int removed, int added) { contentsChanged(position, removed, added); });
}

QPlainTextEdit* TextArea::edit() const { return m_edit; }

QString TextArea::Text() const
{
    const QTextDocument* document = m_edit->document();
    QString text;
    text.reserve(document->characterCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        text += withLineEnds(block.text());
        if (block.next().isValid())
            appendLineEnd(text, block.userState());
    }
    return text;
}

void TextArea::SetText(const QString& text)
{
    const bool changed = text != Text();
    const QList<int> ends = foreignLineEnds(text);
    m_settingText = true;
    m_longLines = false;
    noteLongText(text);
    m_edit->setPlainText(text); // CR, LF, CR LF and U+2029 each end a block
    if (!ends.isEmpty()) {
        QTextBlock block = m_edit->document()->begin();
        for (int end : ends) {
            block.setUserState(end);
            block = block.next();
        }
    }
    m_settingText = false;
    if (changed)
        TextChange(this);
}

// Chooses the wrapping for 'text' before it is laid out.
void TextArea::noteLongText(const QString& text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n' || text[i] == u'\r' || text[i] == QChar::ParagraphSeparator) {
            if (i - start >= kLongLine) {
                m_longLines = true;
                break;
            }
            start = i + 1;
        }
    }
    applyWrap();
}

void TextArea::AppendText(const QString& text)
{
    SetText(Text() + text);
}

void TextArea::contentsChanged(int position, int charsRemoved, int charsAdded)
{
    if (m_settingText || (charsRemoved == 0 && charsAdded == 0))
        return;
    noteLongLines(position, charsAdded);
    TextChange(this);
}

bool TextArea::ReadOnly() const { return m_edit->isReadOnly(); }
void TextArea::SetReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

void TextArea::SetStyled(bool styled)
{
    m_styled = styled;
}

void TextArea::SetMultiline(bool multiline)
{
    m_edit->setLineWrapMode(multiline ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TextArea::SetWrapAnywhere(bool anywhere)
{
    m_wrapAnywhere = anywhere;
    applyWrap();
}

void TextArea::applyWrap()
{
    const QTextOption::WrapMode mode = m_wrapAnywhere || m_longLines ? QTextOption::WrapAnywhere
                                                                     : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (m_edit->wordWrapMode() != mode)
        m_edit->setWordWrapMode(mode);
}

// Looks at the lines that 'length' characters from 'position' touch for one of kLongLine or more.
void TextArea::noteLongLines(int position, int length)
{
    if (m_longLines)
        return;
    const QTextDocument* document = m_edit->document();
    for (QTextBlock block = document->findBlock(position); block.isValid() && block.position() <= position + length;
         block = block.next()) {
        if (block.length() > kLongLine) {
            m_longLines = true;
            applyWrap();
            return;
        }
    }
}

// The selection is hidden while the area is inactive: Qt paints it in the inactive colours then.
void TextArea::applyInactivePalette()
{
    QPalette palette = m_edit->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, palette.brush(QPalette::Inactive, QPalette::Text));
    m_edit->setPalette(palette);
}

void TextArea::SetScrollbarVertical(bool shown)
{
    m_edit->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TextArea::SetScrollbarHorizontal(bool shown)
{
    m_edit->setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TextArea::SetAcceptTabs(bool accept) { m_edit->setTabChangesFocus(!accept); }

void TextArea::SetAlignment(int alignment)
{
    const Qt::Alignment horizontal = alignment == 2 ? Qt::AlignHCenter
        : alignment == 3                             ? Qt::AlignRight
                                                     : Qt::AlignLeft;
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setAlignment(horizontal);
    m_edit->document()->setDefaultTextOption(option);
}

void TextArea::SetTextColor(const QColor& color)
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, color);
    m_edit->setPalette(palette);
    applyInactivePalette();
}

void TextArea::SetBackColor(const QColor& color)
{
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, color);
    m_edit->setPalette(palette);
}

void TextArea::SetBorder(bool border)
{
    m_edit->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

int TextArea::SelStart() const { return m_edit->textCursor().selectionStart(); }
int TextArea::SelLength() const
{
    const QTextCursor cursor = m_edit->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TextArea::SetSelStart(int start)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(std::clamp(start, 0, m_edit->document()->characterCount() - 1));
    m_edit->setTextCursor(cursor);
}

void TextArea::SetSelLength(int length)
{
    QTextCursor cursor = m_edit->textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + length, 0, m_edit->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
}

// ---- drops

void TextArea::AcceptFileDrop(const QString& typeName)
{
    if (!m_fileTypes.contains(typeName))
        m_fileTypes.append(typeName);
    m_edit->setAcceptDrops(true);
}

bool TextArea::acceptsDrop(const QMimeData* data) const
{
    if (m_fileTypes.isEmpty() || !data || !data->hasUrls() || data->urls().isEmpty())
        return false;
    const QUrl first = data->urls().first();
    if (!first.isLocalFile())
        return true; // an item without a file: the handler reports it
    for (const QString& type : m_fileTypes)
        if (FileType::Matches(type, first.toLocalFile()))
            return true;
    return false;
}

void TextArea::drop(const QMimeData* data, int action)
{
    const QUrl first = data->urls().first();
    FolderItemPtr file = first.isLocalFile() ? std::make_shared<FolderItem>(first.toLocalFile()) : nullptr;
    DragItem item(file);
    DropObject(this, &item, action);
}

std::shared_ptr<StyledTextPrinter> TextArea::styledTextPrinter(const std::shared_ptr<Graphics>& g, int width) const
{
    return std::make_shared<StyledTextPrinter>(g, *m_edit->document(), width);
}
