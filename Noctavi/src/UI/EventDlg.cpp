/*
 * Dialog showing one machine event: its machine, user, category, info and time, plus the unread
 * count of its entry. When the event has a thumbnail address, the dialog also shows its document's
 * thumbnail and controls to preview, print, save, delete and mark it read. Setup runs once, on the
 * first non-spontaneous show. The dialog reads the bound entry's settings, then hides the document
 * area, shows a prepared thumbnail, or starts a worker that fetches one while a timer polls for
 * it. Button handlers run through RunAction, which counts running actions and calls OnActionEnded
 * when the last one finishes while the dialog is visible.
 */
#include <Noctavi/UI/EventDlg.h>

#include <Noctavi/HTTP/Error.h>
#include <Noctavi/HTTP/NoAuthority.h>
#include <Noctavi/IS/Config.h>
#include <Noctavi/IS/InformationServer.h>
#include <Noctavi/MachineEvent/Event.h>
#include <Noctavi/MonitoredEntry/Entry.h>
#include <Noctavi/MonitoredEntry/EntryManager.h>
#include <Noctavi/MonitoredEntry/EntryProperty.h>
#include <Noctavi/MonitoredEntry/EventLog.h>
#include <Noctavi/MonitoredEntry/ReadEntry.h>
#include <Noctavi/System/SystemError.h>
#include <Noctavi/UI/BitmapStretcher.h>
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/DocumentPreview.h>
#include <Noctavi/UI/DocumentSave.h>
#include <Noctavi/UI/Formatting.h>
#include <Noctavi/UI/Icons.h>
#include <Noctavi/UI/Kit/DialogBuilder.h>
#include <Noctavi/UI/Kit/EventLoopWait.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/Kit/WorkerThread.h>
#include <Noctavi/UI/Message.h>
#include <Noctavi/UI/Strings.h>
#include <Noctavi/UI/WindowPlacement.h>

#include <dialogs/EventDlg.h>

#include <boost/make_shared.hpp>
#include <boost/optional.hpp>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace UI {

using namespace EventDlgResource;

namespace {

constexpr unsigned int kPieceString = 211;
constexpr unsigned int kDeleteQuestionString = 213;
constexpr unsigned int kDocumentDeletedString = 215;
// How often the dialog looks whether its thumbnail has come.
constexpr int kThumbnailPollInterval = 20;
// The count's icon is drawn at its own size, as a Windows icon control draws
// it whatever the control's size.
constexpr QSize kCountIconSize(16, 16);

// The controls that act on the event's document.
constexpr int kDocumentControls[] = {kPreview, kPrint, kSave, kDelete, kMarkRead};

// The whole text on one line, the label as wide as the text.
void ShowWhole(QLabel& label, const QString& text)
{
    // The height is kept; only the width follows the text.
    label.setWordWrap(false);
    label.setText(text);
    label.resize(label.sizeHint().width(), label.height());
}

int Bottom(const QWidget& widget)
{
    // In the parent's coordinates, like the y of other widgets it is compared with.
    return widget.y() + widget.height();
}

} // namespace

// Defaults hold when no entry is bound or it has gone: popup time 0, mark read off and deletion
// confirmed.
struct EventDlg::Pimpl {
    Pimpl(EventDlg& dialog, const MachineEvent::Event& event)
        : dialog(dialog)
        , event(event)
    {
    }
    Pimpl(const Pimpl&) = delete;
    Pimpl& operator=(const Pimpl&) = delete;
    ~Pimpl()
    {
        // The body runs before any member is destroyed, so the cancel comes before the worker
        // goes. Members are destroyed in reverse order, so the worker is destroyed before the
        // thumbnail it writes.
        if (thumbnailServer)
            thumbnailServer->Cancel();
    }

    EventDlg& dialog;
    const MachineEvent::Event event;
    bool thumbnailPrepared = false;
    MonitoredEntry::EntryManager* manager = nullptr;
    BasicID<long> entryId;
    int unreadCount = 0;
    int popupTime = 0;
    bool markRead = false;
    // Asked also when the entry's setting cannot be read: a delete is for good.
    bool confirmDelete = true;
    bool logViewerRequested = false;
    bool initialised = false;
    int actionsRunning = 0;

    // Prepared, or fetched as the dialog opens: the worker writes it before
    // it finishes, and the poll reads it after.
    std::optional<QImage> thumbnail;
    std::optional<IS::InformationServer> thumbnailServer;
    std::unique_ptr<WorkerThread> thumbnailWorker;
    QTimer thumbnailPoll;

