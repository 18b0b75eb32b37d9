/*
 * Exercises the event details dialog and its pop-up variant against a fake information server.
 * Each test configures one monitored entry in an EntryManager model, logs an event, opens a dialog
 * on it and drives its buttons. The fixture appends the entry in its constructor. Reconfigure and
 * Log change it by cloning, editing and committing under the same id. Open logs the event before
 * binding, so the unread count includes it, then pumps events until the thumbnail fetch settles.
 * Checks read the machine's recorded page requests, the texts a MessageBoxRecorder captured and
 * the per-user temporary folder under TMPDIR, while seams stand in for the save chooser and the
 * shell opener.
 */
#include <Noctavi/IS/Config.h>
#include <Noctavi/MachineEvent/Event.h>
#include <Noctavi/MonitoredEntry/Config.h>
#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/EventLog.h>
#include <Noctavi/MonitoredEntry/ModelLock.h>
#include <Noctavi/MonitoredEntry/Transaction.h>
#include <Noctavi/RSS/EventTime.h>
#include <Noctavi/UI/BitmapStretcher.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/DocumentPreview.h>
#include <Noctavi/UI/EventDlg.h>
#include <Noctavi/UI/Icons.h>
#include <Noctavi/UI/Kit/DialogUnits.h>
#include <Noctavi/UI/Kit/ExitDeferral.h>
#include <Noctavi/UI/Kit/SaveFileChooser.h>
#include <Noctavi/UI/Kit/ShellOpener.h>
#include <Noctavi/UI/Kit/WaitCursor.h>
#include <Noctavi/UI/PopupEventDlg.h>
#include <Noctavi/Utility/TextConversion.h>

#include <support/FakeInformationServer.h>
#include <support/PngPicture.h>
#include <support/ReadFile.h>
#include <support/ScopedEnv.h>
#include <support/ScopedFileSizeLimit.h>
#include <support/TempDir.h>
#include <support/WaitUntil.h>
#include <support/ui/DialogControls.h>
#include <support/ui/MessageBoxRecorder.h>
#include <support/ui/ProcessEventsUntil.h>
#include <support/ui/WaitDeadline.h>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <ctime>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using support::FakeMachine;
using support::MessageBoxRecorder;
using Texts = std::vector<std::string>;

// Controls of the dialog, by the ids of its template.
enum {
    kCountIcon = 1125, kCountText = 1126, kLogin = 1127, kEventLogViewer = 1128, kDetailsFrame = 1129,
    kMachine = 1073, kUser = 1074, kCategory = 1075, kInfo = 1076, kTime = 1077,
    kThumbnailArea = 1114, kThumbnail = 1080,
    kPreview = 1067, kPrint = 1078, kSave = 1079, kDelete = 1130, kMarkRead = 1131, kClose = 1,
};
// The five controls that act on the event's document: the tests expect them enabled or disabled
// together, and hidden when the event has no document.
constexpr int kDocumentControls[] = {kPreview, kPrint, kSave, kDelete, kMarkRead};
// Loopback address the fake machine is built on; Settings passes it as the entry's machine host,
// and the dialog shows it as the machine label.
const char kHost[] = "127.0.0.40";

// As the window utilities take it: halves of the sums of the edges.
QPoint Centre(const QWidget& widget)
{
    const QRect r = widget.geometry();
    // Integer halves: a rect at x 10 of width 5 gives (20 + 5) / 2 = 12, so two widgets count as
    // centred only when their edge sums agree after the same truncation.
    return {(2 * r.x() + r.width()) / 2, (2 * r.y() + r.height()) / 2};
}

using support::Click;
using support::Item;

// "NTV=2" and so on: the query pairs of each request for the document page,
// counted once although a request that is challenged is sent again with
// credentials.
std::vector<Texts> PageQueries(FakeMachine& machine)
{
    std::vector<Texts> queries;
    const std::vector<support::RecordedRequest> requests = machine.Requests();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const support::RecordedRequest& request = requests[i];
        // A request counts as challenged when it carries no authorization and the very next
        // recorded one repeats its target with credentials; e.g. an unauthorized NTV=2 request
        // followed by an authorized one yields a single entry.
        const bool challenged = i + 1 < requests.size() && request.authorization.empty() &&
                                !requests[i + 1].authorization.empty() && requests[i + 1].target == request.target;
        // Thumbnail and other paths are dropped, so the result lists only document page requests,
        // in the order the machine received them.
        if (request.path != "/noctavi.htm" || challenged)
            continue;
        Texts pairs;
        // Pairs keep the request's own order, and the expectations compare that order exactly,
        // e.g. NTV before DC before UN.
        for (const auto& pair : request.queryPairs)
            pairs.push_back(pair.first + '=' + pair.second);
        queries.push_back(pairs);
    }
    return queries;
}

// The texts of the boxes shown, in order.
Texts Shown(const MessageBoxRecorder& recorder)
{
    Texts texts;
    // Only the text of each recorded box is kept; titles and buttons are not compared.
    for (const UI::MessageBoxRequest& request : recorder.Requests())
        texts.push_back(request.text.toStdString());
    return texts;
}

