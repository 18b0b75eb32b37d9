/*
 * Checks that name labels on the entry sheet's machine and user pages and in the event log viewer
 * cut a long name with a trailing ellipsis and offer the whole name as a tool tip. A short name
 * must be shown whole, with no tip. The fixture stores two entries, one per name, whose machine
 * name and user fields all hold that name. Each label is compared pixel by pixel with a plain
 * QLabel holding the expected text, at the same place and alignment. It is then widened past the
 * name and checked again.
 */
#include <Noctavi/MonitoredEntry/MFP.h>
#include <Noctavi/MonitoredEntry/Password.h>
#include <Noctavi/MonitoredEntry/User.h>
#include <Noctavi/Monitor/EventSignalObserver.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/EntryConfigSheet.h>
#include <Noctavi/UI/EventLogDlg.h>

#include <support/ModelValues.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeView>

#include <memory>
#include <string>

namespace {

using ID = BasicID<long>;

// As wide as a name of 63 characters comes, with no place to break.
const QString kLongName(63, QLatin1Char('W'));
// The ampersand must show as text, as it does in the plain-text reference label.
const QString kShortName = QStringLiteral("R&D 3F");

class NoSignals : public Monitor::EventSignalObserver {
public:
    void OnSignal(const Monitor::Signal&) override {}
};

// kMachinePage and kUserPage double as the sheet's tab indexes 0 and 1.
enum Window { kMachinePage, kUserPage, kViewer };

class ElidedLabelTest : public testing::Test {
protected:
    ID AddNamed(const QString& name, const std::wstring& host)
    {
        MonitoredEntry::EntryProperty property = testvalues::Property(host);
        const std::wstring text = name.toStdWString();
        property.SetMFP(MonitoredEntry::MFP(text, host, 80, boost::none, false));
        // The same text fills the user's first two fields, so both user labels are expected to
        // show it.
        property.SetUser(MonitoredEntry::User(text, text, MonitoredEntry::Password()));
        return testvalues::Add(model_, property);
    }

    std::unique_ptr<QWidget> Open(Window window, ID id, const QString& name)
    {
        return window == kViewer ? OpenViewer(name) : OpenSheet(id, window);
    }

    std::unique_ptr<QWidget> OpenSheet(ID id, int page)
    {
        auto sheet = std::make_unique<UI::EntryConfigSheet>(model_, id);
        sheet->show();
        sheet->findChild<QTabWidget*>()->setCurrentIndex(page);
        return sheet;
    }

    std::unique_ptr<QWidget> OpenViewer(const QString& name)
    {
        auto viewer = std::make_unique<UI::EventLogDlg>(model_, monitors_);
        viewer->show();
        auto& entries = UI::GetDlgItem<QTreeView>(*viewer, 1050);
        // Selects the row whose column 1 holds the name, so the viewer's labels show that entry.
        for (int row = 0; row < entries.model()->rowCount(); ++row) {
            if (entries.model()->index(row, 1).data().toString() == name)
                entries.selectionModel()->setCurrentIndex(
                    entries.model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        return viewer;
    }

    MonitoredEntry::EntryManager model_;
    NoSignals monitors_;
    // Initialised after model_, which is declared first, so AddNamed can add to it.
    const ID long_ = AddNamed(kLongName, L"192.0.2.1");
    const ID short_ = AddNamed(kShortName, L"192.0.2.2");
};

// The label paints what a plain one-line label holding `shown` paints, and
// offers the whole name as its tool tip exactly when it shows less.
void ExpectShows(QLabel& label, const QString& shown, const std::string& where)
{
    // The reference shares the label's parent, alignment and geometry, so the two grabs differ
    // only if the drawn text differs.
    QLabel reference(shown, label.parentWidget());
    reference.setTextFormat(Qt::PlainText);
    reference.setAlignment(label.alignment());
    reference.setGeometry(label.geometry());
    EXPECT_TRUE(label.grab().toImage() == reference.grab().toImage())
        << where << ": not painted as \"" << shown.toStdString() << '"';

    const QPoint inside = label.rect().center();
    // A tool-tip request at the label's centre; it must be accepted only when the label is cut.
    QHelpEvent help(QEvent::ToolTip, inside, label.mapToGlobal(inside));
    QApplication::sendEvent(&label, &help);
    const bool cut = shown != label.text();
    EXPECT_EQ(help.isAccepted(), cut) << where;
    EXPECT_EQ(label.toolTip(), cut ? label.text() : QString()) << where;
    // Hides any tip shown, so the next check starts with none.
    QToolTip::hideText();
}

TEST_F(ElidedLabelTest, ALongNameEndsInAnEllipsisWithinTheLabelAndIsWholeInTheToolTip)
{
    const struct {
        const char* where;
        Window window;
        int id;
    } labels[] = {
        {"machine page: machine name", kMachinePage, 1087},
        {"user page: user name", kUserPage, 1092},
        {"user page: account", kUserPage, 1094},
        {"viewer: machine name", kViewer, 1102},
        {"viewer: user name", kViewer, 1103},
    };
    for (const auto& [where, window, labelId] : labels) {
        for (const auto& [id, name] : {std::pair(long_, kLongName), std::pair(short_, kShortName)}) {
            const std::string what = std::string(where) + ", " + name.toStdString();
            const std::unique_ptr<QWidget> opened = Open(window, id, name);
            auto& label = UI::GetDlgItem<QLabel>(*opened, labelId);
            // The machine page stores what its label holds.
            ASSERT_EQ(label.text(), name) << what;
            const QFontMetrics metrics = label.fontMetrics();
            const int width = label.contentsRect().width();
            // The short name fits, so it must be drawn whole with no tip.
            if (name == kShortName) {
                ExpectShows(label, name, what);
                continue;
            }
            // The long name must overflow the label, otherwise the test would check nothing.
            ASSERT_GT(metrics.horizontalAdvance(name), width) << what << ": the name fits, nothing to cut";
            // The expected cut is Qt's right elision at the label's contents width, ending in
            // U+2026.
            const QString shown = metrics.elidedText(name, Qt::ElideRight, width);
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << what;
            EXPECT_LE(metrics.horizontalAdvance(shown), width) << what;
            ExpectShows(label, shown, what);

            // One pixel wider than the name, the label must show it whole and give no tool tip.
            label.resize(metrics.horizontalAdvance(name) + 1, label.height());
            ExpectShows(label, name, what + ", widened");
        }
    }
}

} // namespace