    template <class T = QWidget>
    T& Item(int id) const
    {
        return GetDlgItem<T>(dialog, id);
    }

    // A document exists exactly when the event has a thumbnail address.
    bool HasDocument() const { return event.GetProperty().GetThumbNailURL().has_value(); }
    // Throws if the event has no document id.
    const std::wstring& DocumentId() const { return event.GetProperty().GetDocID().value(); }

    void ConnectHandlers();
    void OnButton(int id, void (Pimpl::*handler)());
    void RunAction(void (Pimpl::*handler)());
    void EndAction();
    void ShowEvent();
    void ReadEntrySettings();
    void ShowUnreadCount();
    void StartThumbnail();
    void TakeFetchedThumbnail();
    void ShowThumbnail();
    void CreateThumbnail(const QImage& image);
    void ShowDocumentDeleted();
    void HideDocumentArea();
    void EnableDocumentControls(bool enable);
    void RunOnMachine(const std::function<void(const IS::InformationServer&)>& request) const;

    void OnPreview() { PreviewDocument(event, markRead); }
    void OnSave() { SaveDocumentAs(event, markRead, dialog); }
    void OnPrint();
    void OnDelete();
    void OnLogin();
    void OnEventLogViewer();
};

void EventDlg::Pimpl::ConnectHandlers()
{
    OnButton(kPreview, &Pimpl::OnPreview);
    OnButton(kPrint, &Pimpl::OnPrint);
    OnButton(kSave, &Pimpl::OnSave);
    OnButton(kLogin, &Pimpl::OnLogin);
    OnButton(kEventLogViewer, &Pimpl::OnEventLogViewer);
    OnButton(kDelete, &Pimpl::OnDelete);
    // Only this dialog's choice changes; the entry's setting stays.
    connect(&Item<QCheckBox>(kMarkRead), &QCheckBox::toggled, &dialog, [this](bool checked) { markRead = checked; });
    connect(&Item<QAbstractButton>(kClose), &QAbstractButton::clicked, &dialog, &QDialog::accept);
    // Each timeout checks whether the worker has finished.
    connect(&thumbnailPoll, &QTimer::timeout, &dialog, Guarded(&dialog, [this] { TakeFetchedThumbnail(); }));
}

void EventDlg::Pimpl::OnButton(int id, void (Pimpl::*handler)())
{
    // Each button goes through RunAction, so every handler is counted.
    connect(&Item<QAbstractButton>(id), &QAbstractButton::clicked, &dialog,
            Guarded(&dialog, [this, handler] { RunAction(handler); }));
}

void EventDlg::Pimpl::RunAction(void (Pimpl::*handler)())
{
    // Counted before the handler runs. EndAction runs on both normal and exceptional exit, and the
    // exception is passed on to Guarded.
    ++actionsRunning;
    try {
        (this->*handler)();
    } catch (...) {
        EndAction();
        throw;
    }
    EndAction();
}

void EventDlg::Pimpl::EndAction()
{
    // Nested actions add up. For example, Print starts (1), Delete is clicked while it waits (2),
    // and Delete ends (1) with no call. When Print ends (0), OnActionEnded is called. A successful
    // delete accepts and hides the dialog first, so no call follows.
    if (--actionsRunning == 0 && dialog.isVisible())
        dialog.OnActionEnded();
}

void EventDlg::Pimpl::ShowEvent()
{
    const MonitoredEntry::EventProperty& property = event.GetProperty();
    Item<QLabel>(kMachine).setText(GetDisplayName(event.GetMFP()));
    Item<QLabel>(kUser).setText(GetDisplayName(event.GetUser()));
    Item<QLabel>(kCategory).setText(QString::fromStdWString(property.GetCategory()));
    Item<QLabel>(kInfo).setText(QString::fromStdWString(property.GetInfo()));
    Item<QLabel>(kTime).setText(FormatEventTime(property.GetTime()));
}

// An entry that is gone leaves the settings as construction gave them.
void EventDlg::Pimpl::ReadEntrySettings()
{
    std::optional<MonitoredEntry::EntryProperty> property;
    if (manager) {
        MonitoredEntry::ReadEntry(*manager, entryId, [&](const MonitoredEntry::Entry& entry) {
            unreadCount = entry.GetSharedEventLog()->CountUnread();
            property = entry.GetProperty();
        });
    }
    // Shown even for an entry that has gone, with the count at 0.
    ShowUnreadCount();
    if (!property)
        return;
    if (!property->GetMonitoring())
        Item(kLogin).hide();
    const MonitoredEntry::Config& config = property->GetConfig();
    popupTime = config.GetEraseTime();
    markRead = config.GetEventRead();
    confirmDelete = config.GetDeleteMsg();
    // The checkbox's toggled handler sets markRead to the same value again.
    Item<QCheckBox>(kMarkRead).setChecked(markRead);
}