MonitoredEntry::User Account(const std::wstring& id, const std::wstring& password)
{
    // The display name is fixed and only the id and password vary; the dialog's user label shows
    // the display name.
    return MonitoredEntry::User(std::wstring(L"Alice"), id, MonitoredEntry::Password(password));
}

// One entry on the fake machine, whose settings and account the tests change.
class EventDlgTest : public ::testing::Test {
protected:
    EventDlgTest()
    {
        // Two accounts; the second is created with a false flag, and the refusal test relies on
        // that account being refused deletes.
        server.AddAccount({"alice", "Alice", "s3cret"});
        server.AddAccount({"bob", "Bob", "hunter2", false});
        // doc-1 gets a 100 by 50 thumbnail; the entry is appended with monitoring and delete
        // confirmation on, and its id is kept for all later lookups.
        AddDocument("doc-1", "application/pdf", support::PngPicture(100, 50));
        MonitoredEntry::EntryManager::Transaction transaction(model);
        entry = transaction.Append(Settings(true, true, Account(L"alice", L"s3cret")));
        transaction.Commit();
    }

    // Unless the machine has a document of that ID already.
    void AddDocument(const std::string& id, const std::string& contentType, const std::string& thumbnail,
                     const std::string& owner = "alice")
    {
        // The early return lets a test loop re-add a document every pass; a doc-1 that survives a
        // pass keeps its first thumbnail and owner, and only a deleted one is re-created.
        if (server.Document(id))
            return;
        support::StoredDocument document{id, owner};
        document.contentType = contentType;
        // The content is a marker followed by the id, which the save and preview tests read back
        // from the files they write.
        document.content = "%content of " + id;
        document.thumbnail = thumbnail;
        server.AddDocument(document);
    }

    MonitoredEntry::EntryProperty Settings(bool monitoring, bool confirmDelete, const MonitoredEntry::User& user,
                                           int popupTime = 10000)
    {
        using namespace MonitoredEntry;
        // The machine is addressed by host and the fake machine's port; the optional fields are
        // left none.
        const MFP machine(boost::none, Utility::ToWide(kHost), server.Machine().Port(), boost::none, false);
        // Only monitoring, the user, the pop-up time and delete confirmation vary; every other
        // Config value is the same in each test.
        return EntryProperty(monitoring, machine, user, Config(5, 60000, true, popupTime, true, confirmDelete));
    }

    void Reconfigure(bool monitoring, bool confirmDelete,
                     const MonitoredEntry::User& user = Account(L"alice", L"s3cret"), int popupTime = 10000)
    {
        // The entry is cloned, edited and set back; committing publishes the change under the same
        // id, so a dialog bound to that id reads the new settings.
        MonitoredEntry::EntryManager::Transaction transaction(model);
        const auto copy = transaction.GetEntryDB().CloneEntry(entry);
        copy->SetProperty(Settings(monitoring, confirmDelete, user, popupTime));
        transaction.SetEntry(copy);
        transaction.Commit();
    }

    // What the dialog shows of an event of the entry, with or without document.
    MachineEvent::Event EventOf(const boost::optional<std::string>& documentId)
    {
        // An event without a document has neither id nor thumbnail address; with one, the address
        // is the fake server's thumbnail address for that id.
        const boost::optional<std::wstring> id =
            documentId ? boost::make_optional(Utility::ToWide(*documentId)) : boost::none;
        const boost::optional<std::wstring> thumbnail =
            id ? boost::make_optional(Utility::ToWide(server.ThumbnailAddress(*documentId))) : boost::none;
        // Every event gets the same category, info and time, so repeated calls with the same
        // document build equal properties, which Log then treats as already logged.
        const MonitoredEntry::EventProperty property(L"Scan to Box", L"Contract", thumbnail, id,
                                                     RSS::EventTime("Tue, 09 Dec 2008 10:05:07 +0900"));
        // The machine and user are read under the model lock, so the event carries the entry's
        // current settings.
        const MonitoredEntry::ModelLock lock(model);
        const MonitoredEntry::EntryProperty& settings = model.GetEntryDB().GetEntry(entry).GetProperty();
        return MachineEvent::Event(settings.GetMFP(), settings.GetUser(), property);
    }

    // Logged, unread, in the entry's log, unless it is there already.
    void Log(const MachineEvent::Event& event)
    {
        MonitoredEntry::EntryManager::Transaction transaction(model);
        const auto copy = transaction.GetEntryDB().CloneEntry(entry);
        const auto log = copy->GetEventLog();
        // Repeated Opens on one event therefore leave one log entry; the delete test checks a size
        // of 1 after four Opens.
        if (!log->IsNew(event.GetProperty()))
            return;
        log->Append(event.GetProperty());
        copy->SetEventLog(log);
        transaction.SetEntry(copy);
        transaction.Commit();
    }

