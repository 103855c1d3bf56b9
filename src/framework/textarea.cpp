#include "textarea.h"

#include "printing.h"
#include "runtime.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace {

// Line ends are kept as the user state of the block they close.
enum LineEnd { kNoEnd = -1, kCR = 1, kLF = 2, kCRLF = 3, kParagraph = 4 };

QString lineEndText(int code, const QString& fallback)
{
    switch (code) {
    case kCR: return QStringLiteral("\r");
    case kLF: return QStringLiteral("\n");
    case kCRLF: return QStringLiteral("\r\n");
    case kParagraph: return QString(QChar::ParagraphSeparator);
    default: return fallback;
    }
}

int lineEndCode(const QString& end)
{
    if (end == QLatin1String("\r\n")) return kCRLF;
    if (end == QLatin1String("\r")) return kCR;
    if (end == QLatin1String("\n")) return kLF;
    return kParagraph;
}

// Splits 'text' into its lines and the end of each line but the last.
void splitLines(const QString& text, QStringList& lines, QList<int>& ends)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n' && c != QChar::ParagraphSeparator)
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ends.append(kCRLF);
            ++i;
        } else {
            ends.append(lineEndCode(QString(c)));
        }
        start = i + 1;
    }
    lines.append(text.mid(start));
}

} // namespace

// The Qt editor: hands file drops and keys to its TextArea.
class TextAreaEdit : public QTextEdit {
public:
    TextAreaEdit(QWidget* parent, TextArea* owner) : QTextEdit(parent), m_owner(owner) {}

protected:
    // Files are taken only as file drops of an accepted type; they are never pasted as text.
    static bool carriesFiles(const QMimeData* data) { return data && data->hasUrls() && !data->hasFormat(QStringLiteral("text/plain")); }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (m_owner->acceptsDrop(event->mimeData()))
            event->acceptProposedAction();
        else if (carriesFiles(event->mimeData()))
            event->ignore();
        else
            QTextEdit::dragEnterEvent(event);
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (m_owner->acceptsDrop(event->mimeData()))
            event->acceptProposedAction();
        else if (carriesFiles(event->mimeData()))
            event->ignore();
        else
            QTextEdit::dragMoveEvent(event);
    }

    void dropEvent(QDropEvent* event) override
    {
        if (!m_owner->acceptsDrop(event->mimeData())) {
            if (carriesFiles(event->mimeData()))
                event->ignore();
            else
                QTextEdit::dropEvent(event);
            return;
        }
        event->acceptProposedAction();
        m_owner->drop(event->mimeData(), static_cast<int>(event->dropAction()));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_owner->KeyDown(m_owner, event->text()))
            return;
        QTextEdit::keyPressEvent(event);
    }

private:
    TextArea* m_owner;
};

TextArea::TextArea(QWidget* parent)
    : RectControl(new TextAreaEdit(parent, this))
    , m_edit(static_cast<TextAreaEdit*>(widget()))
    , m_newLineEnd(EndOfLine())
{
    m_edit->setAcceptRichText(false);
    m_edit->setTabChangesFocus(true);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(m_edit->document(), &QTextDocument::contentsChanged, m_edit, [this] { documentChanged(); });
}

QTextEdit* TextArea::edit() const { return m_edit; }

QString TextArea::Text() const
{
    QString text;
    const QTextDocument* document = m_edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        text += block.text();
        if (block.next().isValid())
            text += lineEndText(block.userState(), m_newLineEnd);
    }
    return text;
}

void TextArea::SetText(const QString& text)
{
    QStringList lines;
    QList<int> ends;
    splitLines(text, lines, ends);
    m_newLineEnd = ends.isEmpty() ? EndOfLine() : lineEndText(ends.first(), EndOfLine());

    m_settingText = true;
    m_edit->setPlainText(lines.join(u'\n'));
    QTextBlock block = m_edit->document()->begin();
    for (int end : ends) {
        block.setUserState(end);
        block = block.next();
    }
    m_settingText = false;
    documentChanged();
}

void TextArea::AppendText(const QString& text)
{
    SetText(Text() + text);
}

void TextArea::documentChanged()
{
    if (m_settingText)
        return;
    const QString text = Text();
    if (text == m_lastText)
        return;
    m_lastText = text;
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
    m_edit->setLineWrapMode(multiline ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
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
