/*
 * Drives the machine pick list that a search agent shows, against a fake responder that publishes
 * two machines. A polling timer finds the visible list from inside its own event loop and clicks
 * its controls while Probe blocks. Search then returns the machine that was picked.
 */
#include <Noctavi/UI/DialogItem.h>
#include <Noctavi/UI/MachinePickList.h>
#include <Noctavi/UI/PickList.h>
#include <Noctavi/Utility/SearchAgent.h>

#include <support/FakeResponder.h>
#include <support/ScopedSearchOptions.h>
#include <support/ui/DialogControls.h>

#include <pelmo/communication_failure.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <functional>

namespace {

using support::FakeResponder;
using Type = support::PublishedService::Type;

// These are the control IDs that GetDlgItem looks up in the list; kOk and kCancel are its buttons.
enum { kMachines = 1023, kRefresh = 1041, kOk = 1, kCancel = 2 };

// Hidden pick lists are skipped, so a list that has already closed does not count.
UI::MachinePickList* ShownPickList()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* list = dynamic_cast<UI::MachinePickList*>(window);
        if (list && list->isVisible())
            return list;
    }
    return nullptr;
}

// Runs the interaction once, from the list's own event loop, as soon as the
// list shows: its first round runs before it does.
void WhenShown(const std::function<void(UI::MachinePickList&)>& interact)
{
    // The timer is parented to the application so it outlives this call, and it deletes itself
    // once it finds a list or passes the deadline.
    auto* poll = new QTimer(QCoreApplication::instance());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QObject::connect(poll, &QTimer::timeout, [poll, interact, deadline] {
        UI::MachinePickList* list = ShownPickList();
        if (!list && std::chrono::steady_clock::now() < deadline)
            return;
        poll->stop();
        poll->deleteLater();
        ASSERT_TRUE(list) << "no pick list showed";
        interact(*list);
    });
    poll->start(5);
}

QStringList Lines(const UI::MachinePickList& list)
{
    QStringList lines;
    const auto& machines = UI::GetDlgItem<QListWidget>(list, kMachines);
    for (int row = 0; row < machines.count(); ++row)
        lines << machines.item(row)->text();
    return lines;
}

using support::Click;

class MachinePickListTest : public testing::Test {
protected:
    MachinePickListTest()
    {
        responder_.Publish({"127.0.0.51", "one.local", {{Type::Ipp, "First MFP", 631, {}}}});
        responder_.Publish({"127.0.0.52", "two.local", {{Type::Http, "Second MFP", 8080, {}}}});
    }

    FakeResponder responder_{"127.0.0.50"};
    const support::ScopedSearchOptions searches_{responder_};
    // Routes the pick list seam to ExecPickList, so the real dialog runs for each test.
    const UI::PickListSeam::Override realList_{UI::ShowPickList(), &UI::ExecPickList};
    SearchAgent agent_{UI::PickListWindow(nullptr)};
};

TEST_F(MachinePickListTest, RefreshingAndPickingAMachineMakesSearchGiveIt)
{
    WhenShown([this](UI::MachinePickList& list) {
        EXPECT_FALSE(UI::GetDlgItem(list, kOk).isEnabled());
        // A third machine appears only after the first round, so only Refresh can bring it in,
        // which makes three lines.
        responder_.Publish({"127.0.0.53", "three.local", {{Type::Ipp, "Third MFP", 631, {"ty=Maker Z"}}}});
        Click(list, kRefresh);
        const QStringList lines = Lines(list);
        ASSERT_EQ(lines.size(), 3) << lines.join(", ").toStdString();
        UI::GetDlgItem<QListWidget>(list, kMachines).setCurrentRow(lines.indexOf("Third MFP"));
        EXPECT_TRUE(UI::GetDlgItem(list, kOk).isEnabled());
        Click(list, kOk);
    });
    // Probe blocks in the list's event loop, where the WhenShown timer runs the interaction; true
    // means a machine was picked.
    ASSERT_TRUE(agent_.Probe());
    responder_.Withdraw("127.0.0.53");
    const MonitoredEntry::MFP picked = agent_.Search();
    EXPECT_EQ(picked.GetHost(), L"127.0.0.53");
    EXPECT_EQ(picked.GetName().value_or(L""), L"Third MFP");
    EXPECT_FALSE(ShownPickList());
}

TEST_F(MachinePickListTest, CancellingOrAFailedRoundPicksNothing)
{
    WhenShown([](UI::MachinePickList& list) {
        EXPECT_EQ(Lines(list).size(), 2);
        UI::GetDlgItem<QListWidget>(list, kMachines).setCurrentRow(0);
        Click(list, kCancel);
    });
    EXPECT_FALSE(agent_.Probe());

    // An endpoint with port 0 makes the round fail; Probe throws communication_failure and no list
    // shows.
    const support::ScopedSearchOptions unusable(discovery::endpoint{"127.0.0.1", 0});
    EXPECT_THROW(agent_.Probe(), pelmo::communication_failure);
    EXPECT_FALSE(ShownPickList());
}

// The window that searches, closed during the first round, gets no list.
TEST_F(MachinePickListTest, AnOwnerClosedDuringTheFirstRoundGetsNoList)
{
    QDialog owner;
    owner.show();
    SearchAgent agent{UI::PickListWindow(&owner)};
    // The owner closes on the first turn of the event loop, before the first round ends, so Probe
    // must give false without a list.
    QTimer::singleShot(0, &owner, &QDialog::close);
    bool shown = false;
    QTimer watch;
    // If a list does show, it is recorded and cancelled so that Probe cannot block.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (UI::MachinePickList* list = ShownPickList()) {
            shown = true;
            Click(*list, kCancel);
        }
    });
    watch.start(5);
    EXPECT_FALSE(agent.Probe());
    EXPECT_FALSE(shown);
}

} // namespace