    // Opened on a logged event, bound to an entry (a missing one too), with
    // its thumbnail fetched from the machine.
    std::unique_ptr<UI::EventDlg> Open(const boost::optional<std::string>& documentId = std::string("doc-1"),
                                       const boost::optional<BasicID<long>>& bound = boost::none)
    {
        const MachineEvent::Event event = EventOf(documentId);
        Log(event);
        // Bound to the fixture's entry unless a test passes another id, which need not exist in
        // the model.
        auto dialog = std::make_unique<UI::EventDlg>(event);
        dialog->Bind(model, bound.value_or(entry));
        dialog->show();
        const QLabel& thumbnail = Item<QLabel>(*dialog, kThumbnail);
        // Pumps events until the thumbnail outcome is visible: the Preview button enabled, or a
        // text such as the deleted message on the thumbnail label; an event without a document
        // needs no wait.
        EXPECT_TRUE(support::ProcessEventsUntil(
            [&] { return !documentId || Item(*dialog, kPreview).isEnabled() || !thumbnail.text().isEmpty(); }));
        return dialog;
    }

    std::string TempFolder() const
    {
        // The per-user folder the dialog writes downloads to: under the TMPDIR set to temp, a
        // folder carrying the user's uid, then a fixed subfolder.
        return (temp.Path() / ("Hollvik-" + std::to_string(getuid())) / "Noctavi").string();
    }

    // The files in the per-user temporary folder, its folders' included. A
    // download writes beside its file and renames over it, so a listing that
    // meets a file going is taken again.
    std::vector<fs::path> TemporaryFiles() const
    {
        for (int attempt = 1;; ++attempt) {
            try {
                return ListTemporaryFiles();
            } catch (const fs::filesystem_error&) {
                // The hundredth failure is rethrown, so a listing that keeps failing still fails
                // the test instead of looping forever.
                if (attempt == 100)
                    throw;
            }
        }
    }

    std::vector<fs::path> ListTemporaryFiles() const
    {
        std::vector<fs::path> files;
        // A folder not made yet counts as empty rather than as an error.
        if (fs::exists(TempFolder())) {
            for (const auto& item : fs::recursive_directory_iterator(TempFolder())) {
                if (fs::is_regular_file(item.path()))
                    files.push_back(item.path());
            }
        }
        return files;
    }

    support::TempDir temp;
    // Declared after temp, so TMPDIR points into it for the fixture's life; members are destroyed
    // in reverse order, so TMPDIR is restored before temp is removed.
    const support::ScopedEnv tmpdir{"TMPDIR", temp.Path().string()};
    // Built before the model, so the model and its entry are destroyed while the server is still
    // up.
    support::FakeInformationServer server{FakeMachine::Options(kHost)};
    MonitoredEntry::EntryManager model;
    // Id of the single entry the constructor appended; Reconfigure and Log replace that entry
    // under this same id.
    BasicID<long> entry;
};

TEST_F(EventDlgTest, ShowsTheEventWithTheEntrysUnreadCountAndSettingsAndEndsAsItWasLeft)
{
    // Nothing unread, monitoring off: the plain count and no Login button.
    Reconfigure(false, true);
    // Built directly rather than through Open: no event is logged, so the log is empty, and no
    // thumbnail is fetched.
    UI::EventDlg quiet(EventOf(boost::none));
    quiet.Bind(model, entry);
    quiet.show();
    EXPECT_EQ(Item<QLabel>(quiet, kCountText).text(), "0 piece");
    EXPECT_FALSE(Item<QLabel>(quiet, kCountText).font().bold());
    EXPECT_EQ(Item<QLabel>(quiet, kCountIcon).pixmap().toImage(),
              UI::LoadIconResource(UI::kNoUnreadCountIcon).pixmap(16).toImage());
    EXPECT_FALSE(Item(quiet, kLogin).isVisibleTo(&quiet));
    int viewerRequests = 0;
    QObject::connect(&quiet, &UI::EventDlg::EventLogViewerRequested, [&] { ++viewerRequests; });
    // The viewer button ends the dialog Rejected, yet flags the request and emits the signal once.
    Click(quiet, kEventLogViewer);
    EXPECT_EQ(quiet.result(), QDialog::Rejected);
    EXPECT_TRUE(quiet.IsEventLogViewerRequested());
    EXPECT_EQ(viewerRequests, 1);

    // Monitoring back on; Open now logs the event, so the count becomes one.
    Reconfigure(true, true);
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Event Details");
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parent(), nullptr);
    Texts shown;
    for (int id : {kMachine, kUser, kCategory, kInfo, kTime})
        shown.push_back(Item<QLabel>(*dialog, id).text().toStdString());
    // The time is shown as the timestamp's own wall time, 10:05:07 at +0900, in year/month/day
    // form.
    EXPECT_EQ(shown, Texts({"127.0.0.40", "Alice", "Scan to Box", "Contract", "2008/12/09 10:05:07"}));
    EXPECT_EQ(dialog->GetPopupTime(), 10000);
    EXPECT_TRUE(Item<QCheckBox>(*dialog, kMarkRead).isChecked());
    EXPECT_TRUE(Item(*dialog, kLogin).isVisibleTo(dialog.get()));
    // The event itself is still unread: a pop-up's event counts itself.
    const QLabel& count = Item<QLabel>(*dialog, kCountText);
    EXPECT_EQ(count.text(), "1 piece");
    EXPECT_TRUE(count.font().bold());
    EXPECT_EQ(Item<QLabel>(*dialog, kCountIcon).pixmap().toImage(),
              UI::LoadIconResource(UI::kUnreadCountIcon).pixmap(16).toImage());
    // Close is id 1; it ends the dialog Accepted without flagging a viewer request.
    Click(*dialog, kClose);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->IsEventLogViewerRequested());
}