void EventDlg::Pimpl::ShowUnreadCount()
{
    auto& icon = Item<QLabel>(kCountIcon);
    icon.setPixmap(LoadIconResource(unreadCount > 0 ? kUnreadCountIcon : kNoUnreadCountIcon).pixmap(kCountIconSize));
    icon.resize(kCountIconSize);
    auto& count = Item<QLabel>(kCountText);
    // For example, 3 unread gives "3" followed by the resource text, in bold with the unread icon.
    // A count of 0 keeps the normal font.
    if (unreadCount > 0) {
        QFont bold = count.font();
        bold.setBold(true);
        count.setFont(bold);
    }
    ShowWhole(count, QString::number(unreadCount) + LoadString(kPieceString));
}

void EventDlg::Pimpl::StartThumbnail()
{
    // The document controls stay disabled, under a busy cursor, until the fetch ends.
    EnableDocumentControls(false);
    dialog.setCursor(Qt::BusyCursor);
    // Kept as a member so that the destructor can cancel it.
    thumbnailServer.emplace(event.GetMFP());
    thumbnailWorker = std::make_unique<WorkerThread>(
        [this, server = *thumbnailServer, event = event] { thumbnail = FetchThumbnail(server, event); });
    thumbnailPoll.start(kThumbnailPollInterval);
}

void EventDlg::Pimpl::TakeFetchedThumbnail()
{
    // Called every poll interval; only a finished worker is taken.
    if (!thumbnailWorker->IsFinished())
        return;
    thumbnailPoll.stop();
    dialog.unsetCursor();
    // If the worker threw, the thumbnail was never set, so the document shows as deleted. The
    // error is then passed on by Rethrow.
    ShowThumbnail();
    thumbnailWorker->Rethrow();
}

// Only a failed request means that the document is gone; a picture that
// cannot be decoded leaves the area empty, and the document can still be had.
void EventDlg::Pimpl::ShowThumbnail()
{
    // No value means deleted. A null image enables the controls but shows no picture.
    if (!thumbnail)
        return ShowDocumentDeleted();
    EnableDocumentControls(true);
    if (!thumbnail->isNull())
        CreateThumbnail(*thumbnail);
}

void EventDlg::Pimpl::CreateThumbnail(const QImage& image)
{
    const QWidget& area = Item(kThumbnailArea);
    auto& picture = Item<QLabel>(kThumbnail);
    // Stretched to the area's size, then centred over it.
    picture.setPixmap(QPixmap::fromImage(BitmapStretcher()(area.size(), image)));
    picture.resize(picture.pixmap().size());
    CenterOver(picture, area);
}

void EventDlg::Pimpl::ShowDocumentDeleted()
{
    EnableDocumentControls(false);
    auto& message = Item<QLabel>(kThumbnail);
    ShowWhole(message, LoadString(kDocumentDeletedString));
    CenterOver(message, Item(kThumbnailArea));
}

// Close moves up below the details, and the dialog shrinks by what was removed.
void EventDlg::Pimpl::HideDocumentArea()
{
    Item(kThumbnailArea).hide();
    Item(kThumbnail).hide();
    for (int id : kDocumentControls)
        Item(id).hide();
    QWidget& details = Item(kDetailsFrame);
    // For example, if the details frame ends at 300 and the area starts at 180, 120 is removed.
    // The frame shrinks by 120, Close moves up 120, and the dialog's fixed height drops by 120.
    const int removed = Bottom(details) - Item(kThumbnailArea).y();
    details.resize(details.width(), details.height() - removed);
    QWidget& close = Item(kClose);
    close.move(close.x(), close.y() - removed);
    dialog.setFixedSize(dialog.width(), dialog.height() - removed);
    // Disabled as well as hidden.
    EnableDocumentControls(false);
}

void EventDlg::Pimpl::EnableDocumentControls(bool enable)
{
    for (int id : kDocumentControls)
        Item(id).setEnabled(enable);
}

void EventDlg::Pimpl::RunOnMachine(const std::function<void(const IS::InformationServer&)>& request) const
{
    // A new server for each request, carrying this dialog's mark-read choice.
    IS::InformationServer server(event.GetMFP());
    server.SetMarkRead(markRead);
    RunInBackground([&] { request(server); });
}

