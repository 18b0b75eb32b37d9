#include <Noctavi/UI/ElidedLabel.h>

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace UI {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(false);
}

QString ElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, TextArea().width());
}

bool ElidedLabel::IsElided() const
{
    return ShownText() != text();
}

bool ElidedLabel::event(QEvent* event)
{
    // Decided when asked, so that it never lags behind the text or the width;
    // a tool tip that repeated a name shown whole would only cover the dialog.
    if (event->type() == QEvent::ToolTip)
        setToolTip(IsElided() ? text() : QString());
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = ShownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, TextArea(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

QRect ElidedLabel::TextArea() const
{
    return contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
}

} // namespace UI