// A log limit raised above the default allows a count of four digits.
TEST_F(EventDlgTest, AFourDigitCountKeepsClearOfTheLoginButton)
{
    {
        // One transaction replaces the log with one of capacity 1000, filled with 1000 events
        // whose info texts all differ.
        MonitoredEntry::EntryManager::Transaction transaction(model);
        const auto copy = transaction.GetEntryDB().CloneEntry(entry);
        const auto log = boost::make_shared<MonitoredEntry::EventLog>(1000);
        for (int n = 0; n < 1000; ++n) {
            log->Append(MonitoredEntry::EventProperty(L"Scan to Box", std::to_wstring(n), boost::none, boost::none,
                                                      RSS::EventTime("Tue, 09 Dec 2008 10:05:07 +0900")));
        }
        copy->SetEventLog(log);
        transaction.SetEntry(copy);
        transaction.Commit();
    }
    const auto dialog = Open(boost::none);
    const QLabel& count = Item<QLabel>(*dialog, kCountText);
    EXPECT_EQ(count.text(), "1000 piece");
    // The label's right edge must lie left of the Login button, so the four digits do not run
    // under it.
    EXPECT_LT(count.geometry().right(), Item(*dialog, kLogin).x());
}

TEST_F(EventDlgTest, AThumbnailIsFittedAndCentredAndAFailedOneSaysTheDocumentIsGone)
{
    // Three more documents: a thumbnail twenty times doc-1's size, an empty thumbnail, and bytes
    // that are not an image.
    AddDocument("large", "application/pdf", support::PngPicture(2000, 1000));
    AddDocument("no-thumbnail", "application/pdf", "");
    AddDocument("garbled", "application/pdf", "not a picture");
    const struct {
        const char* document;
        QSize picture; // none: the document is reported deleted
        bool deleted;
    } cases[] = {{"doc-1", {100, 50}, false}, {"large", {2000, 1000}, false},
                 {"no-thumbnail", {}, true},      {"garbled", {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const auto dialog = Open(std::string(c.document));
        const QWidget& area = Item(*dialog, kThumbnailArea);
        const QLabel& thumbnail = Item<QLabel>(*dialog, kThumbnail);
        // Only the garbled case gets here: an empty QSize is invalid while deleted is false.
        if (!c.deleted && !c.picture.isValid()) {
            // The document is there, its thumbnail cannot be shown.
            EXPECT_TRUE(Item(*dialog, kDelete).isEnabled());
            EXPECT_TRUE(thumbnail.text().isEmpty());
            EXPECT_TRUE(thumbnail.pixmap().isNull());
            continue;
        }
        // The label is centred in its area whether it holds a picture or the deleted text.
        EXPECT_EQ(Centre(thumbnail), Centre(area));
        for (int id : kDocumentControls) {
            EXPECT_TRUE(Item(*dialog, id).isVisible());
            EXPECT_EQ(Item(*dialog, id).isEnabled(), !c.deleted) << id;
        }
        if (!c.deleted) {
            // The label takes the size BitmapStretcher::Fit gives for the picture within the area,
            // and the pixmap is scaled to that same size.
            EXPECT_EQ(thumbnail.size(), UI::BitmapStretcher::Fit(c.picture, area.size()));
            EXPECT_EQ(thumbnail.pixmap().size(), thumbnail.size());
        } else {
            EXPECT_EQ(thumbnail.text(), "The document has been deleted.");
            EXPECT_TRUE(thumbnail.pixmap().isNull());
            // The text label is shrunk to its size hint, so centring applies to the text itself.
            EXPECT_EQ(thumbnail.width(), thumbnail.sizeHint().width());
        }
    }
}

TEST_F(EventDlgTest, AnEventWithoutDocumentHasTheCompactLayout)
{
    const auto dialog = Open(boost::none);
    // The distance from the thumbnail area's top to the details' bottom.
    const UI::DialogUnits units(dialog->font());
    // Each term is converted separately, as the layout does, so rounding matches; in units it is
    // 30 + 283 - 114 = 199, but converting 199 at once could differ by a pixel.
    const int removed = units.ToPixelsY(30) + units.ToPixelsY(283) - units.ToPixelsY(114);
    // Close, the dialog and the details frame each shift up by the removed height from their
    // template values of 319, 342 and 283.
    EXPECT_EQ(Item(*dialog, kClose).y(), units.ToPixelsY(319) - removed);
    EXPECT_EQ(dialog->height(), units.ToPixelsY(342) - removed);
    EXPECT_EQ(Item(*dialog, kDetailsFrame).height(), units.ToPixelsY(283) - removed);
    for (int id : {kThumbnailArea, kThumbnail, kPreview, kPrint, kSave, kDelete, kMarkRead})
        EXPECT_FALSE(Item(*dialog, id).isVisible()) << id;
    // Without a document there is no thumbnail request either.
    EXPECT_TRUE(server.Machine().Requests().empty());
}

TEST_F(EventDlgTest, PrintSendsPageMode2WithTheMarkReadChoiceWhileTheDialogKeepsPainting)
{
    const auto dialog = Open();
    // The machine answers the first print only once the waiting dialog has
    // painted under the wait cursor: a print on the GUI thread never would.
    std::promise<bool> paintedWaiting;
    // Shared so that the server's request handler and the test can both wait on it.
    std::shared_future<bool> painted = paintedWaiting.get_future().share();
    // Each page request blocks on the server side for up to ten seconds until the dialog has
    // painted, so a print that blocked the GUI thread would not see the paint until the wait ran
    // out.
    server.Machine().OnRequest([painted](const support::RecordedRequest& request) {
        if (request.path == "/noctavi.htm")
            painted.wait_for(std::chrono::seconds(10));
    });
    struct PaintWatch : QObject {
        std::promise<bool>* promise;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The first paint records whether the wait cursor was showing; the pointer is then
            // cleared, since setting a std::promise a second time throws.
            if (event->type() == QEvent::Paint && promise) {
                promise->set_value(UI::WaitCursor::IsShown());
                promise = nullptr;
            }
            return false;
        }
    } watch;
    watch.promise = &paintedWaiting;
    dialog->installEventFilter(&watch);
    // Queues a repaint that runs only once the event loop turns, which happens during the click
    // only if printing keeps events flowing.
    QTimer::singleShot(0, dialog.get(), [&] { dialog->update(); });
    Click(*dialog, kPrint);
    // Ready when Click returns: the paint came during the print, not after it.
    ASSERT_EQ(painted.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(painted.get());
    // The blocking handler is removed before the second print.
    server.Machine().OnRequest(nullptr);

    // Unchecking mark-read turns the ISR pair from 1 to 0 on the next print, while NTV=2 stays the
    // same; the entry's own EventRead setting is left as it was.
    Click(*dialog, kMarkRead);
    Click(*dialog, kPrint);
    EXPECT_EQ(PageQueries(server.Machine()), (std::vector<Texts>{{"NTV=2", "DC=doc-1", "UN=alice", "ISR=1"},
                                                                 {"NTV=2", "DC=doc-1", "UN=alice", "ISR=0"}}));
    EXPECT_EQ(server.Printed(), Texts({"doc-1", "doc-1"}));
    // Printing leaves the dialog open.
    EXPECT_TRUE(dialog->isVisible());
    const MonitoredEntry::ModelLock lock(model);
    EXPECT_TRUE(model.GetEntryDB().GetEntry(entry).GetProperty().GetConfig().GetEventRead()) << "the entry's own";
}

TEST_F(EventDlgTest, DeleteAsksAsTheEntrySaysAndKeepsTheEventLogged)
{
    const struct {
        bool confirmDelete;
        BasicID<long> bound;
        QMessageBox::StandardButton answer;
        bool asked;
        bool deleted;
    } cases[] = {
        {true, entry, QMessageBox::No, true, false},
        {false, BasicID<long>(99), QMessageBox::No, true, false}, // an entry gone still asks
        {false, entry, QMessageBox::NoButton, false, true},
        {true, entry, QMessageBox::Yes, true, true},
    };
    for (const auto& c : cases) {
        // Each case resets the confirmation setting, re-adds doc-1 if the last case deleted it,
        // and counts page requests first, so only this case's requests are compared.
        Reconfigure(true, c.confirmDelete);
        AddDocument("doc-1", "application/pdf", support::PngPicture(10, 10));
        const std::size_t requests = PageQueries(server.Machine()).size();
        // The second case binds to id 99, which the model does not hold, and still asks despite
        // confirmation being off.
        const auto dialog = Open(std::string("doc-1"), c.bound);
        const MessageBoxRecorder recorder(c.answer);
        Click(*dialog, kDelete);
        EXPECT_EQ(Shown(recorder), c.asked ? Texts{"Do you want to delete the document?"} : Texts{});
        // A bool adds as 0 or 1: exactly one page request when the delete went through, none when
        // it was declined or not asked.
        EXPECT_EQ(PageQueries(server.Machine()).size(), requests + c.deleted);
        EXPECT_EQ(!server.Document("doc-1"), c.deleted);
        // A declined delete leaves result 0, the value of QDialog::Rejected.
        EXPECT_EQ(dialog->result(), c.deleted ? QDialog::Accepted : 0);
        EXPECT_EQ(dialog->isVisible(), !c.deleted);
    }
    // The delete request of the last case: NTV=5 and no ISR pair.
    EXPECT_EQ(PageQueries(server.Machine()).back(), Texts({"NTV=5", "DC=doc-1", "UN=alice"}));
    const MonitoredEntry::ModelLock lock(model);
    // Four Opens of one event leave one log entry, and deleting its document does not remove it.
    EXPECT_EQ(model.GetEntryDB().GetEntry(entry).GetSharedEventLog()->Size(), 1u) << "the event stays logged";
}

// A pop-up's time runs out while the user answers its Delete question: the
// timer does not end it under the action. A Delete done ends it Accepted (its
// event is then marked read); one declined lets the time that ran out close it.
TEST_F(EventDlgTest, APopupsTimeDoesNotCutItsOwnActionShort)
{
    Reconfigure(true, true, Account(L"alice", L"s3cret"), 100);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        AddDocument("doc-1", "application/pdf", support::PngPicture(10, 10));
        // The pop-up gets its thumbnail as a ready image instead of fetching it.
        const QImage thumbnail = QImage::fromData(QByteArray::fromStdString(support::PngPicture(10, 10)));
        UI::PopupEventDlg popup(EventOf(std::string("doc-1")), thumbnail);
        popup.Bind(model, entry);
        std::vector<int> endings;
        QObject::connect(&popup, &QDialog::finished, [&](int result) { endings.push_back(result); });
        popup.show();
        MessageBoxRecorder recorder(answer);
        // While the question is up, events are processed until a 300 single-shot fires, so the
        // pop-up time of 100 runs out under the open box.
        recorder.WhileOpen([] {
            bool past = false;
            QTimer::singleShot(300, [&] { past = true; });
            ASSERT_TRUE(support::ProcessEventsUntil([&] { return past; }));
        });
        Click(popup, kDelete);
        // A vector of one checks that the dialog finished once, not once for the timer and again
        // for the action.
        EXPECT_EQ(endings, std::vector<int>{answer == QMessageBox::Yes ? QDialog::Accepted : QDialog::Rejected});
        EXPECT_EQ(!server.Document("doc-1"), answer == QMessageBox::Yes);
    }
}

TEST_F(EventDlgTest, ARefusedDeleteSaysSoAndAnyOtherFailureSaysTheFileCouldNotBeReached)
{
    // Bob may not delete even his own documents.
    AddDocument("bobs", "application/pdf", support::PngPicture(10, 10), "bob");
    // Confirmation off, so the delete goes straight to the machine and only the refusal box
    // appears.
    Reconfigure(true, false, Account(L"bob", L"hunter2"));
    const auto refused = Open(std::string("bobs"));
    const MessageBoxRecorder refusal;
    Click(*refused, kDelete);
    EXPECT_EQ(Shown(refusal), Texts{"There is not authority to delete."});
    // A refusal leaves the dialog open, as the access failure below does.
    EXPECT_TRUE(refused->isVisible());

    Reconfigure(true, false);
    const auto failed = Open();
    // The page now answers 404, so the delete fails at the machine rather than being refused.
    server.Machine().Script("/noctavi.htm", support::Reply(404, "text/html", ""));
    const MessageBoxRecorder failure;
    Click(*failed, kDelete);
    EXPECT_EQ(Shown(failure), Texts{"Failed to access a file stored in Stavelock."});
    EXPECT_TRUE(failed->isVisible());
}

TEST_F(EventDlgTest, SaveOffersTheKindsFilterAndReplacesTheChosenFile)
{
    const struct {
        const char* document;
        const char* contentType;
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"doc-1", "application/pdf", "PDF (*.pdf)", "pdf"},
        {"jpeg", "image/jpeg", "JPEG (*.jpeg)", "jpeg"},
        {"tiff", "image/tiff", "TIFF (*.tif)", "tif"},
        {"xml", "text/xml", "XML (*.xml)", "xml"},
        {"other", "application/octet-stream", "Unknown Typeed File (*.*)", ""},
    };
    // The chooser always returns this path, so every save overwrites the same file.
    const fs::path target = temp.Path() / "saved";
    // The chooser opens in the documents folder, or at home once that is gone.
    const fs::path home = temp.Path() / "home";
    const fs::path papers = home / "Papers";
    fs::create_directories(papers);
    // A fresh home whose user-dirs file names Papers as the documents folder, so the chooser's
    // starting folder is known.
    std::ofstream((home / "user-dirs.dirs").string()) << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    const support::ScopedEnv homeDir("HOME", home.string());
    const support::ScopedEnv config("XDG_CONFIG_HOME", home.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        // The last case removes Papers, so its chooser must start at home instead.
        if (std::string(c.document) == "other")
            fs::remove(papers);
        AddDocument(c.document, c.contentType, support::PngPicture(10, 10));
        const auto dialog = Open(std::string(c.document));
        std::vector<UI::SaveFileRequest> asked;
        // Runs in place of the real chooser and records each request.
        const UI::SaveFileChooserSeam::Override chooser(UI::ChooseSaveFile(), [&](const UI::SaveFileRequest& r) {
            asked.push_back(r);
            // The body goes meanwhile into a private file of its own.
            EXPECT_TRUE(support::WaitUntil([&] { return TemporaryFiles().size() == 1; }));
            const fs::path stored = TemporaryFiles().at(0);
            EXPECT_EQ(stored.filename().string().substr(0, 3), "~NV");
            EXPECT_EQ(fs::status(stored).permissions(), fs::owner_read | fs::owner_write);
            return QString::fromStdString(target.string());
        });
        // Twice: the second save replaces the first one's file.
        const fs::perms shared = fs::owner_read | fs::owner_write | fs::group_read;
        for (int save = 0; save < 2; ++save) {
            // Each save meets an existing file with these permissions.
            std::ofstream(target.string()) << "an older file";
            fs::permissions(target, shared);
            Click(*dialog, kSave);
        }
        EXPECT_EQ(fs::status(target).permissions(), shared) << "as the file it replaced";
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].filter, c.filter);
        EXPECT_EQ(asked[1].defaultSuffix, c.suffix);
        EXPECT_EQ(asked[1].owner, dialog.get());
        // Read from the second request, so the removal of Papers in the last case shows up here.
        EXPECT_EQ(asked[1].folder.toStdString(), (fs::exists(papers) ? papers : home).string());
        EXPECT_EQ(support::ReadFile(target), std::string("%content of ") + c.document);
        // Both saves leave no temporary file behind.
        EXPECT_TRUE(TemporaryFiles().empty());
    }
    // Save sends NTV=1 with ISR=1, since the mark-read box is left checked.
    EXPECT_EQ(PageQueries(server.Machine()).back(), Texts({"NTV=1", "DC=other", "UN=alice", "ISR=1"}));
}

