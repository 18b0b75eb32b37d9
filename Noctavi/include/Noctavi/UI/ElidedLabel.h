#ifndef NOCTAVI_UI_ELIDEDLABEL_H
#define NOCTAVI_UI_ELIDEDLABEL_H

#include <QLabel>

namespace UI {

// A label of one line that shows a text wider than itself cut at the right
// with "…", and then the whole text as its tool tip. Its text() stays the
// whole text, so that what a dialog reads back is what it set; what is shown
// follows every change of text and width. The tool tip is the label's own.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as the label shows it at its present width and font.
    QString ShownText() const;
    bool IsElided() const;
    QRect TextArea() const;
};

} // namespace UI

#endif
