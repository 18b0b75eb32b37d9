#include <Noctavi/UI/Kit/EventLoopWait.h>
#include <Noctavi/UI/Kit/Guard.h>
#include <Noctavi/UI/SingletonWnd.h>

#include <support/ui/ProcessEventsUntil.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

using support::ProcessEventsUntil;

// Go waits, as a request to a machine would, until the test releases it,
// then goes on with its window; Count counts its presses.
class WaitingWindow : public QDialog {
public:
    WaitingWindow()
        : go(new QPushButton("&Go", this))
        , count(new QPushButton("&Count", this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(go);
        layout->addWidget(count);
        connect(go, &QPushButton::clicked, this, UI::Guarded(this, [this] {
                    UI::RunEventLoopUntil([this] { return released; });
                    go->setText("Done");
                }));
        connect(count, &QPushButton::clicked, this, [this] { ++presses; });
    }

    QPushButton* const go;
    QPushButton* const count;
    int presses = 0;
    bool released = false;
};

// What a user gives a window: each reaches it when it counts a press or
// closes the window. A mnemonic takes effect in the active window only, and
// its press comes a moment later.
const std::pair<const char*, std::function<void(WaitingWindow&)>> kInputs[] = {
    {"click", [](WaitingWindow& window) { QTest::mouseClick(window.count, Qt::LeftButton); }},
    {"Space", [](WaitingWindow& window) { QTest::keyClick(window.count, Qt::Key_Space); }},
    {"Return", [](WaitingWindow& window) { QTest::keyClick(window.count, Qt::Key_Return); }},
    {"Alt+C",
     [](WaitingWindow& window) {
         window.activateWindow();
         ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; }));
         QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
     }},
    {"Escape", [](WaitingWindow& window) { QTest::keyClick(window.count, Qt::Key_Escape); }},
};

bool Reached(const WaitingWindow& window, int presses)
{
    return window.presses > presses || !window.isVisible();
}

// A pop-up or the event log viewer opened during another window's wait
// answers; the waiting window drops clicks and keys alike, and nothing of
// them comes through once its wait is over.
TEST(EventLoopWait, InputReachesEveryWindowButTheOneWhoseHandlerWaits)
{
    WaitingWindow waiting;
    WaitingWindow other;
    waiting.show();
    QTimer::singleShot(0, [&] {
        for (const auto& [name, give] : kInputs) {
            give(waiting);
            other.show();
            const int presses = other.presses;
            give(other);
            EXPECT_TRUE(ProcessEventsUntil([&] { return Reached(other, presses); })) << name << " did not reach the other";
            EXPECT_FALSE(Reached(waiting, 0)) << name << " reached the waiting window";
        }
        waiting.released = true;
    });
    waiting.go->click();
    EXPECT_EQ(waiting.presses, 0);
    EXPECT_TRUE(waiting.isVisible());
}

// Closed while its handler waits, the window hides at once and lives on;
// the tray opens that same window meanwhile, and a new one only once the
// handler has ended. Escape, like every key, is dropped.
TEST(EventLoopWait, AWindowClosedDuringItsWaitOutlivesItAndReopensAsItself)
{
    using Singleton = UI::SingletonWnd<WaitingWindow>;
    const std::pair<const char*, std::function<void(QWidget&)>> closes[] = {
        {"close()", [](QWidget& window) { window.close(); }},
        {"the window manager's close",
         [](QWidget& window) {
             QCloseEvent close;
             QCoreApplication::sendEvent(&window, &close);
         }},
    };
    for (const auto& [name, close] : closes) {
        Singleton::ShowOrCreate();
        const QPointer<WaitingWindow> window = Singleton::GetOpen();
        ASSERT_TRUE(window);
        QTimer::singleShot(0, [&, close = close, name = name] {
            QTest::keyClick(window, Qt::Key_Escape);
            EXPECT_TRUE(window->isVisible()) << "Escape closed the waiting window";
            for (int reopening = 0; reopening < 2; ++reopening) {
                close(*window);
                EXPECT_FALSE(window->isVisible()) << name;
                Singleton::ShowOrCreate();
                ASSERT_EQ(Singleton::GetOpen(), window) << name << ": a new window replaced the waiting one";
            }
            close(*window);
            window->released = true;
        });
        window->go->click();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->go->text(), "Done");
        Singleton::ShowOrCreate();
        EXPECT_FALSE(window) << "a window closed with no handler running is replaced";
    }
    Singleton::Release();
}

} // namespace