TEST_F(EventDlgTest, ASaveThatFailsOrIsCancelledLeavesNoFileAndReportsOnlyWhatTheUserAskedFor)
{
    const fs::path target = temp.Path() / "saved.pdf";
    const std::string missingFolder = (temp.Path() / "no-such-folder" / "saved.pdf").string();
    const struct {
        const char* name;
        support::Fault fault;
        std::string chosen; // empty: cancelled
        std::vector<std::string> messages;
        rlim_t room = RLIM_INFINITY; // for the files of the save
    } cases[] = {
        {"cancelled", support::Fault::None, "", {}},
        {"cancelled after a broken body", support::Fault::TruncatedBody, "", {}},
        {"broken body", support::Fault::TruncatedBody, target.string(), {"Failed to access a file stored in Stavelock."}},
        {"copy refused", support::Fault::None, missingFolder, {"Saving failed."}},
        {"disk full", support::Fault::None, target.string(), {"Saving failed."}, 8192},
    };
    const auto dialog = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 12000-byte body, larger than the 8192 limit of the disk-full case, carrying the case's
        // fault.
        server.Machine().Script("/noctavi.htm", support::Reply(200, "application/pdf", std::string(12000, 'x'), c.fault));
        const MessageBoxRecorder recorder;
        const UI::SaveFileChooserSeam::Override chooser(UI::ChooseSaveFile(), [&](const UI::SaveFileRequest&) {
            return QString::fromStdString(c.chosen);
        });
        {
            // The size limit applies only around the click, so the checks after it run without it.
            const support::ScopedFileSizeLimit disk(c.room);
            Click(*dialog, kSave);
        }
        // Both cancel cases show nothing, even after a broken body; the download failure is
        // reported only when a file was chosen.
        EXPECT_EQ(Shown(recorder), c.messages);
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(TemporaryFiles().empty());
    }

    // A document the machine no longer has: no save dialog at all.
    server.Machine().Script("/noctavi.htm", support::Reply(404, "text/html", ""));
    const MessageBoxRecorder recorder;
    Click(*dialog, kSave);
    // A 404 is reported before any chooser would be offered.
    EXPECT_EQ(Shown(recorder), Texts{"Failed to access a file stored in Stavelock."});
}

