/*
 * Builds a fixed-size Qt dialog from a table of control templates. BuildDialog titles the window
 * and converts its size from dialog units to pixels with DialogUnits. It then has AddControl make
 * one child widget per entry through CreateControl, and place, label, enable and show it by the
 * entry's flags. Each widget is parented to the dialog and named with its numeric control ID.
 */
#include <Noctavi/UI/Kit/DialogBuilder.h>

#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/ElidedLabel.h>
#include <Noctavi/UI/Kit/DialogTemplate.h>
#include <Noctavi/UI/Kit/DialogUnits.h>
#include <Noctavi/UI/SpinButton.h>
#include <Noctavi/UI/Strings.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTreeView>

namespace UI {

namespace {

QLabel* CreateStatic(QWidget& dialog, ControlFlags flags)
{
    // EndEllipsis picks the eliding label, which keeps to one line; every other static text wraps.
    const bool oneLine = flags.testFlag(ControlFlag::EndEllipsis);
    QLabel* label = oneLine ? new ElidedLabel(&dialog) : new QLabel(&dialog);
    // Machine, user and event texts are shown as the characters they are.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(!oneLine);
    return label;
}

QLineEdit* CreateEdit(QWidget& dialog, ControlFlags flags)
{
    auto* edit = new QLineEdit(&dialog);
    if (flags.testFlag(ControlFlag::Password))
        edit->setEchoMode(QLineEdit::Password);
    if (flags.testFlag(ControlFlag::Digits))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QPushButton* CreatePushButton(QWidget& dialog, ControlFlags flags)
{
    auto* button = new QPushButton(&dialog);
    // Only a control flagged Default answers Enter for the dialog.
    button->setDefault(flags.testFlag(ControlFlag::Default));
    return button;
}

// Column widths are the table's own: the last column is not stretched and
// columns keep their places.
QTreeView* CreateListView(QWidget& dialog)
{
    auto* view = new QTreeView(&dialog);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setSectionsClickable(true);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(false);
    return view;
}

QWidget* CreateControl(QWidget& dialog, const ControlTemplate& control)
{
    switch (control.kind) {
    case ControlKind::GroupBox:
        return new QGroupBox(&dialog);
    case ControlKind::Static:
        return CreateStatic(dialog, control.flags);
    case ControlKind::PushButton:
        return CreatePushButton(dialog, control.flags);
    case ControlKind::CheckBox:
        return new QCheckBox(&dialog);
    case ControlKind::Edit:
        return CreateEdit(dialog, control.flags);
    case ControlKind::ListBox:
        return new QListWidget(&dialog);
    case ControlKind::ListView:
        return CreateListView(dialog);
    case ControlKind::SpinButton:
        return new SpinButton(&dialog);
    }
    // A kind outside the switch still gets a plain widget, so the steps of AddControl always have
    // one to work on.
    return new QWidget(&dialog);
}

void AddControl(QWidget& dialog, const ControlTemplate& control, const DialogUnits& units)
{
    QWidget* widget = CreateControl(dialog, control);
    // The ID as text, e.g. 1001 becomes "1001", which is how a control can be found by ID
    // afterwards.
    widget->setObjectName(QString::number(control.id));
    widget->setGeometry(units.ToPixels(control.rect));
    // Controls with kNoString keep their empty text.
    if (control.stringId != kNoString)
        SetControlText(*widget, LoadString(control.stringId));
    widget->setEnabled(!control.flags.testFlag(ControlFlag::Disabled));
    widget->setHidden(control.flags.testFlag(ControlFlag::Hidden));
    // Lowered to the bottom of the stacking order, so the frame never covers the controls placed
    // over it, whichever were created first.
    if (control.kind == ControlKind::GroupBox)
        widget->lower();
}

} // namespace

void BuildDialog(QWidget& dialog, const DialogTemplate& table)
{
    // Units come from the dialog's current font, so a font set later does not rescale controls
    // already placed.
    const DialogUnits units(dialog.font());
    dialog.setWindowTitle(LoadString(table.captionId));
    dialog.setFixedSize(units.ToPixels(table.size));
    // A half-open range; equal begin and end add no controls.
    for (const ControlTemplate* control = table.begin; control != table.end; ++control)
        AddControl(dialog, *control, units);
}

} // namespace UI