void EventDlg::Pimpl::OnPrint()
{
    try {
        RunOnMachine([this](const IS::InformationServer& server) {
            // The timeout depends on the kind of request.
            server.PrintDocument(event.GetUser(), DocumentId(), IS::GetTimeout(IS::RequestKind::Print));
        });
    } catch (const HTTP::Error&) {
        Message::FileAccessFailed();
    }
}

// The event stays in the entry's log: only the machine's document goes.
void EventDlg::Pimpl::OnDelete()
{
    // The question is skipped only when the entry's setting turns it off.
    if (confirmDelete && !Message::Affirmation(kDeleteQuestionString))
        return;
    try {
        RunOnMachine([this](const IS::InformationServer& server) {
            server.DeleteDocument(event.GetUser(), DocumentId(), IS::GetTimeout(IS::RequestKind::Delete));
        });
    } catch (const HTTP::NoAuthority&) {
        Message::NoDeleteAuthority();
        return;
    } catch (const HTTP::Error&) {
        Message::FileAccessFailed();
        return;
    }
    // Closes only after a successful delete.
    dialog.accept();
}

void EventDlg::Pimpl::OnLogin()
{
    IS::InformationServer(event.GetMFP()).OpenPage(event.GetUser(), IS::PageMode::Login);
}

void EventDlg::Pimpl::OnEventLogViewer()
{
    // Set before the dialog closes, so the caller can read it after exec returns.
    logViewerRequested = true;
    Q_EMIT dialog.EventLogViewerRequested();
    dialog.reject();
}

EventDlg::EventDlg(const MachineEvent::Event& event)
    : pimpl_(boost::make_shared<Pimpl>(*this, event))
{
    // Modal only to the window it is opened over (the event log viewer); a
    // pop-up has none, so the tray and the other windows stay usable.
    setWindowModality(Qt::WindowModal);
    BuildDialog(*this, kTemplate);
    pimpl_->ConnectHandlers();
}

// A prepared value skips the fetch. No value shows the document as deleted.
EventDlg::EventDlg(const MachineEvent::Event& event, const std::optional<QImage>& thumbnail)
    : EventDlg(event)
{
    pimpl_->thumbnailPrepared = true;
    pimpl_->thumbnail = thumbnail;
}

EventDlg::~EventDlg() = default;

// The dialog shows its own copy of the event: only the entry is read again.
void EventDlg::Bind(MonitoredEntry::EntryManager& manager, BasicID<long> entryId)
{
    // Without Bind, the defaults stay and the unread count shows 0.
    pimpl_->manager = &manager;
    pimpl_->entryId = entryId;
}

bool EventDlg::IsEventLogViewerRequested() const
{
    return pimpl_->logViewerRequested;
}

int EventDlg::GetPopupTime() const
{
    // The entry's erase time, or 0 when its settings could not be read.
    return pimpl_->popupTime;
}

bool EventDlg::IsActionRunning() const
{
    return pimpl_->actionsRunning > 0;
}

void EventDlg::OnInitDialog()
{
    SetWindowIcon(*this);
    // The settings are read before the document area is decided, since hiding the area resizes the
    // dialog.
    pimpl_->ShowEvent();
    pimpl_->ReadEntrySettings();
    if (!pimpl_->HasDocument())
        pimpl_->HideDocumentArea();
    else if (pimpl_->thumbnailPrepared)
        pimpl_->ShowThumbnail();
    else
        pimpl_->StartThumbnail();
}

void EventDlg::showEvent(QShowEvent* event)
{
    // Once, before the window appears, so that it appears in its final size.
    if (!pimpl_->initialised && !event->spontaneous()) {
        pimpl_->initialised = true;
        RunGuarded(this, [this] { OnInitDialog(); });
    }
    QDialog::showEvent(event);
}

// Three outcomes: a failed request gives no value, meaning the document is gone. No address, or
// bytes that cannot be decoded, give a null image.
std::optional<QImage> FetchThumbnail(const IS::InformationServer& server, const MachineEvent::Event& event)
{
    const boost::optional<std::wstring>& address = event.GetProperty().GetThumbNailURL();
    if (!address)
        return QImage();
    std::unique_ptr<IS::MemoryImage> image;
    try {
        image = IS::GetThumbnail(server, *address, event.GetUser());
    } catch (const HTTP::Error&) {
        return std::nullopt;
    }
    try {
        return image->GetBitmap();
    } catch (const SystemError&) {
        // Bytes that are no picture, or too large a one.
        return QImage();
    }
}

} // namespace UI