TEST_F(EventDlgTest, AnExitAskedForDuringTheDownloadAbandonsTheSaveAndRunsAfterIt)
{
    const auto dialog = Open();
    // A stalled reply keeps the download running until something abandons it.
    server.Machine().Script("/noctavi.htm", support::Reply(200, "application/pdf", "", support::Fault::Stall));
    bool exited = false;
    const std::size_t before = server.Machine().Requests().size();
    // Runs once the click's loop turns: waits until the server has the page request, then asks for
    // an exit mid-download.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(server.Machine().WaitForRequests(before + 1));
        UI::ExitDeferral::Request([&] { exited = true; });
    });
    Click(*dialog, kSave); // no save dialog, no message: the test main fails either
    // The exit has not run by the time Click returns; it runs once events are processed
    // afterwards.
    EXPECT_FALSE(exited);
    EXPECT_TRUE(support::ProcessEventsUntil([&] { return exited; }));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// Closing the dialog while Save downloads abandons the save: no save dialog
// for a window that is gone, and no file left behind.
TEST_F(EventDlgTest, ClosingTheDialogDuringTheDownloadAbandonsTheSave)
{
    // Two ways of closing: close(), and a close event sent directly as the title bar would send
    // it.
    const std::pair<const char*, void (*)(UI::EventDlg&)> closes[] = {
        {"close()", [](UI::EventDlg& dialog) { dialog.close(); }},
        {"the title bar's close",
         [](UI::EventDlg& dialog) {
             QCloseEvent close;
             QCoreApplication::sendEvent(&dialog, &close);
         }},
    };
    for (const auto& [name, close] : closes) {
        const auto dialog = Open();
        server.Machine().Script("/noctavi.htm", support::Reply(200, "application/pdf", "", support::Fault::Stall));
        const std::size_t before = server.Machine().Requests().size();
        // close is copied by an init-capture, since before C++20 a lambda cannot capture a
        // structured binding directly.
        QTimer::singleShot(0, [&, close = close] {
            EXPECT_TRUE(server.Machine().WaitForRequests(before + 1));
            close(*dialog);
        });
        // The deadline starts before the click; it must not have passed when Click returns, so the
        // close cut the stalled download short.
        const support::WaitDeadline deadline;
        Click(*dialog, kSave); // no save dialog, no message: the test main fails either
        EXPECT_FALSE(deadline.Passed()) << name;
        EXPECT_TRUE(TemporaryFiles().empty()) << name;
    }
}

TEST_F(EventDlgTest, PreviewOpensAFreshCopyOfTheDocumentFromTheTemporaryFolder)
{
    const auto dialog = Open();
    std::vector<std::wstring> opened;
    // The target is recorded instead of being handed to the shell.
    const UI::ShellOpenerSeam::Override opener(UI::OpenInShell(),
                                               [&](const std::wstring& target) { opened.push_back(target); });
    Click(*dialog, kPreview);
    Click(*dialog, kPreview);
    ASSERT_EQ(opened.size(), 2u);
    const fs::path first(Utility::ToNarrow(opened[0])), second(Utility::ToNarrow(opened[1]));
    // Each preview gets a subfolder of its own under the temporary folder holding prev.pdf, so two
    // previews never share a file.
    EXPECT_EQ(first.filename(), "prev.pdf");
    EXPECT_EQ(first.parent_path().parent_path(), fs::path(TempFolder()));
    EXPECT_NE(first.parent_path(), second.parent_path());
    EXPECT_EQ(support::ReadFile(second), "%content of doc-1");
    EXPECT_EQ(PageQueries(server.Machine()).back(), Texts({"NTV=1", "DC=doc-1", "UN=alice", "ISR=1"}));
    // A copy goes a day after its preview; a younger one may still be open in a viewer.
    fs::last_write_time(first.parent_path(), std::time(nullptr) - 25 * 3600);
    UI::RemoveOldPreviews();
    EXPECT_FALSE(fs::exists(first.parent_path()));
    EXPECT_TRUE(fs::exists(second));

    // Three failures, and none of them opens anything: a 404 gives the access message, while a
    // TMPDIR that is a file and a size limit below the 12000-byte body each give the saving
    // message.
    server.Machine().Script("/noctavi.htm", support::Reply(404, "text/html", ""));
    const MessageBoxRecorder recorder;
    Click(*dialog, kPreview);
    // A temporary folder that cannot be made: its place is taken by a file.
    const fs::path blocked = temp.Path() / "blocked";
    std::ofstream(blocked.string()) << "a file";
    {
        const support::ScopedEnv tmp("TMPDIR", blocked.string());
        Click(*dialog, kPreview);
    }
    // A disk too full for the document: nothing stored, nothing opened.
    server.Machine().Script("/noctavi.htm", support::Reply(200, "application/pdf", std::string(12000, 'x')));
    {
        const support::ScopedFileSizeLimit disk(8192);
        Click(*dialog, kPreview);
    }
    EXPECT_EQ(Shown(recorder), Texts({"Failed to access a file stored in Stavelock.", "Saving failed.", "Saving failed."}));
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(EventDlgTest, ClosingWhileTheThumbnailIsFetchedCancelsTheRequest)
{
    // Were the request not cancelled, the dialog's destruction would wait for
    // a reply that never comes, far beyond the test's time-out.
    struct LongTimeouts {
        LongTimeouts()
        {
            IS::Config::Records records;
            // Every timeout record is made long for the test; the destructor restores the default
            // configuration even when an assertion returns early.
            records.fill(HTTP::Timeout{600000, 1, 600000, 600000});
            IS::SetConfiguration(IS::Config(records));
        }
        ~LongTimeouts() { IS::SetConfiguration(IS::Config()); }
    } timeouts;
    // The thumbnail reply stalls, so the request is still pending when the dialog is destroyed at
    // the end of the scope.
    server.Machine().Script("/thumbnail.htm", support::Reply(200, "image/png", "", support::Fault::Stall));
    UI::EventDlg dialog(EventOf(std::string("doc-1")));
    dialog.Bind(model, entry);
    dialog.show();
    // The thumbnail request has reached the server, yet no reply has come.
    ASSERT_TRUE(server.Machine().WaitForRequests(1));
    for (int id : kDocumentControls)
        EXPECT_FALSE(Item(dialog, id).isEnabled()) << "not before the thumbnail has come";
}

} // namespace
